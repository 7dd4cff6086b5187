// Reading what the program reports: the log's lines are collected instead of
// shown, from captureLog() until takeCapturedLog().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void captureLog();

// Ends the capture; every collected line followed by "\n".
std::string takeCapturedLog();

// Runs a piece of code with the log at a chosen -Debug level and returns the
// lines it logged. The log file that debugging writes goes to a temporary
// folder. The counters start from 0.
template <typename F>
std::vector<std::string> loggedLines(int32_t debugLevel, F&& run);

// Removes the folder of the captured runs; the next test's first captured
// run makes a new one.
void releaseCapturedRunFolder();

// ---- implementation ---------------------------------------------------------

void startCapturedRun(int32_t debugLevel);
std::vector<std::string> endCapturedRun();

template <typename F>
std::vector<std::string> loggedLines(int32_t debugLevel, F&& run) {
    startCapturedRun(debugLevel);
    run();
    return endCapturedRun();
}
