// An HBA command processor run against the scripted HBA library: the
// command's options, the controller it runs on (controller 1, an HBA of
// kind 15), and the block it prints, parsed when the run asked for JSON.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/CmdObject.h"
#include "base/CommandSettings.h"
#include "cli/CpController.h"
#include "cli/NXCliRootCp.h"
#include "cli/OsCtPrint.h"
#include "json/PrintDocument.h"
#include "tests/commands/hba/common/HbaScript.h"
#include "transport/ControllerId.h"
#include "transport/HlItController.h"

class HbaCommandScript : public HbaScript {
protected:
    void SetUp() override
    {
        HbaScript::SetUp();
        OsCtPrint::getInstance()->setMode(CtPrint::kScreen);
        id.setFamily(kKind);
    }
    void TearDown() override
    {
        setOutputFormat(kOutputText);
        commandSettings().jsonRequested = false;
        HbaScript::TearDown();
    }
    void option(int key, const std::string& value = "")
    {
        options.emplace_back(std::make_unique<KeyValue>(key, value));
        cmd.getKeyValueList()->pushBack(options.back().get());
    }

    // Runs the processor as the root processor would: its process, then the
    // block unless the processor printed it. The JSON block, parsed, or null.
    template <typename Processor>
    nlohmann::json run(int format = kOutputJson)
    {
        setOutputFormat(format);
        NXCliRootCp::rootCtrlNumber = kNumber;
        NXCliRootCp::rootOutputDone = false;
        NXCliRootCp::rootNoController = false;
        NXCliRootCp::rootShowDetails = false;
        SharedResultParts& parts = sharedResultParts();
        parts.detailedStatus.Clear();
        parts.responseArray.Clear();
        parts.responseData.Clear();
        parts.description.clear();
        ITCpController controller(&hba, nullptr);
        Processor processor;
        testing::internal::CaptureStdout();
        result = processor.process(&controller, &cmd);
        processor.handleOuput(result, parts.description);
        text = testing::internal::GetCapturedStdout();
        if (format != kOutputJson)
            return nullptr;
        nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
        EXPECT_FALSE(document.is_discarded()) << text;
        return document.is_discarded() ? nlohmann::json() : document["Controllers"][0];
    }

    static constexpr uint8_t kNumber = 1;
    HlItCtrlId id{kCtrl, 5, 0, 0, 0, HBA_STATE_USABLE, kNumber};
    HlItController hba{&id};
    CmdObject cmd;
    std::vector<std::unique_ptr<KeyValue>> options;
    int result = 0;
    std::string text;
};
