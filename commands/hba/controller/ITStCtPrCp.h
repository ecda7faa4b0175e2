// /cx set <property> on an HBA: board assembly and tracer numbers, the SBR
// copy, the SAS address, the host trace buffer sizes, the PCIe reference
// clock and PERST, each a read-modify-write of a persistent configuration
// page's NVRAM copy that takes effect at the next reset, which a SAS address
// change makes at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "json/Json.h"

class KeyValueListHandle;

class ITStCtPrCp : public NXCliRootCp {
public:
    ~ITStCtPrCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // 0 when written; -1 for a failed read or write; what handleOuput gave
    // for a number too long.
    int SetManufacturingPage0(CpController* controller, CmdObject* cmd, uint32_t ctrlId);
    // 0 or the status; updated is 1 when the NVRAM copy was written, 0 when
    // the current and NVRAM copies already match.
    int SetSbr(CpController* controller, CmdObject* cmd, uint32_t ctrlId, int* updated);
    // 1 when the first count bytes of both copies are equal.
    static int ComparePageData(const uint8_t* first, const uint8_t* second, uint32_t count);

    // Decimal digits to a number, each character taken as a digit unchecked.
    static uint32_t StringToU32(const char* text);
    static uint64_t StringToU64(const char* text);

    // A VPD keyword-file reader over the text given to GetVPDString: the next
    // token (false at the end of the text), the separators and comments
    // before it, and the token's characters but its last into the image.
    bool GetVPDString(const char* text, uint32_t size);
    void ClearOutNonStrings(const char* text, uint32_t size);
    void CopyVPDString();

    const std::string& vpdToken() const { return token; }
    const uint8_t* vpdImage() const { return image; }
    uint32_t vpdImageLength() const { return imageLength; }

    // The PCIe control-flag field of a setting: bits 9-11 the reference
    // clock, 12-14 PERST.
    static uint16_t withPcieField(uint16_t flags, unsigned shift, uint16_t value);
    static uint16_t pcieField(uint16_t flags, unsigned shift);

    // A hexadecimal address text into two 32-bit halves: with up to 8
    // characters (a "0x" prefix counted) all digits form low and high stays
    // as it was; with 9 to 16 the first 8 digits form high and the digits
    // after them low, read as a number of their own. 0 for a missing text,
    // more than 16 characters or a character that is no digit.
    static int ConvertHex(const char* text, uint32_t* low, uint32_t* high);

    // How the PHYs of Manufacturing Page 5 get their addresses.
    struct AddressMethod {
        bool deviceName = false;
        bool byPort = false;
    };
    // Gives PHYs 0 to count - 1 of the page's entries (16 bytes each from
    // page offset 16, WWID then DeviceName) their addresses from the base
    // halves; ports holds each PHY's port number when byPort is set. PHYs
    // whose entry lies past size are left alone.
    static void programPhyAddresses(uint8_t* page, size_t size, uint32_t count, uint32_t high, uint32_t low,
                                    AddressMethod method, const uint8_t* ports);

    // The first failing host trace buffer check, or null: its row name and
    // message.
    struct HtbFailure {
        const char* row;
        const char* message;
    };
    static const HtbFailure* checkHtbSizes(int maximum, int minimum, int decrement);

protected:
    // Flags of the SAS address form.
    bool partialSasAddress = false;
    bool programDeviceName = false;
    bool portMethod = false;

private:
    enum class Pass { Next, End, Return };

    Pass setBoardNumber(CpController* controller, CmdObject* cmd, int* result);
    Pass setSbrBranch(CpController* controller, CmdObject* cmd, int* result);
    // The SAS address: the page written, then the controller reset.
    Pass setSasAddress(CpController* controller, CmdObject* cmd, int* result);
    // The address text: the high part when partialSasAddress is set, else the
    // full address.
    std::string getSASaddress(CmdObject* cmd);
    int SetManufacturingPage5(CpController* controller, CmdObject* cmd, uint32_t ctrlId);
    Pass setHtb(KeyValueListHandle& options, int* result);
    Pass setPcieSetting(KeyValueListHandle& options, int key, int* result);
    void addRow(json::Array& rows, int status, const std::string& property, const std::string& text);

    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    int failure = 0;
    std::string statusText;
    json::Array checkRows;

    // The VPD keyword-file reader's state.
    std::string token;
    uint8_t image[256] = {};
    uint32_t imageLength = 0;
    uint32_t position = 0;
};
