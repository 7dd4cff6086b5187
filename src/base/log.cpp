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
    if (level > state.debugLevel) return;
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
    logMessage(text, 0);
    ++state.warnings;
}

void logError(const std::string& text) {
    logMessage(text, 0);
    ++state.errors;
}

int32_t warningCount() { return state.warnings; }
int32_t errorCount() { return state.errors; }

void setLogSink(logSink_t sink) { state.sink = std::move(sink); }
