// The NVMe drives that failed their initialisation: their list, and the
// start, stop and state of the firmware's repair of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "json/Json.h"
#include "records/mfi/ZrNvmeErrors.h"

class Adapter;

// The text of a failure's reason code.
const char* nvmeInitErrorReason(uint8_t reason);

class NvmeErrorHandlerCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();
    static const char* getLegend();

    int process(CpController* controller, CmdObject* cmd) override;
    ~NvmeErrorHandlerCp() override = default;

    // The entries ordered by enclosure, then slot.
    static void sortNvmeInitList(std::vector<_ZR_PCIE_NVME_INIT_ERROR_DEVICE>& list);
    static int compareInitListEntry(const _ZR_PCIE_NVME_INIT_ERROR_DEVICE& a,
                                    const _ZR_PCIE_NVME_INIT_ERROR_DEVICE& b);

    int showNVMeInitErrorList(CpController* controller, json::Array& rows);
    int sendNVMeRepairRequest(CpController* controller, CmdObject* cmd);
    int validateAndSendRequest(int index, bool found);
    void searchList(int16_t enclosure, int16_t slot, int* index, bool* found) const;
    void formOpStat(int status, int16_t enclosure, int16_t slot);

private:
    std::string message;
    json::Array statusRows;
    uint8_t operation = 0;
    int16_t currentEnclosure = 0;
    int16_t currentSlot = 0;
    Adapter* adapter = nullptr;
    std::vector<_ZR_PCIE_NVME_INIT_ERROR_DEVICE> list;
};
