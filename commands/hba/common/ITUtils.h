// The request layer of the HBA commands: one static operation per library
// request, configuration page or text, through which every HBA command
// reaches the HBA library. Each takes the controller kind and the library's
// controller id, sends its requests through the HBA data provider and
// returns the library's status unchanged, or -1 for what the layer finds
// itself (no data provider among them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ArrayList.h"
#include "base/DebugLog.h"
#include "json/Json.h"
#include "mfi/ExtEnclList.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/MpiPages.h"

class Controller;
class ControllerId;
struct ZR_CTRL_PSEC_CSR_REQ_RES;
struct ZR_CTRL_PSEC_CER_CHAIN_REQ;
struct ZR_CTRL_PSEC_SLOT_MGMT_REQ;
struct ZR_EVT_LOG_INFO;
struct ZR_EVT_RECORD;

// The text fields of standard INQUIRY data, each at most 20 characters;
// handed over zeroed, which supplies the terminators.
struct InquiryStrings {
    char vendor[20];
    char product[20];
    char revision[20];
    char vendorSpecific[20];
    uint8_t reserved[10];
};
static_assert(sizeof(InquiryStrings) == 90);

class ITUtils {
public:
    ITUtils() = delete;

    // Sizes of the records the layer hands over.
    static constexpr uint32_t kCtrlInfoSize = 2488;
    static constexpr uint32_t kCtrlPropSize = 64;
    static constexpr uint32_t kPdListSize = 6152;
    static constexpr uint32_t kPdListEntries = 256;
    static constexpr uint32_t kPdInfoSize = 512;
    static constexpr uint32_t kEnclListSize = 4616;
    static constexpr uint32_t kPciInfoSize = 112;
    static constexpr uint32_t kMfgPage0Size = 76;
    static constexpr uint32_t kMfgPage5Size = sizeof(MpiManufacturingPage5);
    static constexpr uint32_t kPcieIoUnitPage1Size = 32;
    static constexpr uint32_t kConnectorTableSize = sizeof(ZR_SAS_CONNECTORS);
    static constexpr uint32_t kPhyTableSize = sizeof(ZR_SAS_PHY_CONNECTIONS);
    static constexpr uint32_t kLaneTableSize = sizeof(ZR_PCIE_LANE_CONNECTIONS);
    static constexpr uint32_t kNvmeIdentifySize = 4096;
    static constexpr uint32_t kAtaStringsSize = 68;
    static constexpr uint32_t kSecurityPage0Size = 4264;
    static constexpr uint32_t kBiosPage2Size = 120;
    // The count, a reserved word and 32 event records.
    static constexpr uint32_t kEventListSize = 8200;

    // The kind (the family's low byte) and the library's id of an HBA;
    // false for a controller the HBA library does not know.
    static bool getKindAndCtrlId(Controller* controller, uint8_t* kind, uint32_t* ctrlId);
    // The same, false also when the kind has no HBA data provider, which a
    // processor reports before any request.
    static bool providerFor(Controller* controller, uint8_t* kind, uint32_t* ctrlId);

    // Request layer.
    static int getHlCtrlInfo(uint8_t kind, uint32_t ctrlId, void* out);
    // Answered from the last controller's successful read, for the process.
    static int getHlCtrlProp(uint8_t kind, uint32_t ctrlId, void* out);
    // The kept properties, gone as in a fresh process.
    static void forgetCtrlPropForTests();
    static int GetPdList(uint8_t kind, uint32_t ctrlId, void* out);
    static int getPdInfo(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, _ZR_PD_INFO* out, bool fresh);
    static int FirePDInfo(uint8_t kind, _ZR_PD_INFO* out, uint16_t deviceId, uint32_t ctrlId);
    static int GetEnclListFunc(uint8_t kind, void* out, uint32_t ctrlId);
    // *out receives a list of new[] bytes that the caller releases with delete[].
    static int GetEnclListFuncExt(uint8_t kind, uint8_t** out, uint32_t ctrlId);
    static int getEnclPdCount(uint8_t kind, uint32_t ctrlId, uint16_t enclDeviceId, uint64_t* counter);
    // When the HBA's device table had to leave devices out, the number of
    // devices the HBA has: the drive list's size counts them all, its count
    // only those it holds. 0 for a whole list.
    static uint32_t reportedIfCut(const uint8_t* list);
    // The same of a drive list read for it; 0 when it cannot be read.
    static uint32_t reportedIfCut(uint8_t kind, uint32_t ctrlId);
    // The description of an answer that a cut list left incomplete.
    static std::string incompleteListText(uint32_t reported);
    static int getCtrlPciIds(uint8_t kind, uint32_t ctrlId, void* out);
    static int hlResetCtrl(uint8_t kind, uint32_t ctrlId);
    static int issueRTTDumpRequest(uint8_t kind, uint32_t ctrlId, uint8_t parameter, uint8_t** buffer,
                                   uint32_t size);
    static int SendScsiPassThrough(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, uint8_t* data,
                                   uint32_t length, const uint8_t* cdb, uint8_t cdbLength, uint8_t flag,
                                   uint8_t direction);
    // Stores the status and its description in the processor.
    template <typename Processor>
    static int SetErrorResponse(Processor* processor, int status);
    static std::string errorResponseText(int status);
    static uint8_t hexCharValue(char c, int n);

    // The drive-information cache: every command processor's construction
    // installs an empty one; getPdInfo appends, oldest first.
    static void resetPdInfoCache();
    static ArrayList<_ZR_PD_INFO>* pdInfoCache();
    // Answers that hold for one command processor's work, forgotten at every
    // processor's construction with the drive-information cache: the
    // controller information that each drive's report reads, the enclosure
    // lists and the connector, PHY and lane tables. A report of many drives
    // then asks the HBA once.
    static void resetCommandCaches();
    // getHlCtrlInfo, answered from this processor's first successful read of
    // the controller; a failed read is not kept.
    static int commandCtrlInfo(uint8_t kind, uint32_t ctrlId, void* out);

    // Configuration pages.
    // *page receives size new[] bytes that the caller releases with delete[].
    static int GetConfigPageByPagenum(uint8_t kind, uint32_t ctrlId, uint8_t pageType, uint8_t extPageType,
                                      uint8_t pageNumber, uint8_t** page, uint16_t* size, uint32_t address);
    static int GetManufacturingPage0(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static int GetManufacturingPage5(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    // Copies the first size bytes of the page (32 by default); the bytes the
    // page does not hold stay as the caller had them.
    static int GetSasIoUnit1(uint8_t kind, uint32_t ctrlId, uint8_t* out, uint32_t size = 32);
    // *page receives new[] bytes, 4 x the extended length, that the caller releases.
    static int GetSasIoUnitPage0(Controller* controller, uint8_t** page);
    static int GetPcieIoUnitPage0(Controller* controller, uint8_t** page);
    // The same through a command-side controller.
    template <typename CpCtrl>
    requires requires(CpCtrl* c) { c->getController(); }
    static int GetSasIoUnitPage0(CpCtrl* controller, uint8_t** page)
    {
        return GetSasIoUnitPage0(controller->getController(), page);
    }
    template <typename CpCtrl>
    requires requires(CpCtrl* c) { c->getController(); }
    static int GetPcieIoUnitPage0(CpCtrl* controller, uint8_t** page)
    {
        return GetPcieIoUnitPage0(controller->getController(), page);
    }
    // The copy of a persistent page that a read takes: the one the
    // controller runs with until its next reset, or the NVRAM one that the
    // reset brings into force. A setting that rewrites the NVRAM copy builds
    // on that copy, so settings made one after another all last.
    enum class PageCopy : uint8_t { Current, Nvram };
    // *page receives 32 or more new[] bytes, also after a failed read.
    static int getPcieIoUnitPage1(uint8_t kind, uint32_t ctrlId, uint8_t** page,
                                  PageCopy copy = PageCopy::Current);
    // Writes the caller's 32 bytes over the page's NVRAM copy.
    static int setPcieIoUnitPage1(uint8_t kind, uint32_t ctrlId, uint8_t** page);
    static int getHTBInfo(uint8_t kind, uint32_t ctrlId, uint32_t* maxSize, uint32_t* minSize,
                          uint32_t* decSize);
    static int setHTBInfo(uint8_t kind, uint32_t ctrlId, uint32_t maxSize, uint32_t minSize,
                          uint32_t decSize);
    static int printEthernetInfo(const uint8_t* page);
    // The first 120 bytes of BIOS page 2's current copy, header included.
    static int getBiosPage2(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    // The 24 bytes of IOC page 8's current copy, header included.
    static int getIocPage8(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static constexpr uint32_t kIocPage8Size = 24;

    // Platform security.
    static int isPlatformSecSupported(uint8_t kind, uint32_t ctrlId);
    static int getSecureBootDetails(uint8_t kind, uint32_t ctrlId, json::Object& section);
    static int getPlatformSecurityDetails(uint8_t kind, uint32_t ctrlId, json::Object& section);
    static int GetMfgExtPage49(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static int GetMfgExtPage50(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static int GetMfgExtPage51(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static int GetMfgExtPage52(uint8_t kind, uint32_t ctrlId, uint8_t* out);
    static int getSecurityPage0(uint8_t kind, uint32_t ctrlId, uint8_t slotGroup, uint8_t slot, uint8_t* out);
    static int exportCSR(uint8_t kind, uint32_t ctrlId, ZR_CTRL_PSEC_CSR_REQ_RES* record);
    static int importCSR(uint8_t kind, uint32_t ctrlId, ZR_CTRL_PSEC_CER_CHAIN_REQ* record);
    static int setInvalidateSlot(uint8_t kind, uint32_t ctrlId, ZR_CTRL_PSEC_SLOT_MGMT_REQ record);
    static void getTpmAsymAlgoStr(uint32_t mask, std::string& text);
    static void getTpmHashAlgoStr(uint32_t mask, std::string& text);
    static void getTpmMeasAlgoStr(uint32_t mask, std::string& text);

    // Status texts of the HBA library's codes.
    static std::string retrieveHLErrorString(int status);

    // The drive table row and the text utilities.
    static int hlGetPdInfo(uint8_t kind, uint32_t ctrlId, uint16_t deviceId, json::Object& row,
                           bool* isEnclosure, uint64_t* enclosureLogicalId);
    static bool hexStrToU64(const char* text, uint32_t* low, uint32_t* high);
    static int GetInquiryData(const _ZR_PD_INFO& drive, InquiryStrings* out);
    static void trimTrailingSpaces(std::string& text);
    static bool isAlphaNumeric(char c);
    static bool isAlphaNumericString(const char* text);
    static int getMfgPage5PhyCount(const ControllerId* id, uint8_t* count);

    // The detailed report of one drive into out: its table row, the legend
    // and its sections, or a tape's object. 0 also when the device adds
    // nothing (an enclosure, another device type); else the status of the
    // controller information, drive information or enclosure list, and out
    // is left as it was.
    static int hlPdInfoDetail(Controller* controller, json::Object& out, uint16_t deviceId);

    // Connector names.
    // *table receives new[] bytes of the table's size that the caller releases.
    static int getConnectors(uint8_t kind, uint32_t ctrlId, uint8_t** table);
    static int getSASPhyConnections(uint8_t kind, uint32_t ctrlId, uint8_t** table);
    static int getPCIELaneConnections(uint8_t kind, uint32_t ctrlId, uint8_t** table);
    static int getConnectorCount(uint8_t kind, uint32_t ctrlId, uint32_t* count);
    static int getConnectorNameStr(uint8_t kind, uint32_t ctrlId, uint8_t index, std::string* name);
    static int getNVMeMaxWidth(uint8_t code);
    static int splitConnectorName(const char* name, int* first, int* second);
    // out holds at least outSize bytes; the result is cut to fit.
    static int sortConnectorName(const char* name1, const char* name2, char* out, size_t outSize);
    static int getConnectorName(uint8_t kind, uint32_t ctrlId, uint8_t port, char* out, size_t outSize,
                                uint8_t noWidth, const uint8_t* ctrlInfo, const _ZR_PD_INFO& drive);
    static int getPDConnectorName(Controller* controller, char* out, size_t outSize, const uint8_t* ctrlInfo,
                                  const _ZR_PD_INFO& drive);

    // Drive identity.
    static int readInquiryData(int kind, int ctrlId, int intf, uint16_t deviceId, uint8_t* out, uint8_t lun);
    static int getAtaIdentifyStrings(int kind, int ctrlId, int intf, uint16_t deviceId, uint8_t* out);
    static int getVPDPage83(Controller* controller, uint16_t deviceId, uint8_t* out, uint8_t lun);
    // out holds at least 512 bytes, zeroed by the caller.
    static int getWWN(Controller* controller, char* out, uint8_t lun, _ZR_PD_INFO drive);
    static int getNVMEIdentify(int kind, int ctrlId, uint16_t deviceId, uint8_t* out);
    static int GetPDLunInfo(int kind, int ctrlId, int intf, uint16_t deviceId, uint8_t* lun);

    // The event log and the event counters.
    static int GetEventSequenceInfo(uint8_t kind, uint32_t ctrlId, ZR_EVT_LOG_INFO* info);
    // buffer holds dataSize bytes, its first word the number of records asked for.
    static int GetEvents(uint8_t kind, uint32_t ctrlId, uint8_t* buffer, uint32_t dataSize,
                         uint32_t startSeqNum);
    static int hlCtrlDeleteEvents(uint8_t kind, uint32_t ctrlId);
    // operation 4 the SAS event counters, 5 the PCIe ones.
    static int hlCtrlDeleteEventCounters(Controller* controller, uint8_t operation, uint8_t phy);
    template <typename CpCtrl>
    requires requires(CpCtrl* c) { c->getController(); }
    static int hlCtrlDeleteEventCounters(CpCtrl* controller, uint8_t operation, uint8_t phy)
    {
        return hlCtrlDeleteEventCounters(controller->getController(), operation, phy);
    }
    // Prints the whole log, oldest first; the first failing status or 0.
    static int displayCtrlEvents(uint8_t kind, uint32_t ctrlId);
    static void printEventDetail(const ZR_EVT_RECORD& event);
    // The daylight-saving shift of the local zone, in seconds.
    static int32_t getDstOffset();

    // Legends under the HBA tables.
    static std::string getPdLegend();
    static std::string getPhyLegend();
    static std::string getLaneLegend();

    // Enclosures.
    // *list receives count + 1 entries of new[] that the caller releases with delete[].
    static int GetCLIEnclListFunc(uint8_t kind, uint32_t ctrlId, ExtEnclEntry** list, uint32_t* count,
                                  uint8_t removePartner);
    static int getExpanderPsocVersion(uint32_t ctrlId, uint8_t kind, uint16_t deviceId, uint8_t* out);
    static int getEnclSerialNum(uint32_t ctrlId, uint8_t kind, uint16_t deviceId, uint8_t* out);
};

// The IO unit pages 250 of the event counters, header included: 72 bytes of
// the SAS IO unit's, 64 of the PCIe IO unit's.
int GetConfigSasIoUnitPage250(uint8_t kind, uint32_t ctrlId, uint8_t* out);
int GetConfigPcieIoUnitPage250(uint8_t kind, uint32_t ctrlId, uint8_t* out);

template <typename Processor>
int ITUtils::SetErrorResponse(Processor* processor, int status)
{
    debugLog(3, "Entering ITUtils::SetErrorResponse");
    processor->setStatusText(status, errorResponseText(status));
    debugLog(3, "Exiting ITUtils::SetErrorResponse");
    return status;
}
