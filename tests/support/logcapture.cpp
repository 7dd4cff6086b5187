#include "support/logcapture.h"

#include <memory>
#include <sstream>

#include "base/log.h"
#include "support/tempdir.h"

namespace {

std::string captured;
std::unique_ptr<TempDir> runFolder;

}  // namespace

void captureLog() {
    captured.clear();
    setLogSink([](const std::string& line) { captured += line + "\n"; });
}

std::string takeCapturedLog() {
    setLogSink({});
    std::string text;
    text.swap(captured);
    return text;
}

void startCapturedRun(int32_t debugLevel) {
    runFolder = std::make_unique<TempDir>();
    startLog(debugLevel, "");
    captureLog();
}

std::vector<std::string> endCapturedRun() {
    std::istringstream in(takeCapturedLog());
    runFolder.reset();
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
