// The enclosure display of a RAID controller: the enclosure table, an
// enclosure's detail, its SES element status (basic and extended) and the
// PHY error counters of the expanders that carry it, with the SAS topology
// walk that finds those expanders and the connector texts of the rows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "records/BigEndian.h"
#include "records/mfi/ZrSes.h"

class Adapter;
class PhysicalDevice;
struct ExtEnclEntry;
struct ZR_SAS_PHY_CONNECTIONS;
struct _ZR_PD_INFO;

// The identification texts of an enclosure, each NUL-terminated at its place.
struct EnclInquiryText {
    char vendor[20];
    char product[20];
    char revision[20];
    char vendorSpecific[30];
};
static_assert(sizeof(EnclInquiryText) == 90);

// One expander found by the walk that carries an enclosure's SES device.
struct EnclExpanderMapEntry {
    uint64_t sasAddress;
    uint64_t logicalId;
    uint16_t enclId;
    uint16_t NumPhys;
    uint16_t port;
    uint8_t ZoningEnabled;
};

class ShowEncInfoCp : public NXCliRootCp {
public:
    static constexpr int kRowAdded = -2;
    // Limits of the walk; a larger topology is cut there with a debug line.
    static constexpr size_t kMaxExpanders = 128;
    static constexpr size_t kMaxExpanderPhys = 128;
    static constexpr size_t kMaxControllerPhys = 24;
    static constexpr uint8_t kNoPort = 255;

    ShowEncInfoCp();
    ~ShowEncInfoCp() override;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // SES pages and their summaries.
    int GetEnclosurePages(uint8_t ctrl, uint16_t enclId, uint8_t pageCode, uint16_t length,
                          uint8_t* destination, CpController* controller);
    int FireEnclConfig(uint8_t ctrl, uint16_t enclId, SesConfigCopy* config, CpController* controller);
    static uint16_t SESEnclGetElemOffset(const SesConfigCopy* config, uint8_t elementType, uint8_t index);
    int GetEnclStatusFunc(uint8_t ctrl, uint16_t enclId, uint32_t size, uint8_t* buffer,
                          CpController* controller);
    int GetEnclStatusExFunc(uint8_t ctrl, uint16_t enclId, uint32_t size, uint8_t* buffer,
                            CpController* controller);
    static int FillEnclStatus(const SesConfigCopy* config, uint8_t* summary, const uint8_t* page);
    int FillEnclStatusEx(const SesConfigCopy* config, uint8_t* summary, const uint8_t* page);
    // The printers read only what a summary of size bytes holds.
    static int PrintEnclStatus(const uint8_t* summary, json::Object& document, uint32_t size);
    static int PrintEnclStatusEx(const uint8_t* summary, json::Object& document, uint32_t size);
    static void PrintEnclEleStatus(uint32_t code, json::Object& element);

    // Enclosure rows, detail and legends.
    int getListOfEncls(CpController* controller, json::Array* rows);
    int getEnclArrData(ExtEnclEntry* entry, json::Array* rows, RaidManager* manager,
                       CpController* controller);
    int getEnclObjData(ExtEnclEntry* entry, json::Object* detail, RaidManager* manager,
                       CpController* controller);
    static int getInquiryData(const _ZR_PD_INFO* info, EnclInquiryText* text);
    static void trimInquiryText(char* text);
    static void getPhyErrCntRow(uint16_t enclId, int phy, uint32_t invalidDword, uint32_t disparity,
                                uint32_t lossOfSync, uint32_t resetProblem, json::Object* row);
    // The PSoC version text of a 16-byte answer; empty when it carries none.
    static std::string psocVersionText(const uint8_t* answer);
    static std::string getLegend();
    static std::string getPhyErrLegend();
    static std::string getStatusLegend();

    // Connector texts.
    void getEnclConnectorText(uint16_t deviceId, uint8_t subType, uint16_t partner, std::string& out,
                              RaidManager* manager);
    void getConnectorname(uint16_t deviceId, uint8_t subType, std::string& out, RaidManager* manager);
    void getConnameAndPhyInfo(uint8_t port, uint8_t subType, std::string& out, RaidManager* manager);
    static int joinConnectorNames(const std::string& first, const std::string& second, std::string& out);
    static int parseConnectorNumbers(const char* text, int* first, int* second);
    bool isEnclDeviceInMultiPath(uint16_t deviceId, RaidManager* manager);

    // The SAS topology walk.
    int getTopology(CpController* controller);
    int fetchPdList(CpController* controller);
    int GetExpanderNumPhy(CpController* controller, uint64_t sasAddress, std::vector<uint8_t>* response,
                          uint64_t* logicalId);
    int getEnclosurePortName(uint8_t ctrl, uint16_t enclId, std::string& out, CpController* controller);
    // The ports an enclosure's connection names at most.
    static constexpr size_t kEnclosurePorts = 4;
    static int populatePortNumber(uint64_t sasAddress, uint8_t ports[kEnclosurePorts],
                                  ZR_SAS_PHY_CONNECTIONS record);
    static uint8_t mapDeviceType(uint8_t attachedType);
    static uint64_t reverseBytes(const Be64& field);

    const std::vector<EnclExpanderMapEntry>& expanderMap() const { return eMapPtr; }
    uint32_t loopCount() const { return SASLoopCount; }
    // The DISCOVER requests of the last walk, in order: SAS address and PHY.
    const std::vector<std::pair<uint64_t, uint8_t>>& discoverTrace() const { return discovered; }
    // The end devices the last walk found, a device of several paths once.
    size_t endDeviceCount() const { return endDevices; }

private:
    enum NodeType : uint8_t { kNone = 0, kController = 1, kEdge = 2, kFanout = 3, kEndDevice = 4 };
    struct NodePhy {
        uint8_t attachedPhy = 0;
        uint8_t type = kNone;
        int link = -1;
        uint8_t flags = 0;
    };
    struct Node {
        uint8_t type = kNone;
        uint8_t flags = 0;
        uint64_t sasAddress = 0;
        uint64_t logicalId = 0;
        uint16_t enclDeviceId = 0;
        uint16_t zoning = 0;
        uint16_t port = 0;
        uint16_t deviceId = 0;
        uint8_t pathCount = 0;
        uint64_t paths[2] = {};
        std::vector<NodePhy> phys;
    };
    struct ExpanderTableEntry {
        int node;
        uint64_t sasAddress;
        uint8_t phyVisited[kMaxExpanderPhys];
        uint32_t visited;
    };
    struct VisitedDevice {
        int node = -1;
        uint32_t visited = 0;
        uint16_t port = 0;
    };
    struct PdAddress {
        uint16_t deviceId;
        uint16_t enclDeviceId;
        uint64_t sasAddress[2];
    };

    // Page 1 and page 2 of a summary, each failure reported with its text.
    int readConfiguration(uint8_t ctrl, uint16_t enclId, const char* failedText, SesConfigCopy* config,
                          CpController* controller);
    int readStatusPage(uint8_t ctrl, uint16_t enclId, const char* failedText, const char* noMemoryText,
                       std::unique_ptr<uint8_t[]>* page, CpController* controller);
    // The first steps of a row and a detail: the adapter (-1 after an
    // output), the enclosure's drive object (a failure row with noDrive and
    // kRowAdded) and its partner.
    int enclosureDevice(uint16_t enclId, RaidManager* manager, const char* noDrive, Adapter** adapter,
                        PhysicalDevice** pd, uint16_t* partner);
    int VisitExpander(int expander, CpController* controller);
    int findIfVisited(int candidate, uint64_t sasAddress, uint16_t port);
    uint16_t findDeviceID(uint64_t sasAddress, uint64_t logicalId, uint16_t port);
    int findExpander(int candidate, uint64_t sasAddress);
    void SetExpanderVisited(uint64_t sasAddress);
    bool IsExpVisited(uint64_t sasAddress);
    void SetExpanderPhyVisited(uint64_t sasAddress, uint8_t phy);
    bool IsExpPhyVisited(uint64_t sasAddress, uint8_t phy);
    bool isValidToAddThisDevice(uint16_t enclId, uint64_t logicalId, uint64_t sasAddress, uint16_t port);
    // A new expander node from its REPORT GENERAL answer.
    int addExpanderNode(CpController* controller, uint8_t type, uint64_t sasAddress, uint16_t port,
                        uint8_t flags);
    int sendDiscover(CpController* controller, uint64_t sasAddress, uint8_t phy, uint8_t* response);

    // The enclosure device's drive record, read once per command.
    int enclInfo(uint16_t deviceId, RaidManager* manager, const _ZR_PD_INFO** info);
    void addFailureRow(uint16_t enclId, int status, const std::string& message);
    std::string fwTextOr(int status, const char* fallback);
    int showPhyErrorCounters(ExtEnclEntry* entry, uint16_t enclId, RaidManager* manager, Adapter* adapter,
                             CpController* controller, json::Array& phyRows);

    bool isEnclShow = false;
    bool errorFlag = false;
    bool phyLegend = false;
    struct CachedInfo {
        int status = -1;
        std::unique_ptr<_ZR_PD_INFO> record;
    };
    std::map<uint16_t, CachedInfo> enclRecords;
    std::vector<EnclExpanderMapEntry> eMapPtr;
    uint32_t SASLoopCount = 0;
    std::vector<Node> nodes;
    std::vector<ExpanderTableEntry> expanderTable;
    std::vector<VisitedDevice> visitedDevices;
    std::vector<PdAddress> pdAddresses;
    std::vector<std::pair<uint64_t, uint8_t>> discovered;
    size_t endDevices = 0;
};
