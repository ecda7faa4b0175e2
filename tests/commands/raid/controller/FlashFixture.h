// Runs the flash processors against a recording controller or a scripted
// firmware: a fresh processor and fresh shared output for each run, the
// printed text captured.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cli/NXCliRootCp.h"
#include "cli/OsCtPrint.h"
#include "json/LaterDestruction.h"

// Gives a test the processor's shared output, cleared as a new command
// clears it.
template <typename Processor>
struct FreshProcessor : Processor {
    FreshProcessor()
    {
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootPrintedStatus = 0;
        this->description->clear();
        json::destroyLater(*this->responseData);
        json::destroyLater(*this->detailedStatus);
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
    }
};

// Standard output of a call, flushed.
template <typename Call>
std::string printedBy(Call call)
{
    testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    OsCtPrint::getInstance()->print("", true);
    return testing::internal::GetCapturedStdout();
}
