// Changes the learn properties of the battery backup unit (/cx/bbu) or the
// DuraKeep module (/cx/dk), puts a battery to sleep or seals it, and starts
// a learn cycle. Every option is checked before the first request is sent.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class StBbuCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StBbuCp() override = default;

    int sendDcmd(uint32_t opcode, void* buffer, CpController* controller);
    void buildSetRows(uint8_t ctrl, int status, const std::string& name, const std::string& text,
                      json::Object& failureRow, json::Object& successRow);
    int getCtrlTime(CpController* controller, uint32_t* seconds);
    static int64_t getDstOffset();

private:
    bool durakeep = false;
};
