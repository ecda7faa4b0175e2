// The support log's drive, virtual-drive and event sections.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "base/PrintableText.h"
#include "cli/CpController.h"
#include "commands/raid/controller/AliLogPrint.h"
#include "commands/raid/controller/SwAliLogCp.h"
#include "mfi/DcmdRequest.h"
#include "mfi/ExtEnclList.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/RaidManager.h"
#include "model/VirtualDisk.h"
#include "records/RecordBytes.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/scsi/ScsiCdb.h"
#include "transport/Controller.h"
#include "transport/DcdbMfiDpParams.h"
#include "transport/HostlinkMfiDp.h"
#include "transport/MfiDpParams.h"

using namespace alilog;

namespace {

// More drives than any controller reports: a larger count is cut to it.
constexpr uint32_t kMaxPdListEntries = 1024;
// Upper bound for the loop over ZR_LD_LIST entries in PrintLDInfo. The count comes from the
// controller's answer, so this must not exceed the length of the record's entries array, or a
// large count would read past it.
constexpr uint32_t kMaxLdEntries = 256;
// The same kind of bound for the spans array of ZR_LD_INFO: spanDepth is printed as reported, but
// the span loop stops here.
constexpr uint32_t kMaxSpans = 8;
// Serves both as the batch size and as the test for a full answer in PrintEventDetails: an answer
// with fewer events ends the loop. It must stay at one or more, because the list head with its
// first event is read from each answer.
constexpr uint32_t kEventsPerRead = 256;
// The sense bytes of an event run on past its sense field to its
// description, to the end of the arguments.
constexpr size_t kSenseAt = offsetof(zr_evt_args::CdbSense, sense);
// kSenseAt plus this length is exactly the size of args, so the last sense byte eventLine can
// print is the last byte of the arguments.
constexpr size_t kMaxSense = sizeof(ZR_EVT_RECORD::args) - kSenseAt;
constexpr uint32_t kAllEvents = 0xFE00FFFF;
// SCSIReadDefect narrows the device id to eight bits for the pass-through command; without this
// limit id 300 would be sent as 44.
constexpr uint16_t kMaxScsiTarget = 255;
constexpr uint8_t kDeviceIdsPerLine = 16;

// An INQUIRY text: its bytes as they are, the unprintable ones blanks.
std::string inquiryText(const uint8_t* inquiry, size_t from, size_t length)
{
    // The result has exactly the asked length, since blanks stand in for unprintable bytes; that
    // keeps the columns of the report aligned. Nothing checks the range, so the caller must keep
    // from + length within the inquiry data.
    std::string text;
    // The bytes are unsigned, which std::isprint needs: a negative value other than EOF would be
    // undefined behaviour.
    for (size_t i = from; i < from + length; ++i)
        text += std::isprint(inquiry[i]) ? static_cast<char>(inquiry[i]) : ' ';
    return text;
}

// The power state matters for state 0 alone, where 0 reads as spun up and any other value as spun
// down. A state without a case gives "Unknown" and not a null pointer, so the result can be
// printed directly.
const char* stateText(uint16_t state, uint8_t power)
{
    switch (state) {
    case 0x00:
        return power == 0 ? "Unconfigured(good), Spun Up" : "Unconfigured(good), Spun down";
    case 0x01:
        return "Unconfigured(bad)";
    case 0x02:
        return "Hotspare";
    case 0x10:
        return "Offline";
    case 0x11:
        return "Failed";
    case 0x14:
        return "Rebuild";
    case 0x18:
        return "Online";
    case 0x20:
        return "Copyback";
    case 0x80:
        return "UGShld";
    case 0x82:
        return "HSPShld";
    case 0x90:
        return "CFShld";
    default:
        return "Unknown";
    }
}

// Two ranges share one code: the small values give serial link rates in Gb/s, those with the top
// bit set give transfer rates in GT/s. Other codes, 0 included, print as "Unknown".
const char* speedText(uint8_t code)
{
    switch (code) {
    case 1:
        return "1.5Gb/s";
    case 2:
        return "3.0Gb/s";
    case 3:
        return "6.0Gb/s";
    case 4:
        return "12.0Gb/s";
    case 5:
        return "22.5Gb/s";
    case 0x80:
        return "2.5GT/s";
    case 0x81:
        return "5.0GT/s";
    case 0x82:
        return "8.0GT/s";
    case 0x83:
        return "16.0GT/s";
    default:
        return "Unknown";
    }
}

// The code is the index into the table, so the order of the texts matters and the bound 7 must
// follow the table's length when an entry is added.
const char* interfaceText(uint8_t code)
{
    static const char* const kTexts[] = {"Unknown", "Parallel SCSI", "SAS", "SATA", "FC", "NVMe", "AHCI"};
    return code < 7 ? kTexts[code] : "Unknown";
}

// The class is signed, as the two lowest ones are negative. An unknown class gives a null pointer,
// which eventLine must test before it builds a string from it.
const char* classText(int8_t eventClass)
{
    switch (eventClass) {
    case -2:
        return "DEBUG";
    case -1:
        return "BG Work";
    case 0:
        return "Info";
    case 1:
        return "WARNING";
    case 2:
        return "CRITICAL";
    case 3:
        return "FATAL";
    case 4:
        return "DEAD";
    default:
        return nullptr;
    }
}

// The adaptive policy is compared with its whole mask and goes first, so that a policy holding all
// its bits is not reported as plain read ahead. The caller passes the text for neither, because
// the default and current lines word it with a different trailing blank.
const char* readText(uint8_t policy, const char* none)
{
    if ((policy & ZR_LD_CACHE_READ_ADAPTIVE) == ZR_LD_CACHE_READ_ADAPTIVE)
        return "Adaptive Read Ahead";
    return (policy & ZR_LD_CACHE_READ_AHEAD) ? "Read Ahead" : none;
}

const char* cacheText(uint8_t policy)
{
    return (policy & ZR_LD_CACHE_CACHED_IO) == ZR_LD_CACHE_CACHED_IO ? "Cached IO" : "Direct IO";
}

// The first drive stands for the whole virtual drive. Any failure on the way, such as no manager,
// a failed list or an empty one, leaves the size at 0, which blocksToMb treats as 512, so the
// caller needs no error path.
uint16_t firstDriveBlockSize(RaidManager* manager, uint8_t targetId)
{
    ArrayList<PhysicalDevice*> drives(32);
    uint16_t size = 0;
    if (manager && manager->getPdListInLd(&drives, targetId) == 0 && drives.getCount() > 0 && drives.get(0))
        drives.get(0)->getBlockSize(&size);
    return size;
}

// The cast is not checked at run time: getId() of a virtual disk must yield a VdId. The id is cut
// to eight bits to compare with the target id that PrintPdInLdInfo is given.
uint8_t targetIdOf(VirtualDisk* vd)
{
    auto* id = vd ? static_cast<VdId*>(vd->getId()) : nullptr;
    return id ? static_cast<uint8_t>(id->getTargetId()) : 0;
}

}  // namespace

// Goes through kilobytes, and both steps round down. With 512-byte blocks, 3907029168 blocks are
// 1953514584 KB and so 1907729 MB; with 4096-byte blocks, 1000000 blocks are 4000000 KB and so
// 3906 MB.
uint64_t SwAliLogCp::blocksToMb(uint64_t blocks, uint16_t blockSize)
{
    uint64_t kb = (blockSize == 0 || blockSize == 512) ? blocks / 2 : blocks * (blockSize / 1024u);
    return kb / 1024;
}

// The full range of the 16-bit value stands for 100 percent. The multiplication is done in
// unsigned int, where 65535 * 100 still fits. The result rounds down: 32768 gives 50, 65534 gives
// 99, and 65535 alone gives 100.
unsigned SwAliLogCp::progressPercent(uint16_t progress) { return progress * 100u / 65535u; }

// The length field counts bytes of the list that follows the header, so a length of 40 means 5
// defects. The pointer must lead to at least a whole ScsiDefectListHeader.
unsigned SwAliLogCp::defectCount(const uint8_t* header)
{
    // Eight bytes a defect.
    return recordAt<ScsiDefectListHeader>(header).defectListLength.get() / 8u;
}

// The century rule matters here: a 32-bit event stamp counted from 2000 reaches beyond 2100, which
// is not a leap year, while 2000 is one.
bool SwAliLogCp::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Writes nothing when there is no buffer, and cuts the text to size otherwise. The result is 0 on
// each path, so it tells the caller nothing about a cut text.
int SwAliLogCp::formatEventTime(uint32_t stamp, char* out, size_t size)
{
    if (!out || size == 0)
        return 0;
    // A top byte of 0xFF marks a relative time: the low 24 bits are plain seconds and not a date.
    // 0xFF015FCD holds 90061 seconds and prints as "1-days 1:1:1". This test must come before the
    // date arithmetic, which would turn the stamp into a far-off date.
    if ((stamp >> 24) == 0xFF) {
        uint32_t seconds = stamp & 0x00FFFFFF;
        std::snprintf(out, size, "%d-days %d:%d:%d", static_cast<int>(seconds / 86400),
                      static_cast<int>(seconds % 86400 / 3600), static_cast<int>(seconds % 3600 / 60),
                      static_cast<int>(seconds % 60));
        return 0;
    }
    // Other stamps count seconds from the start of 2000. They are split into whole days, which the
    // loops below turn into a date, and the seconds within the day.
    uint32_t days = stamp / 86400;
    uint32_t rest = stamp % 86400;
    int year = 2000;
    // Takes off whole years until days is a zero-based day of the current year. Day 365 is still
    // within a leap year, as its 31 December, hence the extra condition: 365 days stay in 2000,
    // while 366 days become day 0 of 2001.
    while (days > 364 && !(days == 365 && isLeapYear(year))) {
        days -= isLeapYear(year) ? 366 : 365;
        ++year;
    }
    // Built after the year is settled, because the length of February depends on it.
    int monthDays[12] = {31, isLeapYear(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    // What is left in days is the zero-based day of the month. Day 59 of 2000 loses 31 for
    // January, and the 28 left is below 29, so the date is 29 February. The bound of 11 keeps the
    // index within the table.
    while (month < 11 && days >= static_cast<uint32_t>(monthDays[month]))
        days -= static_cast<uint32_t>(monthDays[month++]);
    // Month and day are zero-based until here. The trailing blank is part of the format: eventLine
    // appends the class text directly after it.
    std::snprintf(out, size, "%02d-%02d-%02d,%02d:%02d:%02d ", year - 2000, month + 1,
                  static_cast<int>(days) + 1, static_cast<int>(rest / 3600),
                  static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60));
    return 0;
}

// Puts together the sequence number, time, class and description. An event with SCSI sense data
// gets its sense bytes from the arguments in place of what the description says after "Sense:".
// The sequence number is a parameter because PrintEventDetails counts it on from the first event
// of a batch.
std::string SwAliLogCp::eventLine(uint32_t sequence, const ZR_EVT_RECORD& event)
{
    char time[100] = {};
    formatEventTime(event.timeStamp, time, sizeof time);
    std::string line = textf("%u: ", sequence) + time;
    const char* cls = classText(event.eventClass);
    // An unknown class is shown by its value, so 5 gives "UNDEF- 5 :". The value is signed and
    // widened first, so a negative one prints with all its leading F digits.
    line +=
        cls ? std::string(cls) + ":" : textf("%s %-2X:", "UNDEF-", static_cast<unsigned>(event.eventClass));
    std::string description = printableText(event.description, sizeof event.description);
    if (event.argType != ZR_EVT_ARGS_CDB_SENSE)
        return line + description + "\n";
    // Keeps the description up to "Sense:" and one character more, six plus one, so the hex bytes
    // below follow the label. The minimum covers a description that ends right at the colon.
    size_t at = description.find("Sense:");
    if (at != std::string::npos)
        description.resize(std::min(description.size(), at + 7));
    line += description;
    // The length comes from the record itself, so it is cut to what args can hold before it is
    // used as an index.
    size_t senseLength = std::min<size_t>(event.args.cdbSense.senseLength, kMaxSense);
    for (size_t i = 0; i < senseLength; ++i)
        line += textf("%.2X ", event.args.bytes[kSenseAt + i]);
    return line + "\n";
}

std::string SwAliLogCp::deviceIdLines(const std::vector<uint16_t>& ids)
{
    std::string text;
    for (size_t j = 0; j < ids.size(); ++j) {
        if (j % kDeviceIdsPerLine != 0)
            text += "\n";
        text += textf("Device IDs:     %d ", ids[j]);
    }
    return text;
}

// Asks for the drive list twice: once into a fixed buffer to learn the count, then into one sized
// for it. Each listed device is then queried and given to printDrive. The first failed query ends
// the section with its code, and what was printed before stays in the report.
int SwAliLogCp::PrintPDInfo(CpController* controller, uint8_t number)
{
    debugLog(3, "Entering SwAliLogCp::PrintPDInfo ");
    Controller* domain = controller ? controller->getController() : nullptr;
    Adapter* adapter = nullptr;
    if (!manager || manager->getAdapter(&adapter) != 0 || !adapter)
        return 0;
    // A failed query counts as no expander. That only affects the name printDrive gives an
    // enclosure device, so it is no reason to stop.
    uint8_t expander = 0;
    if (adapter->isExpanderPresent(&expander) != 0)
        expander = 0;
    // Has to happen before the drive loop: printDrive fetches the same instance and searches it
    // for the enclosure of an SES device, but does not load it.
    ExtEnclList* enclosures = ExtEnclList::getInstance(domain);
    if (enclosures)
        enclosures->load(domain);

    uint8_t first[kZrPdListFirstPassSize] = {};
    int rc = sendDcmd(domain, ZR_DCMD_PD_GET_LIST, DcmdMailbox::zero(), first, sizeof first, sizeof first);
    if (rc != 0)
        return rc;
    // Copied out of the byte buffer and not read through a cast pointer, which avoids alignment
    // and aliasing trouble. The same is done for the second answer and for each address.
    ZR_PD_LIST head;
    std::memcpy(&head, first, sizeof head);
    uint32_t count = std::min(head.count, kMaxPdListEntries);
    // The entries follow directly after the head. A count of 0 gives a buffer of just the head,
    // and the loop below then prints no drives.
    auto size = static_cast<uint32_t>(sizeof(ZR_PD_LIST) + count * sizeof(ZR_PD_ADDRESS));
    std::vector<uint8_t> list;
    try {
        list.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    rc = sendDcmd(domain, ZR_DCMD_PD_GET_LIST, DcmdMailbox::zero(), list.data(), size, size);
    if (rc != 0)
        return rc;
    // No more drives than the buffer holds, whatever the second answer says.
    std::memcpy(&head, list.data(), sizeof head);
    // The count may have changed between the two requests, for instance when a drive was added.
    // The smaller of the two is used, since the buffer was sized for the first.
    count = std::min(head.count, count);
    debugLog(4, "SwAliLogCp::process total PD's=%d", count);

    put("\n                              Device Information");
    put("\n                              ==================");
    newline();
    for (uint32_t i = 0; i < count; ++i) {
        ZR_PD_ADDRESS address;
        std::memcpy(&address, list.data() + sizeof(ZR_PD_LIST) + i * sizeof address, sizeof address);
        uint16_t deviceId = address.deviceId;
        // Declared inside the loop so that each device starts from a zeroed record and cannot show
        // fields left over from the one before.
        _ZR_PD_INFO info = {};
        rc = sendDcmd(domain, ZR_DCMD_PD_GET_INFO, DcmdMailbox::zero().set16(0, deviceId), &info, sizeof info,
                      sizeof info);
        if (rc != 0)
            return rc;
        printDrive(controller, info, number, expander != 0);
        newline();
        newline();
    }
    return 0;
}

// The INQUIRY texts and SAS addresses are printed for each type of device. After them the paths
// part: a device that is not a disk gets its ids and kind and returns early, while a disk goes on
// to its error counts, state, defects, sizes and running operations.
void SwAliLogCp::printDrive(CpController* controller, const _ZR_PD_INFO& pd, uint8_t number, bool expander)
{
    const uint8_t* inquiry = pd.inquiryData;
    uint16_t deviceId = pd.deviceId;
    uint8_t type = pd.deviceType;
    uint8_t paths = pd.pathCount;
    uint16_t enclosure = pd.enclDeviceId;
    put("\nDevice Name:       ");
    // The offsets are those of standard INQUIRY data: vendor at 8, product at 16, revision at 32,
    // and vendor-specific bytes from 36 to 55. The inquiry field therefore has to hold at least 56
    // bytes.
    putAs(kPrintLeft25, inquiryText(inquiry, 8, 8));
    put("Product Id:          ");
    put(inquiryText(inquiry, 16, 16));
    put("\nRev:               ");
    putAs(kPrintLeft25, inquiryText(inquiry, 32, 4));
    put("Vendor Specific:     ");
    put(inquiryText(inquiry, 36, 20));

    // Shared by both branches, which print the addresses at different points. It prints nothing
    // for a device that reports no path.
    auto sasLines = [&] {
        if (paths < 1)
            return;
        // "0x" and the 23-wide field make 25 columns, the same width as the other left-hand
        // values, so the second column lines up.
        put(textf("\n%s %d%s0x%-23llx", "SAS Address", 0, ":     ",
                  static_cast<unsigned long long>(pd.pathSasAddr[0])));
        put(textf("%s %d%s0x%llx", "SAS Address", 1, ":       ",
                  static_cast<unsigned long long>(pd.pathSasAddr[1])));
    };
    // Type 0 is a disk; the values tested below are the SCSI peripheral device types, and one
    // without a test stays "UNKNOWN".
    if (type != 0) {
        put(textf("%-s%-25d", "\nDevice ID:         ", deviceId));
        put(textf("%s%d\n", "Sequence Number:     ", pd.seqNum));
        put(textf("%s%-25d", "Enclosure's ID:    ", enclosure));
        put(textf("%s%d", "Enclosure index:     ", pd.enclIndex));
        put("\nDevice Type:       ");
        std::string kind = "UNKNOWN";
        if (type == 1)
            kind = "TAPE";
        else if (type == 3)
            kind = "PROCESSOR";
        else if (type == 5)
            kind = "CDROM";
        else if (type == 13) {
            kind = "SES ENCLOSURE";
            ExtEnclList* list = ExtEnclList::getInstance(controller ? controller->getController() : nullptr);
            ExtEnclEntry* found = nullptr;
            // Looks for the enclosure by the device's enclosure id. The loop does not stop at a
            // hit, so the last matching entry counts.
            for (uint8_t i = 0; list && i < list->getCompleteCount(); ++i) {
                ExtEnclEntry* entry = nullptr;
                if (list->getCompleteEncl(i, &entry) == 0 && entry && entry->deviceId == enclosure)
                    found = entry;
            }
            // A found enclosure with neither power supplies nor fans is called an expander, if the
            // controller has one and the connector index is not 0xFF. An index of 0xFF leads to
            // the other branch. When no entry matches, the kind stays "SES ENCLOSURE".
            if (found && expander && found->powerSupplyCount == 0 && found->fanCount == 0 &&
                found->connectorIndex != 0xFF)
                kind = "Expander";
            else if (found && found->connectorIndex == 0xFF)
                kind = ctrlMode3 ? "SES ENCLOSURE" : "Backplane";
        }
        putAs(kPrintLeft25, kind);
        put(textf("%s%d\n", "Path Count:          ", paths));
        sasLines();
        return;
    }

    put("\nDevice Type:       ");
    putAs(kPrintLeft25, "DISK");
    put("Device ID:           ");
    putNumber(deviceId);
    sasLines();
    put(textf("%-s%-25d", "\nMedia Error:       ", pd.mediaErrorCount));
    put(textf("%-s%d", "Other Error:         ", pd.otherErrorCount));
    put(textf("%-s%-25d", "\nPredictiveFail:    ", pd.predFailCount));
    put("Firmware State:      ");
    put(stateText(pd.fwState, pd.powerState));
    put("\nSpeed:             ");
    putAs(kPrintLeft25, speedText(pd.pdSpeed));
    put("DDF State:           ");
    put(interfaceText(zrPdInterface(pd)));
    // The result is dropped on purpose of the flow here: the call prints its own placeholders or
    // message, and a disk that cannot answer still gets the rest of its lines.
    SCSIReadDefect(controller, deviceId, number);
    // One block size converts all three sizes below, so they can be compared with each other.
    uint16_t blockSize = pd.blockSize;
    put("\nRaw size:          ");
    putAs(kPrintLeft25, textf("%llu MB", static_cast<unsigned long long>(blocksToMb(pd.rawSize, blockSize))));
    put("Non-coerced size:    ");
    put(textf("%llu MB", static_cast<unsigned long long>(blocksToMb(pd.nonCoercedSize, blockSize))));
    put("\nCoerced size:      ");
    putAs(kPrintLeft25,
          textf("%llu MB", static_cast<unsigned long long>(blocksToMb(pd.coercedSize, blockSize))));
    put("Enclosure index:     ");
    putNumber(pd.enclIndex);
    put(textf("\n%s%-25d", "Path Count:        ", paths));
    put("Slot Number          ");
    putNumber(pd.slotNumber);
    // Ties each operation's bit to its text and its counters. The pairs are references into pd, so
    // the table is valid only as long as the record is.
    const struct {
        uint32_t bit;
        const char* text;
        const ZR_PD_PROGRESS_PAIR& pair;
    } operations[] = {{ZR_PD_OP_REBUILD, "Rebuild in progress", pd.progress.rebuild},
                      {ZR_PD_OP_PATROL_READ, "Patrol Read in progress", pd.progress.patrolRead},
                      {ZR_PD_OP_CLEAR, "Clear in progress", pd.progress.clear}};
    const uint32_t active = pd.progress.active;
    // The heading depends on the same three bits as the table. An operation added there needs its
    // bit here too, or it will not be shown when it runs alone.
    if (active & (ZR_PD_OP_REBUILD | ZR_PD_OP_PATROL_READ | ZR_PD_OP_CLEAR)) {
        put(textf("\n%-35s :", "Drive Progress Information"));
        for (const auto& operation : operations)
            if (active & operation.bit)
                put(textf("%-35s : Progress = %d; Elapsed Seconds = %d\n", operation.text,
                          progressPercent(operation.pair.progress), operation.pair.elapsedSeconds));
    }
    // Bit 7: an EPD, which the report calls a JBOD.
    if (pd.properties2 & 0x80)
        put("\nType:              JBOD");
}

// Sends READ DEFECT DATA (10) twice, for the primary and then the grown list, and prints both
// counts on one line. A failure shows as "---" in place of a number, so an unreadable list is not
// mistaken for one without defects.
int SwAliLogCp::SCSIReadDefect(CpController* controller, uint16_t deviceId, uint8_t number)
{
    debugLog(3, "Entering SwAliLogCp::SCSIReadDefect ");
    Controller* domain = controller ? controller->getController() : nullptr;
    if (!domain || !getMfiDataProvider(255)) {
        printMessage(kPrintNoMfiInstance, number);
        return -1;
    }
    // Sends one request for the given list. The count is written only on success, so the caller
    // must look at the result before it prints the count.
    auto readList = [&](uint8_t list, unsigned* count) {
        // A larger id would reach another device through the 8-bit field.
        if (deviceId > kMaxScsiTarget)
            return -1;
        ScsiReadDefectData10Cdb read{};
        // The operation code of READ DEFECT DATA (10).
        read.operationCode = 0x37;
        read.lists = list;
        read.allocationLength.set(0x0400);
        uint8_t cdb[sizeof read];
        putRecord(cdb, read);
        uint8_t data[512] = {};
        uint8_t sense[32] = {};
        DcdbMfiDpParams params(MFI_CMD_PD_SCSI_IO, static_cast<uint8_t>(deviceId), 0, sizeof cdb, cdb,
                               sizeof data, data, 2, sizeof sense, sense, 32, 0);
        int rc = domain->execute(&params);
        if (rc == 0)
            *count = defectCount(data);
        return rc;
    };
    unsigned count = 0;
    // The two request bytes, 0x15 here and 0x0D below, differ in bits 4 and 3, which choose the
    // primary or the grown list. Their low three bits, the address format, are the same.
    int rc = readList(0x15, &count);
    // When the primary list fails, the grown one is not asked for: both columns get their dashes
    // at once and the error is returned.
    if (rc != 0) {
        put(textf("\n%-19s%-25s%-21s---", "Primary Defect:", "---", "Grown Defect:"));
        return rc;
    }
    // No line end follows, because the grown count completes this line in either outcome below.
    put(textf("\n%-19s%-25d", "Primary Defect:", count));
    rc = readList(0x0D, &count);
    if (rc != 0)
        put(textf("%-21s---", "Grown Defect:"));
    else
        put(textf("%-21s%-25d", "Grown Defect:", count));
    return rc;
}

// Takes the heading's count from the manager's list of virtual disks, but the details from the
// controller's own list, with one query per target id. EPD volumes are left out of both. The first
// failed query ends the section.
int SwAliLogCp::PrintLDInfo(CpController* controller, uint8_t)
{
    debugLog(3, "Entering SwAliLogCp::PrintLDInfo ");
    Controller* domain = controller ? controller->getController() : nullptr;
    // Zeroed and kept on the heap, as the record has a fixed array of entries and is large for a
    // stack frame.
    auto ldList = std::make_unique<ZR_LD_LIST>();
    int rc = sendDcmd(domain, ZR_DCMD_LD_GET_LIST, DcmdMailbox::zero(), ldList.get(), sizeof(ZR_LD_LIST),
                      sizeof(ZR_LD_LIST));
    if (rc != 0)
        return rc;
    ArrayList<VirtualDisk*>* vds = nullptr;
    // Without a manager the result is -1, and the section ends before its heading is printed.
    rc = manager ? manager->getVdList(&vds) : -1;
    if (rc != 0)
        return rc;
    int plain = 0;
    for (uint16_t i = 0; vds && i < vds->getCount(); ++i)
        if (vds->get(i) && vds->get(i)->isVolumeEPD() != 1)
            ++plain;
    debugLog(4, "SwAliLogCp::PrintLDInfo vdCount=%d", plain);
    put("\n\n# of Logical Drives :");
    putNumber(plain);
    newline();

    uint32_t count = std::min(ldList->count, kMaxLdEntries);
    // Counts the drives printed, not the list entries: it advances after the EPD test, so skipped
    // volumes leave no gap. It is not the target id, which is printed separately.
    int n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ZR_LD_LIST_ENTRY& entry = ldList->entries[i];
        uint8_t targetId = entry.targetId;
        ZR_LD_INFO record{};
        rc = sendDcmd(domain, ZR_DCMD_LD_GET_INFO, DcmdMailbox::zero().set32(0, targetId), &record,
                      sizeof(ZR_LD_INFO), sizeof(ZR_LD_INFO));
        if (rc != 0)
            return rc;
        const ZR_LD_PROPERTIES& properties = record.properties;
        const ZR_LD_PARAMETERS& parameters = record.parameters;
        // Bit 2: an EPD volume.
        if (parameters.flags & 0x04)
            continue;
        // Read once per virtual drive and captured by mb, so its size, span starts and span
        // lengths are all converted alike.
        uint16_t blockSize = firstDriveBlockSize(manager, targetId);
        auto mb = [blockSize](uint64_t blocks) {
            return static_cast<unsigned long long>(blocksToMb(blocks, blockSize));
        };
        put("\nLogical Drive# ");
        putNumber(n++);
        put("\n================");
        put("\n        Target ID            : ");
        putNumber(targetId);
        put("\n        Sequence Number      : ");
        putNumber(entry.seqNum);
        put(textf("\n        Size                 : %llu MB", mb(entry.size)));
        put("\n\nDetail Logical Drive Information");
        put("\n--------------------------------");
        newline();
        put("\nTarget ID                      : ");
        putNumber(properties.ldRef.targetId);
        put("\nSequence Number                : ");
        putNumber(properties.ldRef.seqNum);
        put("\nLogical Drive name             : ");
        put(printableText(properties.name, sizeof properties.name));
        PrintLDDataReduSpaceInfo(record, blockSize);

        uint8_t defaults = properties.defaultCachePolicy;
        uint8_t current = properties.currentCachePolicy;
        std::string text;
        // The default and the current policy are decoded in the same way from two bytes. In the
        // write policy the whole mask is tested before the write-back bit, so that a policy with
        // all the write bits set gets the text for caching with a bad BBU.
        text += textf("\nDefault Read Policy            : %s", readText(defaults, "No Read Ahead"));
        text += textf("\nDefault Write Policy           : %s",
                      (defaults & ZR_LD_CACHE_WRITE_BITS) == ZR_LD_CACHE_WRITE_BITS
                          ? "Write caching ok if bad BBU"
                      : (defaults & ZR_LD_CACHE_WRITE_BACK) ? "WriteBack "
                                                            : "Write through");
        text += textf("\nDefault Cache Policy           : %s", cacheText(defaults));
        text += textf("\nCurrent Read Policy            : %s", readText(current, "No Read Ahead "));
        text += textf("\nCurrent Write Policy           : %s",
                      (current & ZR_LD_CACHE_WRITE_BITS) == ZR_LD_CACHE_WRITE_BITS
                          ? "Write caching ok if bad BBU\n"
                      : (current & ZR_LD_CACHE_WRITE_BACK) ? "Write Back"
                                                           : "Write through");
        text += textf("\nCurrent Cache Policy           : %s", cacheText(current));
        const uint8_t diskCache = properties.diskCachePolicy;
        text += textf("\nPD Cache Policy                : %s",
                      diskCache == ZR_LD_DISK_CACHE_UNCHANGED ? "UNCHANGED"
                      : diskCache == ZR_LD_DISK_CACHE_ENABLED ? "ENABLED"
                                                              : "DISABLED");
        const uint8_t access = properties.accessPolicy;
        text += textf("\nAccess Policy                  : %s", access == ZR_LD_ACCESS_BLOCKED ? "Blocked"
                                                               : access == ZR_LD_ACCESS_RO    ? "Read Only"
                                                                                              : "Read/Write");
        put(text);

        text = textf("\nBackground Initialization      : %s", properties.noBgi ? "Disabled" : "Enabled");
        text += textf("\nPrimary RAID Level             : %d", parameters.prl);
        text += textf("\nRAID Level Qualifier           : %d", parameters.rlq);
        // The strip size is stored as a power of two in 512-byte blocks: 7 means 128 blocks and
        // prints as "7 (64K)". The remainder by 32 keeps the shift count below the width of int
        // whatever the record holds.
        text += textf("\nSecondary RAID Level           : %d", parameters.srl);
        text += textf("\nStrip Size per DDF            : %d (%dK)", parameters.stripSize,
                      (1 << (parameters.stripSize % 32)) / 2);
        text += textf("\n# of drivers per span          : %d", parameters.drivesPerSpan);
        text += textf("\n# of spans                     : %d", parameters.spanDepth);
        if (parameters.preservedCache)
            text += "\nPreserved Cache Data\t\t   : Yes";
        static const char* const kInit[] = {"No init in progress", "Quick init in progress",
                                            "Full init in progress"};
        // The value indexes the table only after the range test; a larger one is printed as a
        // number, so an unknown state still shows up in the report.
        text += "\nInit Progress State            : ";
        text += parameters.initState <= 2 ? kInit[parameters.initState]
                                          : textf("Unknown Init State : %d", parameters.initState);
        // Indexed by the state, so the texts must stay in the order of its values and reach up to
        // ZR_LD_STATE_OPTIMAL.
        static const char* const kStates[] = {"OFFLINE", "PARTIALLY DEGRADED", "DEGRADED", "OPTIMAL"};
        text += "\nState                          : ";
        text += parameters.state <= ZR_LD_STATE_OPTIMAL ? kStates[parameters.state]
                                                        : textf("Undefined; val = 0x%X\n", parameters.state);
        text += "\nConsistentcy                   : ";
        text += parameters.consistent == 0   ? "Not Consistent or Not Applicable"
                : parameters.consistent == 1 ? "Consistent"
                                             : textf("Unknown State : %d", parameters.consistent);
        put(text);

        // The reported depth was printed above as it came; only the loop is limited, to stay
        // within the spans array.
        uint32_t spans = std::min<uint32_t>(parameters.spanDepth, kMaxSpans);
        for (uint32_t k = 0; k < spans; ++k) {
            const ZR_SPAN& span = record.spans[k];
            put(textf("\nSpan# %d                        :", k) +
                textf("\n Start Block     : %lluMB", mb(span.startBlock)) +
                textf("\n # blocks        : %lluMB", mb(span.numBlocks)) +
                textf("\n Array Index     : %d", span.arrayRef));
        }
        put(textf("\n\nTotal size of the logical drive: %lluMB", mb(record.size)));
        const ZR_LD_PROGRESS& running = record.progress;
        if (running.active & 0x0F) {
            std::string progress = "Progress Information\n";
            // The position in the table is the bit number in active: entry 0 belongs to bit 0,
            // entry 3 to bit 3. Reordering the entries would put the wrong name on a running
            // operation.
            const struct {
                const char* name;
                uint16_t progress;
                uint16_t seconds;
            } operations[] = {{"Check Consistency", running.ccProgress, running.ccSeconds},
                              {"Background Initialization", running.bgiProgress, running.bgiSeconds},
                              {"Foreground Initialization", running.initProgress, running.initSeconds},
                              {"Reconstruction", running.reconProgress, running.reconSeconds}};
            for (unsigned k = 0; k < 4; ++k)
                if (running.active & (1u << k))
                    progress +=
                        textf("\t%s in progress : Progress = %d; Elapsed Secs = %d\n", operations[k].name,
                              progressPercent(operations[k].progress), operations[k].seconds);
            put(progress);
        }
        put(textf("\n%-30s: %d\n", "Logical Drive owner's Device ID", record.ownerDeviceId));
        // The drives come from the manager's model, found by the target id from the record. A
        // failure here ends the whole section, so later virtual drives are not printed.
        rc = PrintPdInLdInfo(controller, properties.ldRef.targetId);
        if (rc != 0)
            return rc;
        newline();
        newline();
    }
    return 0;
}

int SwAliLogCp::PrintLDDataReduSpaceInfo(const ZR_LD_INFO& info, uint16_t blockSize)
{
    debugLog(3, "Entering SwAliLogCp::PrintLDDataReduSpaceInfo ");
    uint64_t size = info.size;
    uint64_t spans = info.parameters.spanDepth;
    uint64_t perSpan = info.parameters.drivesPerSpan;
    uint64_t blocks = 0;
    // With prl 5, one span of four drives and 3000000 blocks, each drive holds 3000000 / 3 =
    // 1000000 blocks of data, and as much is redundant: 488 MB with 512-byte blocks. prl 6 divides
    // by the drives less two and doubles the result. Levels without a case report 0.
    switch (info.parameters.prl) {
    case 1:
    case 17:
        blocks = size * spans;
        break;
    case 5:
        // The test on the drive count prevents a division by zero with one drive and, as the
        // numbers are unsigned, a wrap to a huge divisor with none. The case for prl 6 needs more
        // than two drives for the same reason.
        blocks = perSpan > 1 ? size / (perSpan - 1) * spans : 0;
        break;
    case 6:
        blocks = perSpan > 2 ? size / (perSpan - 2) * spans * 2 : 0;
        break;
    default:
        break;
    }
    put(textf("\n%s %llu\n", "Total Redundant space(MB)       :",
              static_cast<unsigned long long>(blocksToMb(blocks, blockSize))));
    return 0;
}

// Walks from disk groups to arrays to their virtual disks and prints the drives of each array that
// holds the target id. A virtual drive that lies on several arrays thus gets one block for each. A
// target id found nowhere prints nothing and still returns 0.
int SwAliLogCp::PrintPdInLdInfo(CpController*, uint8_t targetId)
{
    debugLog(3, "Entering SwAliLogCp::PrintPdInLdInfo ");
    if (!manager || manager->initialize() != 0)
        return -1;
    ArrayList<DiskGroup*>* groups = nullptr;
    int rc = manager->getDiskGroupList(&groups);
    if (rc != 0 || !groups) {
        printMessage(kPrintGetDiskGroupListFailed);
        return rc != 0 ? rc : -1;
    }
    debugLog(4, "SwAliLogCp::PrintPdInLdInfo total DG's=%d", groups->getCount());
    for (uint16_t g = 0; g < groups->getCount(); ++g) {
        DiskGroup* group = groups->get(g);
        ArrayList<Array*>* arrays = nullptr;
        rc = group ? group->getArrayList(&arrays) : -1;
        if (rc != 0 || !arrays) {
            printMessage(kPrintGetFailed, "Array List");
            return rc != 0 ? rc : -1;
        }
        for (uint16_t a = 0; a < arrays->getCount(); ++a) {
            Array* array = arrays->get(a);
            if (!array) {
                printMessage(kPrintGetFailed, "Array");
                return -1;
            }
            ArrayList<VirtualDisk*>* vds = nullptr;
            rc = array->getVdList(&vds);
            if (rc != 0 || !vds) {
                printMessage(kPrintGetFailed, "VD");
                return rc != 0 ? rc : -1;
            }
            // The search ends at the first match, and an empty slot in the list is passed over.
            bool found = false;
            for (uint16_t v = 0; v < vds->getCount() && !found; ++v)
                found = vds->get(v) && targetIdOf(vds->get(v)) == targetId;
            if (!found)
                continue;
            ArrayList<PhysicalDevice*>* drives = nullptr;
            rc = array->getPdList(&drives);
            if (rc != 0 || !drives) {
                printMessage(kPrintGetFailed, "PD");
                return rc != 0 ? rc : -1;
            }
            // This count takes in missing drives and empty entries, which the id list below leaves
            // out, so it can be larger than the number of ids shown.
            put("Number of Physical Devices  : ");
            putNumber(drives->getCount());
            newline();
            std::vector<uint16_t> ids;
            for (uint16_t j = 0; j < drives->getCount(); ++j) {
                PhysicalDevice* pd = drives->get(j);
                uint8_t missing = 0;
                // A drive is dropped only when the query succeeds and says it is missing; if the
                // query itself fails, the drive stays in the list.
                if (!pd || (pd->isPdMissing(&missing) == 0 && missing == 1))
                    continue;
                uint16_t id = 0;
                pd->getDeviceId(&id);
                ids.push_back(id);
            }
            put(deviceIdLines(ids));
        }
    }
    return 0;
}

// Prints the log's sequence numbers, then reads the events in batches from the oldest to the
// newest and prints a line for each. A failed read ends the section with its code, after the
// events already printed.
int SwAliLogCp::PrintEventDetails(CpController*, uint8_t number)
{
    debugLog(3, "Entering SwAliLogCp::PrintEventDetails ");
    if (!manager || manager->initialize() != 0) {
        printMessage(kPrintRmInitFailed, number);
        return -1;
    }
    Adapter* adapter = nullptr;
    if (manager->getAdapter(&adapter) != 0 || !adapter) {
        printMessage(kPrintAdapterCommunicationFailed, number);
        return -1;
    }
    ZR_EVT_LOG_INFO* log = nullptr;
    int rc = adapter->getEventLogInfo(&log);
    if (rc != 0 || !log)
        return rc != 0 ? rc : -1;
    // Works on a copy, so the numbers that steer the loop do not depend on the adapter's record
    // staying unchanged during the reads.
    ZR_EVT_LOG_INFO info = *log;
    debugLog(4,
             "SwAliLogCp::PrintEventDetails eventLogPtr_->oldestSeqNum=0x%X, eventLogPtr_->newestSeqNum=0x%X",
             info.oldestSeqNum, info.newestSeqNum);
    put("                            NVRAM Event History");
    put("\n                           ===================");
    newline();
    newline();
    put("EVENT SEQUENCE INFORMATION");
    put("\n--------------------------");
    auto sequenceLine = [](const char* name, uint32_t value) {
        put(textf("\n%-40s : %lu", name, static_cast<unsigned long>(value)));
    };
    sequenceLine("Sequence # of newest event in the log", info.newestSeqNum);
    sequenceLine("Sequence # of oldest event in the log", info.oldestSeqNum);
    sequenceLine("Sequence # of last log clear", info.clearSeqNum);
    sequenceLine("Sequence # of last clean shutdown", info.shutdownSeqNum);
    sequenceLine("Sequence # of this session boot", info.bootSeqNum);
    newline();
    put("EVENT DETAILS");
    put("\n------------\n");

    // Places sequence numbers relative to this log's range, for the number of events to read and
    // for the end test in the loop.
    const EventSeqOrder order(info);
    uint32_t start = info.oldestSeqNum;
    // A log whose newest event comes before its oldest holds none.
    int64_t remaining = order.place(info.newestSeqNum) + 1;
    while (remaining > 0) {
        // A full batch or what is left: 600 events are read as 256, 256 and 88.
        uint32_t wanted =
            remaining <= int64_t{kEventsPerRead} ? static_cast<uint32_t>(remaining) : kEventsPerRead;
        auto size = static_cast<uint32_t>(eventListSize(wanted));
        // A new zeroed buffer for each batch, so a short answer cannot show events of the batch
        // before.
        std::vector<uint8_t> buffer;
        try {
            buffer.assign(size, 0);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        rc = adapter->getEventList(start, buffer.data(), size, kAllEvents);
        if (rc != 0)
            return rc;
        // The head and the first event: wanted is at least one.
        ZR_EVT_RECORD_LIST head;
        // The head record includes the first event, which is why the copy needs room for at least
        // one.
        std::memcpy(&head, buffer.data(), sizeof head);
        // No more events than the answer holds.
        uint32_t count = std::min(head.count, wanted);
        debugLog(4, "SwAliLogCp::PrintEventDetails numEvents=%d", count);
        // Lines are numbered on from the first event, while last keeps the number the latest
        // record itself carries, for the order test below. An answer without events skips the loop
        // and ends at the test for a short batch.
        uint32_t firstSequence = head.event[0].seqNum;
        uint32_t last = firstSequence;
        for (uint32_t p = 0; p < count; ++p) {
            ZR_EVT_RECORD event;
            std::memcpy(&event, buffer.data() + offsetof(ZR_EVT_RECORD_LIST, event) + p * sizeof event,
                        sizeof event);
            put(eventLine(firstSequence + p, event));
            last = event.seqNum;
        }
        // A batch that is not full is the last one. The order test and the step forward below are
        // therefore reached only after a full batch of 256.
        if (count < kEventsPerRead)
            break;
        // Sequence numbers only go up: an answer that ends before it began
        // is the end.
        if (order.precedes(last, firstSequence))
            break;
        // Both move by the number of events received, so the next read starts right after this
        // batch, on the assumption that sequence numbers have no gaps.
        remaining -= count;
        start += count;
    }
    return 0;
}
