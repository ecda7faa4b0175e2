// Erase, sanitize and instant secure erase: the data-destroying operations
// of the drive start loop, each with its own checks per drive.
#include <cstdlib>

#include "base/CmdObject.h"
#include "base/DebugLog.h"
#include "commands/raid/drive/StartDrvOps.h"
#include "grammar/Tokens.h"
#include "model/Adapter.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrPdInfo.h"

namespace {

constexpr uint8_t kMaxOverwriteCount = 31;

constexpr int kSanitizePatternKeys[] = {cur::TOKEN_ERASEPATTERN_A, cur::TOKEN_ERASEPATTERN_B,
                                        cur::TOKEN_ERASEPATTERN_C, cur::TOKEN_ERASEPATTERN_D};

struct EraseTypeRow {
    int key;
    uint8_t type;
};

constexpr EraseTypeRow kEraseTypes[] = {
    {cur::TOKEN_SIMPLE, 0x00},   {cur::TOKEN_NORMAL, 0x01},     {cur::TOKEN_THOROUGH, 0x02},
    {cur::TOKEN_STANDARD, 0x80}, {cur::TOKEN_THREE_PASS, 0x81},
};
constexpr uint8_t kCryptoEraseHdd = 0x03;
constexpr uint8_t kCryptoEraseSsd = 0x82;

constexpr uint8_t kSanitizeOverwrite = 0x42;
constexpr uint8_t kSanitizeCryptoErase = 0x41;
constexpr uint8_t kSanitizeBlockErase = 0x44;

}  // namespace

StartDrvOps::Pattern StartDrvOps::foldPattern(const std::string& text, uint8_t* value)
{
    if (text.size() > 8)
        return Pattern::TooLong;
    uint8_t folded = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            return Pattern::NotBinary;
        folded = static_cast<uint8_t>(folded * 2 + (c - '0'));
    }
    *value = folded;
    return Pattern::Ok;
}

uint8_t StartDrvOps::eraseType(KeyValueListHandle& options, bool ssd)
{
    if (options.countKey(cur::TOKEN_CRYPTO) > 0)
        return ssd ? kCryptoEraseSsd : kCryptoEraseHdd;
    for (const EraseTypeRow& row : kEraseTypes)
        if (options.countKey(row.key) > 0)
            return row.type;
    return 0x00;
}

uint8_t StartDrvOps::sanitizeFlags(bool ause, uint8_t count, bool invert)
{
    return static_cast<uint8_t>((ause ? 1 : 0) | (count & 0x1F) << 1 | (invert ? 0x40 : 0));
}

int StartDrvOps::checkSanitize(KeyValueListHandle& options)
{
    if (manager->getAdapter(&adapter) != 0 || !adapter)
        return handleOuput(-1, "Failed to communicate with the controller");
    adapter->isSanitizeSupported(&sanitizeSupported);
    adapter->isSanitizeOverwriteParamsSupported(&overwriteParamsSupported);
    if (!sanitizeSupported && !overwriteParamsSupported)
        return handleOuput(-1, "Sanitize is not supported on this controller.");
    if (options.countKey(cur::TOKEN_OVERWRITE) == 0)
        return 0;
    bool parameters =
        options.countKey(cur::TOKEN_OVERWRITECOUNT) > 0 || options.countKey(cur::TOKEN_INVERT) > 0;
    for (int key : kSanitizePatternKeys)
        parameters = parameters || options.countKey(key) > 0;
    if (!overwriteParamsSupported && parameters)
        return handleOuput(-1, "Sanitize overwrite with inputParams is not supported.");
    if (KeyValue* count = options.getKeyValue(cur::TOKEN_OVERWRITECOUNT)) {
        // The scanner passes digits only; a count too long for an int is out
        // of range as well.
        std::string digits = count->getValue();
        long value = digits.size() > 9 ? kMaxOverwriteCount + 1 : std::atol(digits.c_str());
        if (value > kMaxOverwriteCount)
            return handleOuput(-1, "Valid range for Sanitize overwrite count is from 0 to 31.");
        overwriteCount = static_cast<uint8_t>(value);
    }
    static const char* const kTooLong[] = {"Erase pattern-A exceeds 8 bits", "Erase pattern-B exceeds 8 bits",
                                           "Erase pattern-C exceeds 8 bits",
                                           "Erase pattern D exceeds 8 bits"};
    for (int p = 0; p < 4; ++p) {
        KeyValue* given = options.getKeyValue(kSanitizePatternKeys[p]);
        if (!given)
            continue;
        switch (foldPattern(given->getValue(), &sanitizePatterns[p])) {
        case Pattern::TooLong:
            debugLog(4, "StrtDrCp::process - Erase pattern %c length is greater than 8.", 'A' + p);
            return handleOuput(-1, kTooLong[p]);
        case Pattern::NotBinary:
            return handleOuput(-1, std::string("Invalid binary pattern ") + static_cast<char>('A' + p));
        case Pattern::Ok:
            break;
        }
    }
    return 0;
}

StartDrvOps::Next StartDrvOps::eraseDrive(const LoopDrive& drive, KeyValueListHandle& options, int* code)
{
    PhysicalDevice* pd = drive.pd;
    uint8_t patterns[2] = {0, 0};
    ZR_PD_PROGRESS progress = {};
    uint8_t media = 0;
    pd->getProgress(reinterpret_cast<uint8_t*>(&progress));
    pd->getPhyDeviceType(&media);
    if (progress.active & ZR_PD_OP_ERASE) {
        refuse(drive, "Drive erase is in progress.");
        return Next::Skip;
    }
    bool allowed =
        drive.epd ? drive.vd && drive.vd->isStartSecureEraseAllowed() : pd->isStartSecureEraseAllowed();
    if (!allowed) {
        refuse(drive, "Start Drive erase is not allowed.");
        return Next::Skip;
    }
    uint8_t type = eraseType(options, media == 1);
    debugLog(4, "StartDrvOps::process eraseType=%d", type);
    const int keys[] = {cur::TOKEN_ERASEPATTERN_A, cur::TOKEN_ERASEPATTERN_B};
    for (int p = 0; p < 2; ++p) {
        KeyValue* given = options.getKeyValue(keys[p]);
        if (!given)
            continue;
        switch (foldPattern(given->getValue(), &patterns[p])) {
        case Pattern::TooLong:
            refuse(drive, "Erase pattern exceeds 8 bits.");
            return Next::Skip;
        case Pattern::NotBinary:
            refuse(drive, std::string("Invalid binary pattern ") + static_cast<char>('A' + p));
            return Next::Skip;
        case Pattern::Ok:
            break;
        }
    }
    debugLog(4, "StartDrvOps::process erasePatternA=%x erasePatternB=%x", patterns[0], patterns[1]);
    *code = drive.epd ? drive.vd->startSecureErase(type, 0, patterns[0], patterns[1])
                      : pd->startSecureErase(type, patterns[0], patterns[1]);
    return Next::Report;
}

StartDrvOps::Next StartDrvOps::sanitizeDrive(const LoopDrive& drive, KeyValueListHandle& options, int* code)
{
    PhysicalDevice* pd = drive.pd;
    bool ause = options.countKey(cur::TOKEN_AUSE) > 0;
    ZR_PD_PROGRESS progress = {};
    pd->getProgress(reinterpret_cast<uint8_t*>(&progress));
    if (progress.active & ZR_PD_OP_SANITIZE) {
        refuse(drive, "Drive Sanitize is in progress.");
        return Next::Skip;
    }
    bool overwrite = options.countKey(cur::TOKEN_OVERWRITE) > 0;
    uint8_t type = overwrite                                      ? kSanitizeOverwrite
                   : options.countKey(cur::TOKEN_CRYPTOERASE) > 0 ? kSanitizeCryptoErase
                                                                  : kSanitizeBlockErase;
    if (overwriteParamsSupported) {
        uint8_t flags = sanitizeFlags(ause, overwrite ? overwriteCount : 0,
                                      overwrite && options.countKey(cur::TOKEN_INVERT) > 0);
        const uint8_t* p = sanitizePatterns;
        *code = pd->startSanitizeExt(type, flags, p[0], p[1], p[2], p[3]);
    } else {
        uint8_t flag = ause ? 1 : 0;
        *code = pd->startSecureEraseWithMode(type, &flag);
    }
    return Next::Report;
}

StartDrvOps::Next StartDrvOps::secureEraseDrive(const LoopDrive& drive, KeyValueListHandle& options,
                                                int* code)
{
    PhysicalDevice* pd = drive.pd;
    bool force = options.countKey(cur::TOKEN_FORCE) > 0;
    uint8_t reprovision = 0;
    pd->isReprovisionAllowed(&reprovision);
    debugLog(4, "StartDrvOps::process reprovisionAllowed=%d", reprovision);
    if (reprovision) {
        if (!force) {
            refuse(drive, "Causes data loss. Use 'force' option to confirm.");
            return Next::Skip;
        }
        *code = pd->pdReprovision();
        return Next::Report;
    }
    uint8_t security = 0;
    uint8_t locked = 0;
    uint8_t foreign = 0;
    if (!adapter && manager->getAdapter(&adapter) != 0)
        adapter = nullptr;
    bool recoverable = adapter && adapter->isSecurityEnabled(&security) == 0 && security &&
                       !pd->isLocked(&locked) && locked && !pd->isLockedByForeignKey(&foreign) && foreign;
    if (!recoverable) {
        refuse(drive, "Secure erase is not allowed on this drive.");
        return Next::Skip;
    }
    if (!force) {
        refuse(drive, "Causes data loss. Use 'force' option to confirm.");
        return Next::Skip;
    }
    *code = pd->RecoverLocked();
    return Next::Report;
}
