// The one channel through which the program reports after the command line:
// console output filtered by detail level, copied into "kelTrace.log" when
// debugging is on, and the run-wide warning and error counters.
#pragma once

#include <cstdint>
#include <string>

extern int32_t warningCount;
extern int32_t errorCount;

// Shows `text` when `level` is at most the -Debug level; with -Debug 1 or
// more the line is also appended to the log file.
void logMessage(const std::string& text, int32_t level);

// Back to the start of a run: counters 0, no log header written yet.
void resetLog();
