// The PHYs of an HBA, /cx/px and /cx/pall: the PHY table, the link-speed
// test, PHY state and resets, the error counters and the event statistics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"

class Controller;
class CpController;

class ITCtPhyCp : public NXCliRootCp {
public:
    // {code, name}, ended by a row without a name.
    struct EventName {
        uint32_t code;
        const char* name;
    };
    static const EventName sasPhyEventNames[];
    static const EventName pcieLinkEventNames[];

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    static std::string GetSASPhyLinkSpeed(uint8_t logicalRate);
    static std::string getEventName(const EventName* table, uint32_t code, const char* prefix);
    static std::string getErrorCounterLegend();
    // The lane connection table, 392 new[] bytes the caller releases; -1
    // with *table null on a failure.
    static int getAllLaneConnectionInfo(CpController* controller, uint8_t** table);

    // The new SAS IO unit page 1 data: PhyFlags bit 0x08 set (off) or
    // cleared (on) for PHYs 0 to count - 1 or the one PHY, within the page.
    static void applyPhyState(uint8_t* page, size_t size, bool on, uint32_t phyCount, bool all, uint32_t phy);

    // Rows; public for the tests that check them.
    void addPhyInfoRow(uint32_t phy, const std::string& rate, const std::string (&columns)[21]);
    void addLinkTestRow(uint32_t phy, bool passed);
    void addDetailedStatusRow(const std::string& object, const std::string& message, int status);
    void addPhyOperationRow(int status, uint32_t phy, const std::string& operation,
                            const std::string& message);
    void addPhyErrorStatRow(uint32_t phy, const uint32_t (&counters)[4]);
    void addPcieLinkErrorRow(uint32_t link, uint32_t correctable, uint32_t nonFatal, uint32_t fatal);
    void addPhyEventRow(uint32_t phy, const std::string& name, uint32_t value);
    void addLinkEventRow(uint32_t link, const std::string& name, uint32_t value);
    void addPhyStatusRow(uint32_t phy, const std::string& message, int status);
    void addLinkStatusRow(uint32_t link, const std::string& message, int status);

    // Event rows of one SAS PHY page 2 or PCIe link page 2 of size bytes:
    // 0, or -1 with the not-configured row.
    int addPhyEvents(uint32_t phy, const uint8_t* page, size_t size);
    int addLinkEvents(uint32_t link, const uint8_t* page, size_t size);

    const json::Array& phyRowList() const { return phyRows; }
    const json::Array& statusRowList() const { return statusRows; }
    const json::Array& sasEventRowList() const { return sasEventRows; }
    const json::Array& pcieEventRowList() const { return pcieEventRows; }

private:
    int showTable(bool all, const std::vector<uint32_t>& listed);
    int linkTest(bool all, const std::vector<uint32_t>& listed);
    int setState(bool all, const std::vector<uint32_t>& listed);
    int reset(bool all, const std::vector<uint32_t>& listed);
    int errorCounters(bool all, const std::vector<uint32_t>& listed);
    int events(bool all, const std::vector<uint32_t>& listed);
    int tail(bool table, bool failed);

    int SetPhyState(bool on, bool all, uint32_t phy, std::string* message);
    int PhyLinkReset(bool hard, uint32_t phy, std::string* message);
    int resetPhyEventCounters(uint32_t phy, std::string* message);
    int GetPhyLinkErrorStat(uint32_t phy);
    int GetPCIELinkErrorStat();
    int GetPhyLinkEventStat(uint32_t phy);
    int GetPCIELinkEventStat(uint32_t link);
    int phyControl(uint8_t operation, uint32_t phy);
    std::string objectText(uint32_t phy) const;
    bool validPhy(uint32_t phy) const;
    const uint8_t* ioUnitEntry(uint32_t phy) const;

    json::Object statusRow;
    json::Object dataRow;
    json::Array statusRows;
    json::Array phyRows;
    json::Array linkCounterRows;
    json::Array pcieEventRows;
    json::Array sasEventRows;
    uint32_t phyIndex = 0;

    CmdObject* command = nullptr;
    CpController* cpController = nullptr;
    uint8_t kind = 0;
    uint32_t ctrlId = 0;
    uint32_t phyCount = 0;
    std::vector<uint8_t> ioUnit0;
};
