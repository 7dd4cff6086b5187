// The one channel through which the program reports after the command line:
// console output filtered by detail level, copied into "kelTrace.log" when
// debugging is on, and the run-wide warning and error counters.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Starts a run's log: the -Debug level that filters the messages and the
// input map named in the log file's session header. The counters start at 0
// and the header is written before the first message that reaches the file;
// a sink set before stays.
void startLog(int32_t debugLevel, const std::string& inputName);

// Shows `text` when `level` is at most the -Debug level; with -Debug 1 or
// more the line is also appended to the log file.
void logMessage(const std::string& text, int32_t level);
// Whether a message of that level would be shown: lets a caller skip making
// the text of detail lines nobody sees.
bool logShows(int32_t level);

// A problem that does not stop the run: shown at level 0 and counted.
void logWarning(const std::string& text);
void logError(const std::string& text);

// The counts of this run's warnings and errors.
int32_t warningCount();
int32_t errorCount();

// Where shown lines go instead of the console, until reset with an empty
// sink; the log file is written as usual. Tests read the messages this way.
using logSink_t = std::function<void(const std::string& line)>;
void setLogSink(logSink_t sink);

// The lines of work done beside the run's own thread, kept to be logged
// later: while a capture is open on a thread, what that thread logs is
// recorded instead of shown or counted, and replayLog then logs it on the
// run's thread in its order, so the console, the log file and the counters
// are as if it had been logged at once.
struct logRecord_t {
    enum kind_t : int8_t { message, warning, error };
    struct line_t {
        std::string text;
        int32_t level;
        kind_t kind;
    };
    std::vector<line_t> lines;
};

class logCapture_t {
public:
    explicit logCapture_t(logRecord_t& record);
    ~logCapture_t();
    logCapture_t(const logCapture_t&) = delete;
    logCapture_t& operator=(const logCapture_t&) = delete;

private:
    logRecord_t* outer_;
};

void replayLog(const logRecord_t& record);
