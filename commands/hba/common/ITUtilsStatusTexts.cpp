// The texts of the HBA library's status codes, as HBA commands show them.
#include "commands/hba/common/ITUtils.h"

namespace {

// One row of the lookup table. The text points to a string literal, so rows own nothing and can be
// built at compile time.
struct StatusText {
    // The full status value, compared without masking. That is why a condition known under two
    // codes needs two rows: 0x00A5 and 0x40C2 both speak of a slot that cannot be altered, and
    // neither lookup would find the other's row.
    int code;
    const char* text;
};

// Some texts stand twice: for a small code, and with a closing full stop for
// the same condition as the firmware's IOC status plus 0x4000.
constexpr StatusText kTexts[] = {
    {0x0000, ""},
    {0x0003, "User specified size is greater than whole image size"},
    {0x000E, "Cannot allocate memory"},
    {0x000F, "Flash download already in progress"},
    {0x0010, "Flash operation failed; See event log for details"},
    {0x0011, "Image corrupted "},
    {0x0012, "Firmware Image download not complete"},
    {0x0013, "Firmware OPEN was not done"},
    {0x0014, "Flash not issued"},
    {0x0059, "To complete the requested operation, please reset the controller."},
    {0x0069, "Newly flashed FW does not support OFU. System reboot is required..."},
    {0x00A4, "Imported certificate chain failed firmware validation"},
    {0x00A5, "Contents of the specified slot cannot be altered"},
    {0x00A6, "Import initiated without export or another import in process"},
    {0x00A7, "Another export operation in process"},
    {0x00A8, "Config page read command failed."},
    {0x00A9, "Failed to authenticate due to invalid key pair or certificate"},
    {0x4002, "Controller is busy. Please retry after sometime"},
    {0x4008, "Invalid state."},
    {0x4080, "Import initiated without export or another import in process."},
    {0x4081, "Another export operation in process."},
    {0x40C0, "Imported certificate chain failed firmware validation."},
    {0x40C1, "Cannot seal the slot."},
    {0x40C2, "Contents of the specified slot cannot be altered."},
    {0x800A, "Invalid controller"},
    {0x800B, "Incorrect data pointer"},
    {0x800C, "Incorrect data size"},
    {0x800F, "The firmware flash image is invalid"},
    {0x8010, "Invalid Flash Image Signature"},
    {0x8011, "Invalid Flash Image Size"},
    {0x8012, "Invalid Flash Image FW Section"},
    {0x8013, "Invalid Flash Image BIOS Section"},
    {0x8014, "Invalid Flash Image Boot Block Section"},
    {0x8015, "Memory allocation failed"},
    {0x8017, "Command failed by OS"},
    {0x8044, "Unsupported flash type"},
    {0x8047, "Controller Slot mapping is changed. Firmware download is not allowed."},
    {0x8050, "Flash image contains invalid secure hash key."},
    {0x8109, "Invalid Flash Image Check Sum"},
    {0x810A, "Invalid Flash Image Product Id"},
    {0x810B, "Invalid Flash Image NVDATA"},
    {0x810C, "Invalid Flash Image BIOS Signature"},
    {0x810D, "Invalid Flash Image BIOS Check Sum"},
    {0x810E,
     "Invalid BIOS Flash Image. Possible reasons may be due to invalid PCI Device Id, PCI type or PCIR "
     "offset"},
    {0x8120, "Invalid buffer type"},
    {0x8121, "Invalid buffer parameter"},
    {0x8125, "Invalid trigger"},
    {0x8126, "Invalid number of trigger entries"},
    {0x8127, "Invalid signature"},
    {0x8135, "Controller is in invalid state. Please flash the firmware."},
    {0x8157, "Reset controller failed. Please restart the system."},
    {0x8160, "CRITICAL! Flash successful. Please power cycle the system for the changes to take effect"},
    {0x8162, "Diag buffer query failed"},
    {0x8163, "Diag buffer not registered"},
    {0x8164, "Diag buffer not released"},
    {0x8165, "Diag buffer release failed "},
    {0x8166, "Diag buffer additional query not available"},
    {0x8167, "Diag buffer post failed"},
    {0x8168, "Diag buffer access denied"},
    {0x8169, "Invalid trigger action"},
    {0x816A, "Invalid trigger ioctl"},
    {0x816B, "Invalid trigger function"},
    {0x816C, "Invalid trigger length"},
    {0x816D, "Invalid trigger entries"},
    {0x816E, "Invalid trigger sign"},
};

}  // namespace

// Gives the text for a library status as a string of the caller's own. Status 0 has a row with an
// empty text, so success yields an empty string and not the fallback; a caller can add the result
// to its output without testing for 0 first.
std::string ITUtils::retrieveHLErrorString(int status)
{
    // A plain scan from the top, so rows need no order to be found, but if a code were entered
    // twice the first row would win. For example, 0x8015 runs past the small codes and the 0x4000
    // group and returns "Memory allocation failed".
    for (const StatusText& row : kTexts)
        if (row.code == status)
            return row.text;
    // Reached for each status without a row, including negative ones such as the -1 that
    // it_request::send returns without a provider. A new library code therefore shows this text
    // until it gets a row of its own.
    return "Invalid data";
}
