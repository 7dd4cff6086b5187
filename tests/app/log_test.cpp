/*
 * Checks which messages reach standard output and kelTrace.log, and that the log header is
 * attempted once. Settings and log state outlive a test, so both are reset before the debug level
 * is set.
 */
#include "app/log.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "platform/files.h"
#include "support/stdstreams.h"
#include "support/tempdir.h"

namespace {

TEST(Log, ShowsMessagesUpToTheDebugLevel) {
    struct case_t {
        int32_t debugLevel;
        std::string shown;
    };
    const case_t cases[] = {
        {-1, ""}, {0, "0\n"}, {1, "0\n"}, {2, "0\n2\n"}, {3, "0\n2\n3\n"}, {4, "0\n2\n3\n4\n"},
    };
    for (const case_t& c : cases) {
        TempDir dir;
        resetRunSettings();
        resetLog();
        runSettings.debugLevel = c.debugLevel;
        StdoutCapture capture;
        // Level 1 shows no more than level 0 does, but it is the lowest that also writes the file.
        for (int32_t level : {0, 2, 3, 4}) logMessage(std::to_string(level), level);
        EXPECT_EQ(capture.take(), c.shown) << c.debugLevel;
        EXPECT_EQ(fileExists("kelTrace.log"), c.debugLevel >= 1 && !c.shown.empty()) << c.debugLevel;
    }
}

TEST(Log, TriesTheHeaderOnlyOncePerRun) {
    TempDir dir;
    resetRunSettings();
    resetLog();
    runSettings.debugLevel = 1;
    runSettings.inputMapName = "a.map";
    makeFolder("kelTrace.log");  // cannot be opened as a file
    StdoutCapture capture;
    // The folder blocks the file, so this message reaches standard output alone and uses up the
    // one header attempt.
    logMessage("lost", 0);
    ::rmdir("kelTrace.log");
    logMessage("kept", 0);
    EXPECT_EQ(capture.take(), "lost\nkept\n");
    EXPECT_EQ(readText("kelTrace.log"), "kept\r\n");
}

}  // namespace
