#include "hba/library/HlManPages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Sleep.h"
#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDriver.h"
#include "hba/library/HlImages.h"
#include "hba/library/HlPages.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiPages.h"

namespace {

constexpr char kStartTag[] = "<$#ST#$>";
constexpr char kPageTag[] = "<$#PS#$>";
constexpr char kPageEndTag[] = "<$#PE#$>";
constexpr char kEndTag[] = "<$#ED#$>";
constexpr uint32_t kTag = 8;
// A page record: its tag, number and length as 16 digits, its bytes, its end tag.
constexpr uint32_t kRecordOverhead = 2 * kTag + 16;
constexpr uint32_t kFileNameSize = 24;
constexpr uint64_t kRestoreWaitMs = 20000;
constexpr char kDummyName[] = "DmyName_SaveCnfig.dat";

struct SaveState {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(HL_SAVE_BUFFER_SIZE, 0);
    uint32_t used = 0;
    bool saved = false;
    // Pages that would not fit behind the ones saved.
    bool overflow = false;
    std::vector<uint8_t> copy;
    char fileName[kFileNameSize] = {};
    // The file the save created, to remove it and nothing else.
    bool fileMade = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool restored = false;
    uint32_t restoreFailures = 0;
};

SaveState& saveState()
{
    static SaveState state;
    return state;
}

void append(SaveState& s, const void* bytes, uint32_t length)
{
    std::memcpy(s.buffer.data() + s.used, bytes, length);
    s.used += length;
}

ConfigPageRequest manufacturingRequest(uint32_t ctrlId, uint32_t pageNumber, uint32_t length, uint8_t* data)
{
    ConfigPageRequest icp{};
    icp.ctrlId = ctrlId;
    icp.pData = data;
    icp.dataLen = length;
    icp.request.header.pageType = MPI_PAGE_TYPE_MANUFACTURING;
    icp.request.header.pageNumber = static_cast<uint8_t>(pageNumber);
    icp.request.header.pageLength = static_cast<uint8_t>(length / 4);
    return icp;
}

// The page's length in bytes from its header, or a status.
uint32_t pageLength(uint32_t ctrlId, uint32_t pageNumber, uint32_t* length)
{
    ConfigPageRequest icp = manufacturingRequest(ctrlId, pageNumber, 0, nullptr);
    uint32_t status = GetConfigPageSize(&icp);
    *length = status == HL_SUCCESS ? icp.dataLen : 0;
    return status;
}

void resetAdapter(uint32_t ctrlId, const char* self)
{
    if (ResetControllerFunc(ctrlId) != 0)
        CHLDebug_Log(HL_LOG_ERROR, "%s: Adapter Reset Failed!", self);
    else
        CHLDebug_Log(HL_LOG_INFO, "%s: Adapter Successfully Reset.", self);
}

// The save file, created new: an existing file or link of its name stops
// the save rather than being overwritten.
uint32_t writeSaveFile(SaveState& s, const char* self)
{
    int fd = ::open(s.fileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST || errno == ELOOP) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: The file %s exists already; the configuration is not saved", self,
                         s.fileName);
            return 0;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: Cannot open %s, errno = 0x%x", self, s.fileName, errno);
        return 1;
    }
    struct stat st {};
    fstat(fd, &st);
    s.fileMade = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    ssize_t written = ::write(fd, s.buffer.data(), s.used);
    ::close(fd);
    if (written != static_cast<ssize_t>(s.used)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: fwrite Failed to write", self);
        HlDeleteSaveFile();
        return 0;
    }
    return 1;
}

}  // namespace

void HlClearSaveState() { saveState() = SaveState{}; }

const char* HlSaveFileName() { return saveState().fileName; }
bool HlPagesRestored() { return saveState().restored && saveState().restoreFailures == 0; }
bool HlPagesSaved() { return saveState().saved; }

void HlDeleteSaveFile()
{
    const char* self = "FlashCtrlFirmware";
    SaveState& s = saveState();
    if (!s.fileMade)
        return;
    CHLDebug_Log(HL_LOG_INFO, "%s: Deleting the file = %s", self, s.fileName);
    struct stat st {};
    if (lstat(s.fileName, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != s.device ||
        st.st_ino != s.inode) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: %s is no longer the saved file; it is left alone", self, s.fileName);
        s.fileMade = false;
        return;
    }
    if (unlink(s.fileName) != 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: unlink() failed, errno = 0x%x", self, errno);
        return;
    }
    s.fileMade = false;
    CHLDebug_Log(HL_LOG_INFO, "%s: File deleted successfully", self);
}

uint32_t ConvertDec(const char* text, uint32_t* value)
{
    uint32_t v = 0;
    for (const char* c = text; *c; ++c) {
        bool digit = (*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f') || (*c >= 'A' && *c <= 'F');
        if (!digit)
            return 0;
        uint64_t next = uint64_t{v} * 10 + HexDigitValue(*c);
        if (next > UINT32_MAX) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Value Overwrapped", "ConvertDec");
            return 0;
        }
        v = static_cast<uint32_t>(next);
    }
    *value = v;
    return 1;
}

uint32_t ReadManufacturingPage(uint32_t ctrlId, uint32_t pageNumber, uint32_t length, uint8_t action,
                               uint8_t** buffer)
{
    ConfigPageRequest icp = manufacturingRequest(ctrlId, pageNumber, length, *buffer);
    uint32_t status = GetConfigPage(&icp, action);
    *buffer = icp.pData;
    return status;
}

uint32_t WriteManufacturingPage(uint32_t ctrlId, uint32_t pageNumber, uint32_t length, uint8_t* buffer)
{
    ConfigPageRequest icp = manufacturingRequest(ctrlId, pageNumber, length, buffer);
    if (length >= sizeof(MpiPageHeader))
        std::memcpy(&icp.request.header, buffer, sizeof icp.request.header);
    icp.request.header.pageNumber = static_cast<uint8_t>(pageNumber);
    icp.request.header.pageLength = static_cast<uint8_t>(length / 4);
    return WriteConfigPage(&icp, MPI_CONFIG_ACTION_WRITE_NVRAM);
}

uint32_t ComparePageData(const uint8_t* first, const uint8_t* second, uint32_t length)
{
    for (uint32_t n = 0; n < length; ++n)
        if (first[n] != second[n]) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Mismatch at page length 0x%x", "ComparePageData", n);
            return 0;
        }
    return 1;
}

void GenerateSaveFileName(uint32_t ctrlId)
{
    const char* self = "GenerateSaveFileName";
    SaveState& s = saveState();
    PageBuffer page(HL_MFG_PAGE5_SIZE);
    if (!page.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Memory alloc pMnfPage5 failed", self);
        std::snprintf(s.fileName, sizeof s.fileName, "%s", kDummyName);
        return;
    }
    if (GetManufacturingPage5(ctrlId, page.slot()) != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: Cannot Determine SASADDRESS To Generate the filename to save Configuration.", self);
        std::snprintf(s.fileName, sizeof s.fileName, "%s", kDummyName);
        return;
    }
    uint64_t wwid = fieldAt<uint64_t>(page.get(), offsetof(MpiManufacturingPage5, phy));
    std::snprintf(s.fileName, sizeof s.fileName, "%08x%08x.dat", static_cast<unsigned>(wwid >> 32),
                  static_cast<unsigned>(wwid & 0xFFFFFFFF));
    CHLDebug_Log(HL_LOG_INFO, "%s: \tThe configuration will be saved to file : %s.", self, s.fileName);
}

void CompareManPageToSave(uint32_t ctrlId, uint32_t pageNumber)
{
    const char* self = "CompareManPageToSave";
    SaveState& s = saveState();
    uint32_t length = 0;
    uint32_t status = pageLength(ctrlId, pageNumber, &length);
    CHLDebug_Log(HL_LOG_INFO, "%s: rval of getconfigPageSize = 0x%x", self, status);
    CHLDebug_Log(HL_LOG_INFO, "%s: Got man page 0x%x information and Length = 0x%x", self, pageNumber,
                 length);
    if (status != HL_SUCCESS || length == 0) {
        CHLDebug_Log(HL_LOG_INFO,
                     "%s: Returning without saving the Manpage pageNumber = 0x%x length = 0x%x rval = 0x%x",
                     self, pageNumber, length, status);
        return;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Trying to fetch NVRAM and Default region", self);
    PageBuffer nvram(length);
    PageBuffer defaults(length);
    if (!nvram.ok() || !defaults.ok())
        return;
    uint32_t nvramStatus =
        ReadManufacturingPage(ctrlId, pageNumber, length, MPI_CONFIG_ACTION_READ_NVRAM, nvram.slot());
    uint32_t defaultStatus =
        ReadManufacturingPage(ctrlId, pageNumber, length, MPI_CONFIG_ACTION_READ_DEFAULT, defaults.slot());
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "NVRAM Page", nvram.get(), length);
    CHLDebug_DumpBuffer(HL_LOG_DUMP, "Default Page", defaults.get(), length);
    uint32_t same = ComparePageData(nvram.get(), defaults.get(), length);
    CHLDebug_Log(HL_LOG_INFO, "%s: Man Page 0x%x in NVRAM and Default region are same = 0x%x", self,
                 pageNumber, same);
    if (nvramStatus != HL_SUCCESS || defaultStatus != HL_SUCCESS || same)
        return;
    // The end tag must still fit behind the record.
    if (uint64_t{s.used} + kRecordOverhead + length + kTag > s.buffer.size()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: No room to save Man Page 0x%x of length 0x%x", self, pageNumber,
                     length);
        s.overflow = true;
        return;
    }
    char numbers[17];
    std::snprintf(numbers, sizeof numbers, "%08u%08u", pageNumber % 100000000, length % 100000000);
    append(s, kPageTag, kTag);
    append(s, numbers, 16);
    append(s, nvram.get(), length);
    append(s, kPageEndTag, kTag);
}

uint32_t SaveManPages(uint32_t ctrlId)
{
    const char* self = "SaveManPages";
    SaveState& s = saveState();
    std::memset(s.fileName, 0, sizeof s.fileName);
    GenerateSaveFileName(ctrlId);
    std::fill(s.buffer.begin(), s.buffer.end(), ' ');
    s.used = 0;
    s.overflow = false;
    append(s, kStartTag, kTag);
    for (uint32_t n = 0; n < gCHLDebug.maxManPageCount; ++n) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Getting 0x%x Man page information", self, n);
        CompareManPageToSave(ctrlId, n);
        CHLDebug_Log(HL_LOG_INFO, "%s: Finished getting 0x%x man page information", self, n);
    }
    append(s, kEndTag, kTag);
    // Pages left out would be lost to the erase.
    if (s.overflow)
        return 0;
    return writeSaveFile(s, self);
}

uint32_t CheckIfPageExistsAndRestore(uint32_t ctrlId, const uint8_t* saved, uint32_t pageNumber,
                                     uint32_t length)
{
    const char* self = "CheckIfPageExistsAndRestore";
    SaveState& s = saveState();
    uint32_t size = 0;
    uint32_t status = pageLength(ctrlId, pageNumber, &size);
    if (status != HL_SUCCESS || size / 4 < 2) {
        CHLDebug_Log(HL_LOG_ERROR,
                     "%s: CheckIfPageExistsAndRestore : Error for page %2d. Going for next page if any.",
                     self, pageNumber);
        ++s.restoreFailures;
        return 1;
    }
    PageBuffer page(size);
    if (!page.ok()) {
        CHLDebug_Log(
            HL_LOG_ERROR,
            "%s: CheckIfPageExistsAndRestore : Could not allocate memory for Manufacturing page %2d Restored",
            self, pageNumber);
        ++s.restoreFailures;
        return 1;
    }
    if (ReadManufacturingPage(ctrlId, pageNumber, size, MPI_CONFIG_ACTION_READ_NVRAM, page.slot()) !=
        HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: CheckIfPageExistsAndRestore : Manufacturing page %2d Does not exist",
                     self, pageNumber);
        ++s.restoreFailures;
        return 1;
    }
    uint32_t n = std::min(length, size);
    std::memcpy(page.get(), saved, n);
    if (WriteManufacturingPage(ctrlId, pageNumber, n, page.get()) == HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_INFO, "%s: CheckIfPageExistsAndRestore : Manufacturing page %2d Restored", self,
                     pageNumber);
    } else {
        CHLDebug_Log(HL_LOG_ERROR, "%s: CheckIfPageExistsAndRestore : Manufacturing page %2d Not Restored",
                     self, pageNumber);
        ++s.restoreFailures;
    }
    return 1;
}

uint32_t RestoreManPages(uint32_t ctrlId)
{
    const char* self = "RestoreManPages";
    SaveState& s = saveState();
    if (!s.saved || s.copy.size() <= kTag) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Buffer To Restore Do Not Have Valid Restore File Tag ", self);
        return 0;
    }
    const std::vector<uint8_t>& copy = s.copy;
    auto at = [&](uint64_t i, const char* tag) {
        return i + kTag <= copy.size() && std::memcmp(copy.data() + i, tag, kTag) == 0;
    };
    uint64_t i = kTag;
    while (i + kTag <= copy.size()) {
        if (at(i, kEndTag)) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Reached end of file buffer", self);
            break;
        }
        if (!at(i, kPageTag)) {
            ++i;
            continue;
        }
        char number[9] = {};
        char size[9] = {};
        uint32_t pageNumber = 0;
        uint32_t length = 0;
        if (i + kTag + 16 > copy.size())
            break;
        std::memcpy(number, copy.data() + i + kTag, 8);
        std::memcpy(size, copy.data() + i + kTag + 8, 8);
        if (!ConvertDec(number, &pageNumber) || !ConvertDec(size, &length)) {
            i += 9;
            continue;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: RestoreManPages : pgnum = 0x%x, pgsize = 0x%x", self, pageNumber,
                     length);
        uint64_t bytes = i + kTag + 16;
        if (at(bytes + length, kPageEndTag))
            CheckIfPageExistsAndRestore(ctrlId, copy.data() + bytes, pageNumber, length);
        i = i + kRecordOverhead + length;
    }
    s.copy.clear();
    s.copy.shrink_to_fit();
    s.saved = false;
    s.restored = true;
    return 1;
}

uint32_t StoreOrRestoreConfigPage(uint32_t ctrlId, uint8_t operation)
{
    const char* self = "StoreOrRestoreConfigPage";
    SaveState& s = saveState();
    uint32_t done = 0;
    if (operation == HL_STORE_PAGES && !s.saved) {
        done = SaveManPages(ctrlId);
        if (done) {
            s.saved = true;
            s.copy.assign(s.buffer.begin(), s.buffer.begin() + s.used);
        } else {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Saving Manufacturing Pages failed!", self);
        }
    } else if (operation == HL_RESTORE_PAGES && s.saved) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Restoring Manufacturing Pages.", self);
        done = RestoreManPages(ctrlId);
        if (done) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Restored Manufacturing Pages. Resetting Adapter...", self);
            sleepMilliseconds(kRestoreWaitMs);
            resetAdapter(ctrlId, self);
        } else {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Restoring Manufacturing Pages failed!", self);
        }
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Exit, retVal = 0x%x", self, done);
    return done;
}
