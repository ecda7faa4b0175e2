// The event log and the event counters of HBAs: /cx show events prints the
// whole log as text blocks, /cx delete events clears it, and /cx show|delete
// eventcounters [type=sas|pcie] read or reset the counters of the SAS and
// the PCIe IO unit.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class ITSwEvtCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    ITSwEvtCp() = default;
    ~ITSwEvtCp() override = default;
    int process(CpController* controller, CmdObject* cmd) override;

    // type 0 both pages, 980 the SAS page, 602 the PCIe page; the first
    // failing status or 0. The counters of a page read go into the response.
    int showEventCounters(uint8_t kind, uint32_t ctrlId, int type);
    static void addCounterRow(const std::string& name, uint32_t value, json::Object& row);
};
