// Runs the built sectorsmith program end to end, as a user would from a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct runResult_t {
    int status = -1;      // exit status; 128 + the signal when a signal ended it
    bool timedOut = false;  // killed after the time limit
    std::string out;      // everything written to stdout
    std::string err;      // everything written to stderr
};

// Starts the program with `arguments` (argument 0, the program, is added)
// in `folder` (the current folder when empty), with `stdinText` fed through a
// pipe (stdin is /dev/null without it), and waits for it to end. A run that
// takes longer than a minute is killed and reported as timed out.
runResult_t runSectorsmith(const std::vector<std::string>& arguments,
                           const std::optional<std::string>& stdinText = std::nullopt,
                           const std::string& folder = "");

// The source tree, for tests that read bundled files.
std::string sourceDir();
