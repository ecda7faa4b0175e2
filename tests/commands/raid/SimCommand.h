// A RAID command processor run on the simulated controller 0, as the root
// processor runs it: its block printed once, to a captured screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/NXCliRootCp.h"
#include "cli/OsCtPrint.h"
#include "grammar/ParseDriver.h"
#include "grammar/Token.h"
#include "json/PrintDocument.h"
#include "tests/mfi/SimRaid.h"

struct SimCommand : NXCliRootCp {
    // The line after "/c0/", as the grammar gives it.
    template <typename Processor>
    static int line(SimRaid& sim, const std::string& text)
    {
        CmdObject cmd;
        deleteTokenList(parseCommandLine(("/ c 0/ " + text).c_str(), &cmd));
        return run<Processor>(sim, &cmd);
    }
    // A command put together by hand, for forms the grammar does not reach.
    template <typename Processor>
    static int run(SimRaid& sim, CmdObject* cmd)
    {
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        CpController cp(sim.controller(0), nullptr);
        rootCpController = &cp;
        rootRaidManager = sim.manager;
        Processor processor;
        testing::internal::CaptureStdout();
        int status = processor.process(&cp, cmd);
        printed() = testing::internal::GetCapturedStdout();
        rootCpController = nullptr;
        return status;
    }
    // The same under J, the shared result parts emptied first: the printed
    // controller block, parsed (null when nothing was printed).
    template <typename Processor>
    static nlohmann::json block(SimRaid& sim, CmdObject* cmd, int* status)
    {
        rootOutputDone = false;
        SharedResultParts& parts = sharedResultParts();
        parts.detailedStatus.Clear();
        parts.responseData.Clear();
        parts.description.clear();
        setOutputFormat(kOutputJson);
        *status = run<Processor>(sim, cmd);
        return printed().empty() ? nlohmann::json() : nlohmann::json::parse(printed())["Controllers"][0];
    }
    static std::string& printed()
    {
        static std::string text;
        return text;
    }
    // The printed block's description.
    static std::string text()
    {
        const std::string& out = printed();
        size_t at = out.find("Description = ");
        return at == std::string::npos ? "" : out.substr(at + 14, out.find('\n', at) - at - 14);
    }
    static json::Array& rows() { return *SimCommand().detailedStatus; }
};
