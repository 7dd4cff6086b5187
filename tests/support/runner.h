// Runs the built sectorsmith program end to end, as a user would from a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct runResult_t {
    int status = -1;      // exit status; 128 + the signal when a signal ended it
    bool timedOut = false;  // killed after the time limit
    long peakMegabytes = 0;  // the most resident memory seen held by the program (sampled)
    unsigned long long caughtSignals = 0;  // POSIX: bit n - 1 for each signal n it was seen catching (sampled)
    std::string out;      // everything written to stdout
    std::string err;      // everything written to stderr
};

// Bounds that end a runaway run instead of the test machine.
struct runLimits_t {
    int seconds = 60;   // then the run is killed and reported as timed out
    long megabytes = 0;  // memory the program may take; 0 for no limit
    int signal = 0;      // sent to the program `signalAfterMs` after its start, when not 0
    int signalAfterMs = 0;
    int signalEveryMs = 0;  // then sent again at this interval until the program ends, when not 0
    int ignoredSignal = 0;  // started with this signal ignored, as a background job or nohup starts it
};

// Whether the program under test is built with AddressSanitizer.
bool underAddressSanitizer();

// Starts the program with `arguments` (argument 0, the program, is added)
// in `folder` (the current folder when empty), with `stdinText` fed through a
// pipe (stdin is /dev/null without it), and waits for it to end. The memory
// limit is one of address space, or under AddressSanitizer (whose shadow
// takes terabytes of address space) one of resident memory.
runResult_t runSectorsmith(const std::vector<std::string>& arguments,
                           const std::optional<std::string>& stdinText = std::nullopt,
                           const std::string& folder = "", const runLimits_t& limits = {});

// Runs `program`, one of the build's programs (sectorsmith or one of its
// tools), the same way.
runResult_t runBuiltProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& stdinText = std::nullopt,
                            const std::string& folder = "", const runLimits_t& limits = {});

// The source tree, for tests that read bundled files.
std::string sourceDir();
