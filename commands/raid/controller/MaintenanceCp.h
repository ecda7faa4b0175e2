// The six one-request maintenance commands of a RAID controller: cache
// flush, NV-cache flash erase, firmware downgrade, restart, shutdown and the
// factory defaults. They share one shape: get the controller object, send
// the member's request, report it with one row and print at once; each member
// gives its texts and its success.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Adapter;

struct MaintenanceTexts {
    const char* entryLog;
    // No RAID manager, no controller object (resource text 61 when null).
    const char* noManager;
    const char* noAdapter;
    const char* operation;
    const char* successDescription;
    // Logged with the status at the end; none when null.
    const char* exitLog;
};

class MaintenanceCp : public NXCliRootCp {
public:
    int process(CpController* controller, CmdObject* cmd) override;

protected:
    explicit MaintenanceCp(const MaintenanceTexts& texts) : texts(texts), operation(texts.operation) {}

    // Sends the request, or refuses without one; its status.
    virtual int send(Adapter* adapter) = 0;
    // The member's row after a success; false when it adds none.
    virtual bool successRow(uint8_t, json::Object&) { return false; }
    virtual void failureRow(uint8_t controller, int status, json::Object& row);
    // The description of a failure: the firmware's text of the status, so
    // that a refusal is never silent (empty: the default text).
    virtual std::string failureDescription(int status) { return getfwerrordescription(status); }
    // The status the block is printed with, and the one returned.
    virtual int printedStatus(int, bool failed) { return failed ? 1 : 0; }
    virtual bool isSuccess(int status) const { return status == 0; }

    const MaintenanceTexts& texts;
    // The row's operation; a member may change it.
    std::string operation;
};

#define MAINTENANCE_PROCESSOR(Name)                           \
    class Name : public MaintenanceCp {                       \
    public:                                                   \
        Name();                                               \
        static CommandProcessor* create(unsigned short kind); \
        static ArrayList<unsigned short>* getSubTokenIds();   \
                                                              \
    protected:                                                \
        int send(Adapter* adapter) override;                  \
        bool successRow(uint8_t controller, json::Object& row) override;

MAINTENANCE_PROCESSOR(FlushCacheCp)
}
;

MAINTENANCE_PROCESSOR(FlashEraseCp)
private:
unsigned long long badBlocks = 0;
}
;

MAINTENANCE_PROCESSOR(DownGradeCp)
void failureRow(uint8_t controller, int status, json::Object& row) override;
}
;

MAINTENANCE_PROCESSOR(RestartCp)
std::string failureDescription(int status) override;
int printedStatus(int status, bool) override { return status; }
}
;

MAINTENANCE_PROCESSOR(ShutDownCp)
}
;

MAINTENANCE_PROCESSOR(SetFacDefaultsCp)
bool isSuccess(int status) const override;
}
;

#undef MAINTENANCE_PROCESSOR
