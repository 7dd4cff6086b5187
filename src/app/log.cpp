#include "app/log.h"

#include "app/settings.h"
#include "platform/console.h"
#include "platform/files.h"

int32_t warningCount = 0;
int32_t errorCount = 0;

namespace {

const char* const logFileName = "kelTrace.log";
bool logHeaderWritten = false;

}  // namespace

void logMessage(const std::string& text, int32_t level) {
    if (level > runSettings.debugLevel) return;
    consolePrintLine(text);
    if (runSettings.debugLevel == 0) return;
    std::string lines;
    bool firstTry = !logHeaderWritten;
    if (firstTry) {
        lines = "==== New Session: \"" + runSettings.inputMapName + "\" ====\r\n\r\n";
        logHeaderWritten = true;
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

void resetLog() {
    warningCount = 0;
    errorCount = 0;
    logHeaderWritten = false;
}
