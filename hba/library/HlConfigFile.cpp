// CHLDebug_ReadIniFile: hostlinkconfit.ini, one KEY=VALUE a line, read from
// the working directory (when it is trusted), else from the platform's
// directory, into the log record and the library parameters.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/FileIO.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlOsServices.h"
#include "hba/library/HlSystem.h"
#include "records/hostlink/HlStatus.h"

namespace {

constexpr const char* kIniName = "hostlinkconfit.ini";
constexpr const char* kSelf = "CHLDebug_ReadIniFile";
constexpr int kLineSize = 100;

// The unsigned conversion of "number" values: decimal, 0x hexadecimal or
// leading-0 octal; false for a text that is not wholly a number.
bool toNumber(const char* value, uint32_t* out)
{
    if (!value || !*value)
        return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(value, &end, 0);
    if (end == value || *end != '\0' || errno != 0 || n > UINT32_MAX || value[0] == '-')
        return false;
    *out = static_cast<uint32_t>(n);
    return true;
}

// The signed decimal conversion of "decimal" values.
int64_t toDecimal(const char* value) { return std::strtoll(value, nullptr, 10); }

void copyValue(char* field, size_t size, const char* value)
{
    size_t length = strnlen(value, size - 1);
    std::memcpy(field, value, length);
    field[length] = '\0';
}

HL_LIB_PARAMETERS_S& params() { return gHLSystemIT.params; }

// Keys whose value may be missing: they apply a default then.
enum class Rule {
    Level,
    Level2Mask,
    ScsiFilter,
    Overwrite,
    Ignored,
    DebugDir,
    LibPath,
    MaxDriverBuffer,
    VendorId,
    DeviceIds,
    EnclosurePolling,
    UploadSize,
    Decimal8,
    Decimal16,
    Decimal32,
    I2cDriverName,
    MaxManPageCount
};

struct KeyRule {
    const char* key;
    Rule rule;
    // The field a decimal rule stores into.
    void* field;
};

const KeyRule kKeys[] = {
    {"DEBUGLEVEL", Rule::Level, nullptr},
    {"DEBUGLEVEL2MASK", Rule::Level2Mask, nullptr},
    {"SCSICOMMANDFILTER", Rule::ScsiFilter, nullptr},
    {"OVERWRITE", Rule::Overwrite, nullptr},
    {"SIMULATION", Rule::Ignored, nullptr},
    {"DEBUGDIR", Rule::DebugDir, nullptr},
    {"LIBPATH", Rule::LibPath, nullptr},
    {"MAXDRVRBUFSIZE", Rule::MaxDriverBuffer, nullptr},
    {"VENDORID", Rule::VendorId, nullptr},
    {"DEVICEIDS", Rule::DeviceIds, nullptr},
    {"ENCLOSUREPOLLING", Rule::EnclosurePolling, nullptr},
    {"UPLOADSIZE", Rule::UploadSize, nullptr},
    {"I2CMAXWRITESIZE", Rule::Decimal16, &gCHLDebug.i2cMaxWriteSize},
    {"I2CMAXREADSIZE", Rule::Decimal16, &gCHLDebug.i2cMaxReadSize},
    {"I2CMAXREADWRITESIZE", Rule::Decimal16, &gCHLDebug.i2cMaxReadWriteSize},
    {"I2C_DRIVER_NAME", Rule::I2cDriverName, nullptr},
    {"I2CBMCI2CADDRESS", Rule::Decimal16, &gCHLDebug.i2cBmcAddress},
    {"I2C_RETRY_COUNT", Rule::Decimal16, &gCHLDebug.i2cRetryCount},
    {"SCSI_COMMAND_RETRY_COUNT", Rule::Decimal8, &gCHLDebug.scsiCommandRetryCount},
    {"ROTATELOGSIZE", Rule::Decimal32, &gCHLDebug.rotateLogSize},
    {"I2C_DELAY_BTWN_PACKET", Rule::Decimal16, &gCHLDebug.i2cDelayBetweenPackets},
    {"I2C_DELAY_FOR_CONFIG", Rule::Decimal16, &gCHLDebug.i2cDelayForConfig},
    {"I2C_DELAY_FOR_DRIVE", Rule::Decimal16, &gCHLDebug.i2cDelayForDrive},
    {"I2C_FW_EVENTS_POLL_INTERVAL", Rule::Decimal16, &gCHLDebug.i2cFwEventsPollInterval},
    {"FWDOWNLOADSIZE", Rule::Decimal16, &gCHLDebug.fwDownloadSize},
    {"FWDOWNLOADTIMEOUT", Rule::Decimal8, &gCHLDebug.fwDownloadTimeout},
    {"MAXMANPAGECOUNT", Rule::MaxManPageCount, nullptr},
    {"DISABLELOG", Rule::Decimal8, &gCHLDebug.logOff},
    {"EIDLISTCALLBACKINTERVAL", Rule::Decimal32, &gCHLDebug.eidListCallbackInterval},
};

bool textGiven(const char* value) { return value && *value; }

// The DEVICEIDS list: the value and the further blank-separated words.
void readDeviceIds(const char* first, char** rest)
{
    uint32_t count = 0;
    for (const char* word = first; word && count < HL_MAX_DEVICE_IDS;
         word = strtok_r(nullptr, " \r\n", rest)) {
        uint32_t id = 0;
        if (!toNumber(word, &id) || id > UINT16_MAX) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Invalid DeviceID: %s", kSelf, word);
            break;
        }
        params().deviceIds[count++] = static_cast<uint16_t>(id);
    }
    params().deviceIdCount = count;
}

void applyKey(const KeyRule& key, const char* value, char** rest)
{
    uint32_t n = 0;
    bool number = toNumber(value, &n);
    switch (key.rule) {
    case Rule::Level:
        if (number)
            gCHLDebug.level = (n & 0xFF) > 2 ? 0 : static_cast<uint8_t>(n & 0xFF);
        break;
    case Rule::Level2Mask:
        if (number)
            gCHLDebug.level2Mask = n;
        break;
    case Rule::ScsiFilter:
        if (number)
            gCHLDebug.scsiCommandFilter = n;
        break;
    case Rule::Overwrite:
        if (number)
            gCHLDebug.keepLog = (n & 0xFF) == 1 ? 0 : 1;
        break;
    case Rule::Ignored:
        break;
    case Rule::DebugDir:
        if (textGiven(value))
            copyValue(gCHLDebug.debugDir, sizeof gCHLDebug.debugDir, value);
        break;
    case Rule::LibPath:
        if (textGiven(value))
            copyValue(gHLSystemIT.libPath, sizeof gHLSystemIT.libPath, value);
        break;
    case Rule::MaxDriverBuffer:
        if (textGiven(value))
            params().maxDriverBufferSize = number ? static_cast<uint16_t>(n) : 0;
        break;
    case Rule::VendorId:
        if (!textGiven(value))
            break;
        if (!number)
            CHLDebug_Log(HL_LOG_INFO, "%s: Invalid VendorID: %s", kSelf, value);
        params().vendorId = number ? static_cast<uint16_t>(n) : 0x1000;
        break;
    case Rule::DeviceIds:
        readDeviceIds(textGiven(value) ? value : nullptr, rest);
        break;
    case Rule::EnclosurePolling:
        if (textGiven(value) && !number)
            CHLDebug_Log(HL_LOG_INFO, "%s: Invalid ENCLOSUREPOLLING: %s", kSelf, value);
        n = number ? n & 0xFFFF : 300;
        params().enclosurePolling = static_cast<uint16_t>(n >= 1 && n <= 9 ? 10 : n);
        break;
    case Rule::UploadSize:
        if (textGiven(value) && !number)
            CHLDebug_Log(HL_LOG_INFO, "%s: Invalid UPLOADSIZE: %s", kSelf, value);
        params().uploadSize = number ? static_cast<uint16_t>(n) : 0;
        break;
    case Rule::Decimal8:
        if (textGiven(value))
            *static_cast<uint8_t*>(key.field) = static_cast<uint8_t>(toDecimal(value));
        break;
    case Rule::Decimal16:
        if (textGiven(value))
            *static_cast<uint16_t*>(key.field) = static_cast<uint16_t>(toDecimal(value));
        break;
    case Rule::Decimal32:
        if (textGiven(value))
            *static_cast<uint32_t*>(key.field) = static_cast<uint32_t>(toDecimal(value));
        break;
    case Rule::I2cDriverName:
        if (textGiven(value))
            copyValue(gCHLDebug.i2cDriverName, sizeof gCHLDebug.i2cDriverName, value);
        break;
    case Rule::MaxManPageCount:
        if (textGiven(value)) {
            auto count = static_cast<uint8_t>(toDecimal(value));
            gCHLDebug.maxManPageCount = count > 64 ? 64 : count;
        }
        break;
    }
}

void readLines(TextLines& file)
{
    char line[kLineSize];
    while (file.gets(line, sizeof line)) {
        if (line[0] == '#')
            continue;
        line[std::strcspn(line, "\r\n")] = '\0';
        if (line[0] == '\0')
            continue;
        char* rest = nullptr;
        char* key = strtok_r(line, "=", &rest);
        // A line of "=" alone ends the file.
        if (!key)
            break;
        char* value = strtok_r(nullptr, " \r\n", &rest);
        for (const KeyRule& rule : kKeys)
            if (std::strcmp(key, rule.key) == 0) {
                applyKey(rule, value, &rest);
                break;
            }
    }
}

bool directoryExists(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void CHLDebug_ReadIniFile()
{
    gCHLDebug.level = 0;
    gCHLDebug.keepLog = 1;
    // A file with no ENCLOSUREPOLLING line leaves the default interval.
    params().enclosurePolling = 300;
    std::vector<uint8_t> bytes;
    int read = FileIO::readTrustedConfig(kIniName, &bytes);
    if (read != kInputRead) {
        char path[HL_PATH_SIZE];
        OSSpecificIniPath(path, sizeof path, 1);
        read = FileIO::readInputFile(path, kInputFileBound, &bytes);
    }
    char defaultDir[HL_PATH_SIZE];
    OSSpecificIniPath(defaultDir, sizeof defaultDir, 0);
    if (read != kInputRead) {
        if (CHLDebug_SetDebugDir(defaultDir) != HL_SUCCESS)
            CHLDebug_SetLogOff(1);
        return;
    }
    TextLines file(std::move(bytes));
    readLines(file);
    if (gCHLDebug.logOff == 0 && gCHLDebug.debugDir[0] == '\0')
        copyValue(gCHLDebug.debugDir, sizeof gCHLDebug.debugDir, defaultDir);
    char directory[HL_PATH_SIZE];
    copyValue(directory, sizeof directory, gCHLDebug.debugDir);
    if (!directoryExists(directory) || CHLDebug_SetDebugDir(directory) != HL_SUCCESS) {
        CHLDebug_SetLogOff(1);
        return;
    }
    if (gCHLDebug.logOff == 0 && gCHLDebug.keepLog == 0 && FileIO::isRegularFile(gCHLDebug.logPath))
        FileIO::getInstance()->remove(gCHLDebug.logPath);
}
