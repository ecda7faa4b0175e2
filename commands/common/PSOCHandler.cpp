/*
 * Programs a PSoC from an image in memory through a bootloader host that reaches the device by
 * pass-through requests. PSOCProgramming drives it: it locates the application images, parses
 * their header lines, starts the bootloader, sends the data rows and, for the two-application
 * layout, switches to the new application and verifies it. The controller id, the image records
 * and the line reader's position are module state shared by these steps, so a run holds a mutex.
 * The device callbacks find their controller in that state.
 */
#include "commands/common/PSOCHandler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/DebugLog.h"
#include "hba/platform/PsocBootloaderHost.h"
#include "records/RecordBytes.h"
#include "records/hostlink/LibCommand.h"
#include "transport/HostlinkItDp.h"
#include "transport/SystemVmware.h"

namespace {

constexpr uint8_t kPsocCmdType = 1;
constexpr uint8_t kPsocCmd = 49;
constexpr uint32_t kFamilyIt = 15;
constexpr uint32_t kOpReserve = 0;
constexpr uint32_t kOpRelease = 1;
constexpr uint32_t kOpRead = 2;
constexpr uint32_t kOpWrite = 3;
constexpr int kStartTries = 10;
constexpr unsigned kHaldenTransfer = 32;
constexpr unsigned kBrisaTransfer = 128;

// Flash header and extension block fields.
constexpr uint32_t kNameOffset = 16;
constexpr uint32_t kHaldenLength = 8;
constexpr uint32_t kHaldenOffset = 12;
constexpr uint32_t kBrisaBlock1 = 124;
constexpr uint32_t kBlockLength = 8;
constexpr uint32_t kBlockNext = 12;
constexpr uint32_t kBlockHead = 64;

// The pointer leads into the caller's image and owns nothing. The silicon and checksum fields stay
// 0 until CyBtldr_ProcessImage has parsed the header line.
struct FwImage {
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    uint32_t siliconId = 0;
    uint32_t siliconRev = 0;
    uint32_t checksumType = 0;
};

struct ModuleState {
    unsigned controllerId = 0;
    // Indexed by application; the Halden layout fills only the first.
    FwImage fwImages[2];
    // The image source.
    const uint8_t* source = nullptr;
    uint32_t sourceLength = 0;
    // Never above sourceLength, which psocImageGets and psocImageAtEnd rely on.
    uint32_t cursor = 0;
    PsocBootloaderHost* testHost = nullptr;
    std::function<void(unsigned)> testWait;
};

// One instance for the process. The mutex in PSOCProgramming covers that function only, so the
// reader and channel methods called from elsewhere share this state without a lock.
ModuleState& module()
{
    static ModuleState state;
    return state;
}

PsocBootloaderHost& host() { return module().testHost ? *module().testHost : psocBootloaderHost(); }

void waitSeconds(unsigned seconds)
{
    if (module().testWait)
        module().testWait(seconds);
    else
        SystemVmware::getInstance()->sleepSeconds(static_cast<int>(seconds));
}

// The offset is 64 bits wide so that a caller's sum cannot wrap before the range check. The bytes
// are copied because the word may be unaligned.
bool word32(const uint8_t* image, uint32_t length, uint64_t at, uint32_t* value)
{
    if (at + 4 > length)
        return false;
    std::memcpy(value, image + at, 4);
    return true;
}

// Builds one request for the PSoC channel and returns its status, or -1 without a provider. The
// operation alone tells reserve, release, read and write apart.
int channel(const char* name, const char* verb, uint32_t operation, uint8_t* buffer, int length)
{
    debugLog(3, "PSOCHandler::%s Entering", name);
    HostlinkItDp* provider = getHostlinkItDp(kFamilyIt);
    if (!provider)
        return -1;
    LibCommand request{};
    request.cmdType = kPsocCmdType;
    request.cmd = kPsocCmd;
    // Taken from the module state because the channel callbacks have no controller parameter.
    // PSOCProgramming must have set it before the bootloader host calls them.
    request.ctrlId = module().controllerId;
    LibParameterFields fields{};
    fields.operation = operation;
    putRecord(request.cmdFields, fields);
    // Reserve and release pass no buffer; their data pointer and size stay zero from the
    // initialisation above.
    if (buffer) {
        request.dataSize = static_cast<uint32_t>(length);
        request.data = buffer;
    }
    debugLog(3, "psocRead - Issuing PSoC %s request to HL", verb);
    auto status = static_cast<int>(provider->processLibCommand(&request));
    debugLog(3, "psocRead - Issuing PSoC %s request to HL retCode:%d", verb, status);
    debugLog(3, "PSOCHandler::%s Exiting", name);
    return status;
}

// The application images of the layout, each checked to lie inside the
// image; false for another name or an image that breaks its own header.
bool applicationImages(const uint8_t* image, uint32_t length, bool* halden)
{
    // Records of an earlier run are cleared first, so that a refused image leaves no stale first
    // or second application.
    ModuleState& m = module();
    m.fwImages[0] = FwImage{};
    m.fwImages[1] = FwImage{};
    // The four name bytes at offset 16 need an image of at least 20 bytes.
    if (length < kNameOffset + 4)
        return false;
    const uint8_t* header = PSOCHandler::getFlashHeader(image);
    if (std::memcmp(header + kNameOffset, "PSOC", 4) == 0) {
        debugLog(3, "PSOCProgramming: Halden PSoC");
        *halden = true;
        uint32_t size = 0;
        uint32_t offset = 0;
        // The sum is made in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (!word32(image, length, kHaldenLength, &size) || !word32(image, length, kHaldenOffset, &offset) ||
            uint64_t{offset} + size > length)
            return false;
        m.fwImages[0].image = image + offset;
        m.fwImages[0].length = size;
        return true;
    }
    if (std::memcmp(header + kNameOffset, "PBLP", 4) == 0) {
        debugLog(3, "PSOCProgramming: Brisa PSoC");
        *halden = false;
        uint32_t block = 0;
        if (!word32(image, length, kBrisaBlock1, &block))
            return false;
        for (int i = 0; i < 2; ++i) {
            uint32_t size = 0;
            // The block's length includes its 64-byte head, so a smaller one would make the
            // subtraction below wrap. A block at 0x100 with length 0x240 holds an image at 0x140
            // of 0x200 bytes.
            if (!word32(image, length, uint64_t{block} + kBlockLength, &size) || size < kBlockHead ||
                uint64_t{block} + size > length)
                return false;
            m.fwImages[i].image = image + block + kBlockHead;
            m.fwImages[i].length = size - kBlockHead;
            // The first block names the second by its offset from the start of the whole image.
            // The second block's own link is not followed.
            if (i == 0 && !word32(image, length, uint64_t{block} + kBlockNext, &block))
                return false;
        }
        return true;
    }
    debugLog(3, "PSOCProgramming: error in image file");
    return false;
}

// After a started bootloader every way out leaves it and frees the channel.
void endBootload(bool halden)
{
    if (halden)
        PSOCHandler::psocRelease();
    else
        host().endBootloadOperation();
}

}  // namespace

void psocRowProgress(uint8_t application, uint8_t arrayId, uint16_t rowNumber)
{
    debugLog(3, "CyBtldr: appId = %x, arrayId = %x, rowNum = %x\n", application, arrayId, rowNumber);
}

void PSOCHandler::setHostForTests(PsocBootloaderHost* testHost) { module().testHost = testHost; }
void PSOCHandler::setWaitForTests(std::function<void(unsigned)> wait) { module().testWait = std::move(wait); }

int PSOCHandler::psocReserve() { return channel("psocReserve", "reserve", kOpReserve, nullptr, 0); }
int PSOCHandler::psocRelease() { return channel("psocRelease", "release", kOpRelease, nullptr, 0); }
int PSOCHandler::psocRead(uint8_t* buffer, int length)
{
    return channel("psocRead", "read", kOpRead, buffer, length);
}
int PSOCHandler::psocWrite(uint8_t* buffer, int length)
{
    return channel("psocWrite", "write", kOpWrite, buffer, length);
}

// Takes no copy, so the image must stay in place until the source is closed. A null image counts
// as length 0, and CyBtldr_ReadLine then returns 1.
void PSOCHandler::CyBtldr_OpenDataFile(const uint8_t* image, uint32_t length)
{
    module().source = image;
    module().sourceLength = image ? length : 0;
    module().cursor = 0;
}

int PSOCHandler::CyBtldr_CloseDataFile()
{
    module().source = nullptr;
    module().sourceLength = 0;
    module().cursor = 0;
    return 0;
}

uint32_t PSOCHandler::psocImageTell() { return module().cursor; }
// An offset past the end is cut to the end, so the equality test in psocImageAtEnd is enough.
void PSOCHandler::psocImageSeek(uint32_t offset)
{
    module().cursor = std::min(offset, module().sourceLength);
}
bool PSOCHandler::psocImageAtEnd() { return module().cursor == module().sourceLength; }

// Writes up to n characters and then a NUL, so the destination needs n + 1 bytes.
void PSOCHandler::psocCopyBounded(char* destination, const char* source, uint32_t n)
{
    if (!destination || !source)
        return;
    uint32_t i = 0;
    for (; i < n && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

// Delivers the next line with its line feed, or false with the cursor unmoved when there is no
// complete line or it does not fit.
bool PSOCHandler::psocImageGets(char* buffer, uint32_t capacity)
{
    ModuleState& m = module();
    if (!m.source || m.cursor >= m.sourceLength || capacity == 0)
        return false;
    const void* lf = std::memchr(m.source + m.cursor, '\n', m.sourceLength - m.cursor);
    if (!lf)
        return false;
    // Counts the line feed too: "ab\r\n" gives 4 and needs a capacity of 5 for the NUL.
    auto n = static_cast<uint32_t>(static_cast<const uint8_t*>(lf) - (m.source + m.cursor) + 1);
    if (n > capacity - 1)
        return false;
    psocCopyBounded(buffer, reinterpret_cast<const char*>(m.source + m.cursor), n);
    // Moves by the line's full length, even where a NUL inside the line cut the copy short.
    psocImageSeek(m.cursor + n);
    return true;
}

// Line must have room for kLineBuffer characters. The result is 0 with a line, 1 without an open
// source and 2 when no further line can be delivered; length is set only for 0.
int PSOCHandler::CyBtldr_ReadLine(uint32_t* length, char* line)
{
    if (!module().source)
        return 1;
    if (psocImageAtEnd() || !psocImageGets(line, kLineBuffer))
        return 2;
    size_t n = std::strlen(line);
    // Strips the line end in either form, "\n" or "\r\n", so the host gets just the text and its
    // length.
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
        line[--n] = '\0';
    *length = static_cast<uint32_t>(n);
    return 0;
}

// Reads only the first line, the header, to learn which silicon and checksum type the image is
// for. The data rows are left for CyBtldr_ProgramImage.
int PSOCHandler::CyBtldr_ProcessImage(uint8_t application, const uint8_t* image, uint32_t length, char* line)
{
    debugLog(3, "PSOCHandler::CyBtldr_ProcessImage Entering");
    // The mask keeps the index within the two records.
    FwImage& record = module().fwImages[application & 1];
    debugLog(3, "PSOCHandler::CyBtldr_ProcessImage - chksumtype:%d appId:%d ImageSize:%ld",
             static_cast<int>(record.checksumType), application, static_cast<long>(length));
    CyBtldr_OpenDataFile(image, length);
    uint32_t lineLength = 0;
    int status = CyBtldr_ReadLine(&lineLength, line);
    if (status == 0) {
        // Parsed into locals, so a header the host refuses leaves the record's silicon fields at
        // 0.
        uint32_t siliconId = 0;
        uint8_t siliconRev = 0;
        uint32_t checksumType = 1;
        status = host().parseHeader(lineLength, line, &siliconId, &siliconRev, &checksumType);
        if (status == 0) {
            record = {image, length, siliconId, siliconRev, checksumType};
            debugLog(3,
                     "PSOCHandler::CyBtldr_ProcessImage - Populating fwImages - appId:%d ImageSize:%ld "
                     "siliconId:%ld siliconRev:%ld chksumtype:%ld",
                     application, static_cast<long>(length), static_cast<long>(siliconId),
                     static_cast<long>(siliconRev), static_cast<long>(checksumType));
        }
    }
    // Reached on failure too, so the next image starts from a closed source.
    CyBtldr_CloseDataFile();
    return status;
}

// Sends the remaining lines as data rows, one by one. The caller must have opened the source and
// read past the header line. The result is not a status: 1 means that the lines ran out, 0 that a
// read or a row failed.
int PSOCHandler::CyBtldr_ProgramImage(uint8_t application, char* line)
{
    for (;;) {
        debugLog(3, "PSOCHandler::CyBtldr_ProgramImage - Issuing CyBtldr_ReadLine");
        uint32_t length = 0;
        int status = CyBtldr_ReadLine(&length, line);
        if (status == 2)
            return 1;
        if (status != 0)
            return 0;
        int row = host().processDataRow(0, application, length, line, psocRowProgress);
        if (row != 0) {
            debugLog(3, "PSOCHandler::CyBtldr_ProgramImage - program operation: failed with error %x\n", row);
            return 0;
        }
    }
}

int PSOCHandler::PSOCProgramming(unsigned controllerId, const uint8_t* image, uint32_t imageLength)
{
    static std::mutex one;
    // Held for the whole run, waits included, so a second call blocks until the first has
    // finished, even for another controller.
    std::lock_guard<std::mutex> only(one);
    ModuleState& m = module();
    debugLog(3, "PSOCHandler::PSOCProgramming Entering");
    m.controllerId = controllerId;
    debugLog(3, "PSOCProgramming:ControllerId:0x%x", controllerId);
    // Starts with the Brisa transfer size; the Halden layout lowers it to 32 below, before the
    // host sees the structure.
    PsocComms comms{psocReserve, psocRelease, psocRead, psocWrite, kBrisaTransfer};
    debugLog(3, "PSOCProgramming:Request to download PSOC Image - imageSize:%ld",
             static_cast<long>(imageLength));
    if (!image) {
        debugLog(3, "PSOCProgramming:PSOC Image is NULL");
        return -1;
    }
    bool halden = false;
    if (!applicationImages(image, imageLength, &halden)) {
        debugLog(3, "PSOCProgramming: error in image file");
        return -1;
    }
    if (halden)
        comms.maxTransferSize = kHaldenTransfer;
    // One buffer serves each read of the run, so a line is valid only until the next one is read.
    std::unique_ptr<char[]> line(new char[kLineBuffer]());

    // Both headers are parsed before the device is touched, so a bad image file ends the run
    // without a bootloader to leave.
    int error = CyBtldr_ProcessImage(0, m.fwImages[0].image, m.fwImages[0].length, line.get());
    if (!halden && error == 0)
        error = CyBtldr_ProcessImage(1, m.fwImages[1].image, m.fwImages[1].length, line.get());
    debugLog(3, "PSOCProgramming: Processing PSoC image error# %d", error);
    if (!halden && error == 0) {
        debugLog(3, "PSOCProgramming: Dumping critical data for non-halden images");
        const FwImage& a = m.fwImages[0];
        const FwImage& b = m.fwImages[1];
        // The bootloader is started with the first image's silicon values and checksum type, yet
        // either image may end up being written, so the two must agree.
        if (a.siliconId != b.siliconId || a.siliconRev != b.siliconRev || a.checksumType != b.checksumType) {
            debugLog(3, "PSOCProgramming: failed with app mismatch");
            for (int i = 0; i < 2; ++i)
                debugLog(3,
                         "PSOCProgramming: appId %d, siliconId 0x%08x, siliconRev 0x%08x, chksumType 0x%08x",
                         i, m.fwImages[i].siliconId, m.fwImages[i].siliconRev, m.fwImages[i].checksumType);
            error = -1;
        }
    }
    if (error != 0) {
        debugLog(3, "PSOCProgramming: error in PSoC image file");
        return -1;
    }
    const FwImage& first = m.fwImages[0];
    debugLog(3, "PSOCProgramming: siliconId 0x%08x, siliconRev 0x%08x, chksumType 0x%08x", first.siliconId,
             first.siliconRev, first.checksumType);
    // Set before the first exchange with the bootloader; the check above makes the value hold for
    // both images.
    host().setChecksumType(first.checksumType);
    debugLog(3, "PSOCProgramming: Starting boot loader operation");

    int started = -1;
    int tries = 0;
    uint32_t version = 0;
    uint8_t unused = 0;
    // Up to 10 attempts. After each failed one the channel is released and a second passes, so a
    // device that never answers costs about 10 seconds of waiting.
    for (tries = 0; tries < kStartTries; ++tries) {
        debugLog(3, "PSOCProgramming:start bootloader operation CyBtldr_StartBootloadOperation");
        // The revision was parsed as a uint8_t and only stored wider, so the cast loses nothing.
        started = host().startBootloadOperation(&comms, first.siliconId,
                                                static_cast<uint8_t>(first.siliconRev), &version, &unused);
        if (started == 0) {
            debugLog(3, "PSOCProgramming: bootloader started");
            break;
        }
        debugLog(3, "PSOCProgramming: Issuing psocRelease");
        int released = psocRelease();
        debugLog(3, "PSOCProgramming: psocRelease retVal:%d", released);
        debugLog(3, "PSOCProgramming: Sleeping.zzz...");
        waitSeconds(1);
    }
    debugLog(3, "PSOCProgramming: start bootloader operation: error 0x%08x\n",
             static_cast<unsigned>(started));
    if (started != 0) {
        debugLog(3, "PSOCProgramming: start bootloader operation: failed with error 0x%08x\n",
                 static_cast<unsigned>(started));
        return -1;
    }
    debugLog(3, "PSOCProgramming: start bootloader operation: bootloaderVer 0x%08x\n", version);
    // The loop breaks before counting the successful attempt, so tries is the number of failed
    // ones.
    if (tries > 0)
        debugLog(3, "PSOCProgramming: NOTE-The start bootloader operation required (%d) retries !\n", tries);

    debugLog(3, "PSOCProgramming: Checking application status");
    int programmed = -1;
    // Stops after the first application that was written: if both are inactive, only application 0
    // is programmed.
    for (uint8_t i = 0; i < 2 && programmed < 0; ++i) {
        // CyBtldr_ProcessImage closed the source, so it is opened again from the start. The read
        // below skips the header line, which is no data row.
        CyBtldr_OpenDataFile(m.fwImages[i].image, m.fwImages[i].length);
        uint32_t skipped = 0;
        CyBtldr_ReadLine(&skipped, line.get());
        // Halden has a single application and returns in the first pass, without the status and
        // verify steps that follow the loop.
        if (halden) {
            debugLog(3, "PSOCProgramming: Program Image appId=%d", i);
            int done = CyBtldr_ProgramImage(0, line.get());
            CyBtldr_CloseDataFile();
            // The channel is released whether or not programming worked; success needs both
            // results.
            int released = psocRelease();
            if (released == 0 && done == 1) {
                debugLog(3, "PSOCProgramming: Halden: Done PSOC programming, Please reboot");
                return 0;
            }
            debugLog(
                3,
                "PSOCProgramming: psocReleaseChannel: failed with retVal 0x%08x or programmedDevice=0x%08x",
                static_cast<unsigned>(released), static_cast<unsigned>(done));
            return -1;
        }
        uint8_t valid = 0;
        uint8_t active = 0;
        int rc = host().getApplicationStatus(i, &valid, &active);
        if (rc != 0) {
            debugLog(3, "PSOCProgramming: get app status for appId %d: failed with error 0x%08x", i,
                     static_cast<unsigned>(rc));
            CyBtldr_CloseDataFile();
            endBootload(false);
            return -1;
        }
        debugLog(3, "PSOCProgramming: get app status for appId %d: isValid %d isActive %d", i, valid, active);
        // The active application is never overwritten, so the device keeps it if programming
        // fails. With application 0 active, the loop skips it and writes application 1.
        if (!active && CyBtldr_ProgramImage(i, line.get()) == 1)
            programmed = i;
        CyBtldr_CloseDataFile();
    }
    debugLog(3, "PSOCProgramming: Setting application status");
    // The new application is made active only after its rows were sent completely. If none was
    // written, both steps are skipped and the run ends with -1.
    if (programmed >= 0) {
        int rc = host().setApplicationStatus(static_cast<uint8_t>(programmed));
        if (rc == 0) {
            debugLog(3, "PSOCProgramming: CyBtldr_SetApplicationStatus succeeded");
        } else {
            debugLog(3, "PSOCProgramming: CyBtldr_SetApplicationStatus failed with error 0x%08x",
                     static_cast<unsigned>(rc));
            // Also keeps the verification below from running on an application that was not made
            // active.
            programmed = -1;
        }
    }
    if (programmed >= 0) {
        // Verification comes after the switch, so a failure has to undo it.
        int rc = host().verifyApplication();
        if (rc == 0) {
            debugLog(3, "PSOCProgramming: CyBtldr_VerifyApplication succeeded");
        } else {
            debugLog(3, "PSOCProgramming:CyBtldr_VerifyApplication failed with error 0x%08x",
                     static_cast<unsigned>(rc));
            // Requests the switch back to the other application: 1 if 0 was just programmed, else
            // 0.
            host().setApplicationStatus(programmed == 0 ? 1 : 0);
            programmed = -1;
        }
    }
    debugLog(3, "PSOCProgramming: CyBtldr_EndBootloadOperation for Brisa");
    // Runs after success and failure alike, since the bootloader is still started here.
    endBootload(false);
    debugLog(3, "PSOCProgramming: exit bootloader operation");
    debugLog(3, "PSOCProgramming: Done PSOC programming, Please reboot. Exit\n");
    // Callers get just 0 or -1; the host's own error codes appear only in the debug log.
    return programmed >= 0 ? 0 : -1;
}
