#include "base/log.h"

#include "platform/console.h"
#include "platform/files.h"

namespace {

const char* const logFileName = "kelTrace.log";

struct logState_t {
    int32_t debugLevel = 0;
    std::string inputName;
    bool headerWritten = false;
    int32_t warnings = 0;
    int32_t errors = 0;
    logSink_t sink;
};

logState_t state;

// Where this thread's lines go while a capture is open.
thread_local logRecord_t* capturing = nullptr;

// Records the line when a capture is open; false when it must be logged.
bool captured(const std::string& text, int32_t level, logRecord_t::kind_t kind) {
    if (!capturing) return false;
    // A message nobody sees needs no room; warnings and errors count anyway.
    if (kind != logRecord_t::message || level <= state.debugLevel) capturing->lines.push_back({text, level, kind});
    return true;
}

void show(const std::string& text) {
    if (state.sink)
        state.sink(text);
    else
        consolePrintLine(text);
}

}  // namespace

void startLog(int32_t debugLevel, const std::string& inputName) {
    logSink_t sink = std::move(state.sink);
    state = logState_t{};
    state.debugLevel = debugLevel;
    state.inputName = inputName;
    state.sink = std::move(sink);
}

bool logShows(int32_t level) { return level <= state.debugLevel; }

void logMessage(const std::string& text, int32_t level) {
    if (level > state.debugLevel || captured(text, level, logRecord_t::message)) return;
    show(text);
    if (state.debugLevel == 0) return;
    std::string lines;
    bool firstTry = !state.headerWritten;
    if (firstTry) {
        lines = "==== New Session: \"" + state.inputName + "\" ====\r\n\r\n";
        state.headerWritten = true;
    }
    lines += text + "\r\n";
    bool existed = false;
    if (firstTry) {
        // The two empty lines that separate sessions go only into a file that
        // was there before this run's first message.
        bool opened = appendToFile(logFileName, "", existed);
        if (opened && existed) lines = "\r\n\r\n" + lines;
        if (!opened) return;
    }
    appendToFile(logFileName, lines, existed);
}

void logWarning(const std::string& text) {
    if (captured(text, 0, logRecord_t::warning)) return;
    logMessage(text, 0);
    ++state.warnings;
}

void logError(const std::string& text) {
    if (captured(text, 0, logRecord_t::error)) return;
    logMessage(text, 0);
    ++state.errors;
}

int32_t warningCount() { return state.warnings; }
int32_t errorCount() { return state.errors; }

void setLogSink(logSink_t sink) { state.sink = std::move(sink); }

logCapture_t::logCapture_t(logRecord_t& record) : outer_(capturing) { capturing = &record; }

logCapture_t::~logCapture_t() { capturing = outer_; }

void replayLog(const logRecord_t& record) {
    for (const logRecord_t::line_t& line : record.lines) {
        switch (line.kind) {
            case logRecord_t::message: logMessage(line.text, line.level); break;
            case logRecord_t::warning: logWarning(line.text); break;
            case logRecord_t::error: logError(line.text); break;
        }
    }
}
