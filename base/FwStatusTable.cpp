/*
 * Turns a firmware status code into a text in one of two wordings. The default table is written
 * out in full, while the alternative one is built from it at compile time by replacing just the
 * texts that differ, so both hold the same codes in the same order. One linear search serves both
 * tables, and the lookup by pointer, the std::string form and the buffer form all go through it.
 * They differ in how they report a code without a text: null, an empty string, or a dash or an
 * untouched buffer. Nothing here changes at run time, so calls need no order and no lock.
 */
#include "base/FwStatusTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The records are not sorted throughout: 0xFF stands between 0x58 and 0x59. There are gaps too, as
// 0x5A is followed by 0x5F. A code can therefore be neither used as an index nor found by binary
// search. A new record may go anywhere as long as its code is not yet listed, because a lookup
// stops at the first match.
constexpr FwStatusRecord kDefaultTable[] = {
    {0x01, "command is not supported"},
    {0x02, "command invalid "},
    {0x03, "invalid arguments "},
    {0x04, "check the configuration and retry"},
    {0x05, "cannot be terminated "},
    {0x06, "pre boot application not found "},
    {0x07, "pre boot application in use"},
    {0x08, "pre boot application not initialized"},
    {0x09, "array index not valid"},
    {0x0A, "error adding physical disk"},
    {0x0B, "resources already in use"},
    {0x0C, "device does not exist"},
    {0x0D, "disk doesn't have enough capacity"},
    {0x0E, "not enough flash memory"},
    {0x0F, "Flash in use"},
    {0x10, "flash error"},
    {0x11, "image corrupted"},
    {0x12, "image received is incomplete"},
    {0x13, "command sequence incorrect or previous operation terminated"},
    {0x14, "flash operation not in progress"},
    {0x15, "controller cache could not be flushed"},
    {0x16, "Pre boot application not found"},
    {0x17, "consistency check/BGI is in progress"},
    {0x18, "initialization is in progress"},
    {0x19, "specified block is beyond the capacity"},
    {0x1A, "reached maximum supported virtual disks"},
    {0x1B, "the virtual disk not in optimal state"},
    {0x1C, "rebuild in progress"},
    {0x1D, "reconstruction in progress"},
    {0x1E, "operation not possible for current RAID level"},
    {0x1F, "cannot support additional hot spares"},
    {0x20, "Memory unavailable"},
    {0x21, "Manufacturing data write error"},
    {0x22, "hardware component not present"},
    {0x23, "object does not exist"},
    {0x24, "device not part of enclosure"},
    {0x25, "physical disk clear in progress"},
    {0x26, "physical disk does not have appropriate attributes"},
    {0x27, "Patrol Read operation is disabled"},
    {0x28, "specified position in disk group not valid"},
    {0x29, ""},
    {0x2A, ""},
    {0x2B, ""},
    {0x2C, ""},
    {0x2D, "device busy or unexpected error occurred"},
    {0x2E, "requested I/O operation failed"},
    {0x2F, "resource already in use"},
    {0x30, "controller shut down command not successful"},
    {0x31, "controller real time is not set"},
    {0x32, "device state doesn't support requested command"},
    {0x33, "virtual disk offline"},
    {0x34, ""},
    {0x35, ""},
    {0x36, ""},
    {0x37, "hardware error (I2C)"},
    {0x38, "hardware error (PCI)"},
    {0x39, "diagnostic test failed"},
    {0x3A, "controller firmware in boot message pending state"},
    {0x3B, "Incomplete foreign configuration"},
    {0x3C, ""},
    {0x3D, "command not supported"},
    {0x3E, "Consistency check disabled"},
    {0x3F, "copyback operation in progress"},
    {0x40, ""},
    {0x41, "Microcode update operation failed"},
    {0x42, "physical disk security feature not enabled"},
    {0x43, "controller already has a securitykey/passphrase"},
    {0x44, "The securitykey/passphrase backup not supported"},
    {0x45, "Verification of securitykey/passphrase backup not supported"},
    {0x46, "specified securitykey/passphrase is not valid"},
    {0x47, "re-key not allowed, device must secured first"},
    {0x48, "Securitykey/Passphrase is not valid, authentication failed"},
    {0x49, "Backup securitykey/passphrase from escrow cannot be used"},
    {0x4A, "passphrase must be backed-up"},
    {0x4B, "secure virtual disk present"},
    {0x4C, "secure virtual disk is not permitted"},
    {0x4D, "Cryptographic erase not allowed on this physical disk"},
    {0x4E, "The physical drive's security properties are not valid for the requested operation"},
    {0x4F, "virtual disk security type not supported"},
    {0x50, "FDE and non-FDE mix not allowed in disk group"},
    {0x51, "Cannot mix secure and non secured virtual disk in disk group"},
    {0x52, "The securitykey/passphrase is not allowed"},
    {0x53, ""},
    {0x54, "controller has data in cache for offline or missing virtual disks"},
    {0x55, "power state update operation in progress"},
    {0x56, "another power state update operation is in progress"},
    {0x57, "physical disks are not in the expected power state"},
    {0x58, "no physical disk(s) available to execute a patrol read operation"},
    {0xFF, "Invalid error status"},
    {0x59, "To complete the requested operation, please reset the controller"},
    {0x5A, "No EKM boot agent detected"},
    {0x5F, "Max configurable PDs is reached. This operation is not possible."},
    {0x60, "IO metrics are not being collected"},
    {0x61, "AEC capture need to be stopped before proceeding"},
    {0x62, "Unsupported level of protection information"},
    {0x63, "PDs in LD have incompatible EEDP types"},
    {0x64, "protection information is not enabled"},
    {0x65, "PDs in LD have different block sizes"},
    {0x66, "LD Cached data is present on a (this) SSCD"},
    {0x67, "Config sequence number mismatch"},
    {0x68, "Flash image is not supported"},
    {0x69, "Controller cannot be online-reset"},
    {0x6A, "Controller is booted to safe mode. Command is not supported in this mode"},
    {0x6B, "SSC memory is unvailable to complete the operation"},
    {0x6C, "Peer node is incompatible"},
    {0x6D, "A Dedicated Hot Spare can only be assigned to drive groups that possess a common VD."},
    {0x6E, "Signed component is not part of the image"},
    {0x6F, "Authentication failure of the signed firmware image"},
    {0x70, "FLASHing was ok, but FW restart is not required, as no change in FW."},
    {0x71, "FW is running in restricted mode"},
    {0x72, "Exceed number of entries"},
    {0x73, "Subsequent flush can't start because previous flush is active"},
    {0x74, "Status ok and reboot is required to take effect"},
    {0x75, "Operation can't perform due to background operation in progress"},
    {0x76, "Operation is not possible"},
    {0x77, "FW update is in progress on the peer node"},
    {0x78, "Hidden policy not set for all virtual disks in Drive Group containing this LD"},
    {0x79, " Indicates that there are one or more secure system drives in the system"},
    {0x7A, " Selected virtual disk is a boot device "},
    {0x7B, "Maximum transportable disk group count reached"},
    {0x7C, "DHSP is associated with more than one disk group"},
    {0x7D, "Operation not possible as the disk group or virtual drive is in transport ready state"},
    {0x7E, "IO request encountered a SCSI DATA UNDERRUN"},
    {0x7F, "FW Flash not allowed in the current mode"},
    {0x80, "Operation not possible as the device is in transport ready state"},
    {0x81, "Operation not possible as the disk group or virtual drive is in transport ready state"},
    {0x82, "Operation not possible as the disk group or virtual drive is not in transport ready state"},
    {0x83, "Operation not possible since the PD in removal ready state"},
    {0x84, "Status ok but host reboot is required for changes to take effect"},
    {0x85, "Microcode update is pending on the device"},
    {0x86, "Microcode update is in progress on the device"},
    {0x87, "Mismatch between the drive type and the erase option"},
    {0x88, "Operation not allowed, Auto Configurations exists. "},
    {0x89, "Operation not allowed, Secure devices exists "},
    {0x8A, "Operation not possible because host FRU data is invalid"},
    {0x8B, "Operation not possible because controller FRU data is invalid"},
    {0x8C, "Requested image not found"},
    {0x8D, "Error reported with NVCache"},
    {0x8E, "Requested LD size is less than minimum virtual disk size"},
    {0x8F, "Requested drive count is invalid for this raid level"},
    {0x90, "OEM specific backplane authentication failure"},
    {0x91, "OEM specific backplane not found"},
    {0x92,
     "Flashing image is not possible because downloaded and running firmware on the controller are same"},
    {0x93, "Unmap is not supported on the device or controller"},
    {0x94, "Device does not support the specified sanitize type"},
    {0x95, "There is no valid snap dump available"},
    {0x96, "Snapdump feature is not enabled"},
    {0x97, "Virtual disk/device does not support the requested policy"},
    {0x98, "Requested operation cannot be performed because of existing configuration"},
    {0x99, "Status ok but shutdown is required for the changes to take effect"},
    {0x9A, "Drive cannot participate in RAID Configuration"},
    {0x9B, "Secure boot needs another key slot and the efuse is full"},
    {0x9C, "Clear snapdump is required before proceeding"},
    {0x9D, "Operation not possible since one or more non unmap drives are used"},
    {0x9E, "Flashing this firmware image will disable firmware device re-ordering"},
    {0x9F, "New firmware download is not allowed due to a Secure Boot pending key change"},
    {0xA0, "Requested DPM format is not supported"},
    {0xA1, "NVMe repair failed"},
    {0xA2, "NVMe repair is in progress"},
    {0xA3, "NVMe repair is not in progress"},
    {0xA4, "Imported certificate chain failed firmware validation"},
    {0xA5, "Contents of the specified slot cannot be altered"},
    {0xA6, "Import initiated without export or another import in process"},
    {0xA7, "Another export operation in process"},
    {0xA8, "Config page read command failed."},
    {0xA9, "Failed to authenticate due to invalid key pair or certificate"},
    {0xAA, "Certificate page read succeeded but this page not yet present in MPB"},
    {0xAB, "Lock key passphrase is incorrect, user may retry"},
    {0xAC, "Lock key passphrase try count exceeded, requires reboot"},
    {0xAD, "Requested operation is not possible because of an active Reconstruction"},
    {0xAE, "Requested operation is not possible as FW activation is pending"},
};

// The records whose alternative wording differs.
constexpr FwStatusRecord kAltTexts[] = {
    {0x09, "span index not valid"},
    {0x0A, "error adding physical drive"},
    {0x0D, "drive doesn't have enough capacity"},
    {0x15, "adapter cache could not be flushed"},
    {0x1A, "reached maximum supported Logical drives"},
    {0x1B, "the Logical drive not in optimal state"},
    {0x1D, "Transformation in progress"},
    {0x1F, "cannot support additional spares"},
    {0x24, "device not part of Box"},
    {0x25, "physical drive clear in progress"},
    {0x26, "physical drive does not have appropriate attributes"},
    {0x28, "specified position in Array not valid "},
    {0x30, "adapter shut down command not successful"},
    {0x31, "adapter real time is not set"},
    {0x33, "Logical drive offline"},
    {0x3A, "adapter firmware in boot message pending state"},
    {0x42, "physical drive security feature not enabled"},
    {0x43, "adapter already has a passphrase"},
    {0x44, "The passphrase backup not supported"},
    {0x45, "Verification of passphrase backup not supported"},
    {0x46, "specified passphrase is not valid"},
    {0x48, "Passphrase is not valid, authentication failed"},
    {0x49, "backup passphrase from escrow cannot be used"},
    {0x4B, "secure Logical drive present"},
    {0x4C, "secure Logical drive is not permitted"},
    {0x4D, "Instant secure erase not allowed on this physical drive"},
    {0x4E, "Security properties of drive not valid"},
    {0x4F, "Logical drive security type not supported"},
    {0x50, "FDE and non-FDE mix not allowed in drive Array"},
    {0x51, "Cannot mix secure and non secured Logical drive in Array"},
    {0x52, "The passphrase is not allowed"},
    {0x54, "adapter has data in cache for offline or missing Logical drives"},
    {0x57, "physical drives are not in the expected power state"},
    {0x58, "no physical drive(s) available to execute a patrol read operation"},
    {0x59, "To complete the requested operation, please reset the adapter"},
    {0x62, "Unsupported level of Integrity information"},
    {0x64, "Integrity information is not enabled"},
    {0x69, "adapter cannot be online-reset"},
    {0x6A, "adapter is booted to safe mode. Command is not supported in this mode"},
    {0x6D, "A Dedicated Hot Spare can only be assigned to Array that possess a common VD."},
    {0x78, "Hidden policy not set for all Logical drives in Array containing this LD"},
    {0x7A, " Selected Logical drive is a boot device "},
    {0x7B, "Maximum transportable Array count reached"},
    {0x7C, "DHSP is associated with more than one Array"},
    {0x7D, "Operation not possible as the Array or Logical drive is in transport ready state"},
    {0x81, "Operation not possible as the Array or Logical drive is in transport ready state"},
    {0x82, "Operation not possible as the Array or Logical drive is not in transport ready state"},
    {0x8B, "Operation not possible because adapter FRU data is invalid"},
    {0x8E, "Requested LD size is less than MINIMUM SIZE LIMIT"},
    {0x90, "OEM specific backplane authentication failure \n"},
    {0x92, "Flashing image is not possible because downloaded and running firmware on the adapter are same"},
    {0x93, "Unmap is not supported on the device or adapter"},
    {0x97, "Logical drive/device does not support the requested policy"},
};

// Taken from the array, so that adding a record also resizes the alternative table and changes
// both reported counts without a second edit.
constexpr std::size_t kRecords = std::size(kDefaultTable);

// Being constexpr, this can run inside the static_assert below. It compares the code with the
// default records one by one, since their order allows no shortcut.
constexpr bool hasRecord(int32_t code)
{
    for (const FwStatusRecord& r : kDefaultTable)
        if (r.code == code)
            return true;
    // Reached only when no record matched, as for 0x5B, which lies in the gap between 0x5A and
    // 0x5F.
    return false;
}

// Guards the merge that builds the alternative table. The merge walks the default codes, so an
// alternative text for a code absent there would be dropped without a sign.
constexpr bool everyAltTextHasARecord()
{
    // One code without a default record settles the answer. An entry for 0x5B in kAltTexts would
    // end the loop with false, whatever the other entries hold.
    for (const FwStatusRecord& r : kAltTexts)
        if (!hasRecord(r.code))
            return false;
    return true;
}
// Stops the build when an alternative text has no default record. Add the code to kDefaultTable
// first, then its other wording to kAltTexts.
static_assert(everyAltTextHasARecord());

// Same codes in the same order as the default table.
constexpr std::array<FwStatusRecord, kRecords> kAltTable = [] {
    // The braces start each slot as code 0 with a null text. The loop below then overwrites all
    // kRecords slots, so no null text is left in the finished table.
    std::array<FwStatusRecord, kRecords> t{};
    // Each default record is copied first and then reworded if kAltTexts has its code. For 0x09
    // "array index not valid" becomes "span index not valid", while 0x0B has no entry there and
    // keeps "resources already in use". The inner loop does not stop at a match, so if a code were
    // listed twice in kAltTexts the later text would win.
    for (std::size_t i = 0; i < kRecords; ++i) {
        // Copying the whole record sets the code that the inner loop compares with, and leaves the
        // default wording as the fallback. Only the pointer to the text is copied, so both tables
        // share the unchanged literals.
        t[i] = kDefaultTable[i];
        for (const FwStatusRecord& alt : kAltTexts)
            if (alt.code == t[i].code)
                t[i].text = alt.text;
    }
    // The result is a compile-time constant, so the table is complete before any code runs and can
    // be read even while other static objects are being constructed.
    return t;
}();

// Returns a pointer into the given table, or null. The count must be that of the same table, as it
// is the only bound on the scan.
const FwStatusRecord* find(const FwStatusRecord* table, std::size_t count, int code)
{
    // Codes such as 0, -1 and 255 are turned away before the scan, whatever records the table
    // holds. The smallest code accepted is 1 and the largest 254.
    if (code < 1 || code > 254)
        return nullptr;
    // The first match wins, so a second record with the same code would never be returned. The
    // order of the records matters for nothing else.
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].code == code)
            return &table[i];
    // The code is in range but has no record. Callers must keep this case apart from a code that
    // was found, because there is no record to read a text from.
    return nullptr;
}

}  // namespace

// Counts records, not codes: with the gaps in the numbering, the highest code cannot be derived
// from it, nor is it a bound for valid codes.
std::size_t getMfiStatusTableSize() { return kRecords; }

// Equal to the default table's count, because the array is declared with kRecords elements.
std::size_t getMfiStatusTableSize2() { return kAltTable.size(); }

// The text returned is a string literal that lives as long as the program. The caller neither
// frees nor changes it, and may keep the pointer across later calls.
const char* findFwStatusText(int code, bool alt)
{
    // Table and count are chosen together. For 0x33 the default side gives "virtual disk offline"
    // and the alternative side "Logical drive offline".
    const FwStatusRecord* r = alt ? find(kAltTable.data(), getMfiStatusTableSize2(), code)
                                  : find(kDefaultTable, getMfiStatusTableSize(), code);
    // find() gives null both for a code out of range and for one without a record, so the record
    // may be read only after this test.
    return r ? r->text : nullptr;
}

// The caller gets its own copy of the text. A missing record and a code out of range look the same
// here; a caller that must recognise a missing text has to use findFwStatusText() and test for
// null.
std::string getfwerrordescription(int error, bool alt)
{
    const char* text = findFwStatusText(error, alt);
    // A std::string must not be built from a null pointer, so a failed lookup is replaced before
    // the conversion.
    return text ? text : "";
}

// Unlike the other two lookups, this one tells a code out of range from a code without a record.
// Since the second case writes nothing, a caller should put a terminated string into the buffer
// beforehand if it reads it afterwards.
void getFWErrorMsg(int statCode, char* buffer, std::size_t size, bool alt)
{
    // A size of 0 must stop here: size - 1 below is unsigned and would wrap to the largest value,
    // which would remove the limit on the copy.
    if (!buffer || size == 0)
        return;
    // The range is tested here as well as in find(), whose null would not show which case applied.
    // So 0 and 255 give "-", 0x0F gives "Flash in use", and 0x5B gives null and leaves through the
    // next test.
    const char* text = statCode < 1 || statCode > 254 ? "-" : findFwStatusText(statCode, alt);
    if (!text)
        return;
    // One byte is kept back for the terminator, and a longer text is cut without notice. With size
    // 6, "Flash in use" has 12 characters, n is 5 and the buffer receives "Flash". With size 1, n
    // is 0 and only the terminator is written.
    std::size_t n = std::min(std::strlen(text), size - 1);
    // Copies n bytes without a terminator, which a shortened text would not supply anyway. The
    // source is a literal, so it cannot overlap the caller's writable buffer.
    std::memcpy(buffer, text, n);
    // n is at most size - 1, so this write stays inside the buffer even when the text was cut.
    buffer[n] = '\0';
}
