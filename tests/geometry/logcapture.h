// Runs a piece of geometry code at a chosen -Debug level and returns the
// lines it logged. The log file that debugging writes goes to a temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "support/tempdir.h"

template <typename F>
std::vector<std::string> loggedLines(int32_t debugLevel, F&& run) {
    TempDir dir;
    runSettings.debugLevel = debugLevel;
    testing::internal::CaptureStdout();
    run();
    std::string text = testing::internal::GetCapturedStdout();
    runSettings.debugLevel = 0;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
