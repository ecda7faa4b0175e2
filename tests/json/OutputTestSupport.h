// Shared by the writer tests: a fresh output state per test and captured
// standard output.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/CommandSettings.h"
#include "base/FileIO.h"
#include "json/OutputSink.h"

class OutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The page prompt reads a key; never wait on a terminal.
        ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
        resetSink();
        setOutputFormat(kOutputText);
    }
    void TearDown() override { resetSink(); }

    static void resetSink()
    {
        OutputSink& sink = OutputSink::instance();
        sink.flushOutputBuffer();
        if (sink.outputFile)
            FileIO::getInstance()->close(sink.outputFile);
        sink.outputFile = nullptr;
        sink.pageLength = 0;
        sink.lineCount = 0;
        sink.controllerJsonText.clear();
        sink.outputFileName.clear();
        sink.outputToFile = false;
        sink.destinationFull = false;
        sink.outputFileFailed = false;
        sink.controllerTotal = 0;
        sink.controllersRemaining = 0;
    }

    static void startCapture() { testing::internal::CaptureStdout(); }
    static std::string endCapture()
    {
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    OutputSink& sink = OutputSink::instance();
};
