// The snapdump processor: shows the controller's snapdump settings and saved
// dumps, sets them, copies dumps into files and deletes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "json/Json.h"
#include "records/mfi/ZrSnapDump.h"

class Adapter;

// "Ctrl", "Status" ("Failed" for a non-zero code, else "Success"),
// "Ctrl_Prop" (the operation), "ErrCd" (the code) and "ErrMsg".
void addCtrlPropStatusRow(uint8_t controller, int code, const std::string& operation,
                          const std::string& message, json::Object& row);

// The saved dumps as the directory lists them: the head and one entry read,
// then all of them when there are two or more.
struct SnapdumpDirectory {
    int status = 0;        // of the first read
    int secondStatus = 0;  // of the read of every entry
    uint8_t count = 0;     // the count the first read told
    std::vector<ZR_SNAPDUMP_HEADER> entries;

    void read(Adapter* adapter);
};

// The name a dump of the all form gets in the working directory.
std::string snapdumpFileName(uint8_t controller, const ZR_SNAPDUMP_HEADER& entry);

class SnapdumpCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SnapdumpCp() override = default;

    int handleShowSnapdump(CpController* controller);
    int handleSetSnapdump(CpController* controller, CmdObject* cmd);
    int handleClearSnapdump(CpController* controller);
    int handleGetSnapdump(CpController* controller, CmdObject* cmd);
    int handleTriggerSnapdump(CpController* controller);

private:
    // The controller's adapter, or null with the description set.
    Adapter* adapterOf();
    void addRow(int code, const std::string& operation, const std::string& message);
    // Copies one dump into the file; 0, or the status and text of the
    // first failure.
    int fetchDump(Adapter* adapter, const ZR_SNAPDUMP_HEADER& entry, const std::string& path,
                  std::string* statusText);
};
