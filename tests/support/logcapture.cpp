#include "support/logcapture.h"

#include <filesystem>
#include <memory>
#include <sstream>

#include "base/log.h"
#include "support/tempdir.h"

namespace {

std::string captured;
// The folder the log files of captured runs go to: made by a test's first
// captured run and kept for its others, which enter it and leave it again,
// until the next test starts.
std::unique_ptr<TempDir> runFolder;
std::filesystem::path outsideRunFolder;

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
    outsideRunFolder = std::filesystem::current_path();
    if (runFolder)
        std::filesystem::current_path(filePath(runFolder->path()));
    else
        runFolder = std::make_unique<TempDir>();
    startLog(debugLevel, "");
    captureLog();
}

std::vector<std::string> endCapturedRun() {
    std::istringstream in(takeCapturedLog());
    std::filesystem::current_path(outsideRunFolder);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void releaseCapturedRunFolder() { runFolder.reset(); }
