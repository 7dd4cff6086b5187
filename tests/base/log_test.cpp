#include "base/log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/logcapture.h"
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
        startLog(c.debugLevel, "");
        StdoutCapture capture;  // without a sink the lines go to the console
        for (int32_t level : {0, 2, 3, 4}) logMessage(std::to_string(level), level);
        EXPECT_EQ(capture.take(), c.shown) << c.debugLevel;
        EXPECT_EQ(fileExists("kelTrace.log"), c.debugLevel >= 1 && !c.shown.empty()) << c.debugLevel;
    }
}

TEST(Log, TriesTheHeaderOnlyOncePerRun) {
    TempDir dir;
    startLog(1, "a.map");
    makeFolder("kelTrace.log");  // cannot be opened as a file
    captureLog();
    logMessage("lost", 0);
    std::filesystem::remove("kelTrace.log");
    logMessage("kept", 0);
    EXPECT_EQ(takeCapturedLog(), "lost\nkept\n");
    EXPECT_EQ(readText("kelTrace.log"), "kept\r\n");
}

TEST(Log, WarningsAndErrorsAreShownCountedAndRestartedWithTheLog) {
    TempDir dir;
    startLog(2, "e1.map");
    captureLog();
    logWarning("w1");
    logError("e1");
    logWarning("w2");
    EXPECT_EQ(takeCapturedLog(), "w1\ne1\nw2\n");
    EXPECT_EQ(warningCount(), 2);
    EXPECT_EQ(errorCount(), 1);
    EXPECT_EQ(readText("kelTrace.log"), "==== New Session: \"e1.map\" ====\r\n\r\nw1\r\ne1\r\nw2\r\n");
    // A new run starts from 0 and writes its own header, after the blank
    // lines that separate sessions.
    startLog(1, "e2.map");
    logError("e");
    EXPECT_EQ(warningCount(), 0);
    EXPECT_EQ(errorCount(), 1);
    EXPECT_NE(readText("kelTrace.log").find("w2\r\n\r\n\r\n==== New Session: \"e2.map\" ====\r\n\r\ne\r\n"),
              std::string::npos);
    // Below level 0 nothing shows, but every problem still counts.
    startLog(-1, "");
    captureLog();
    logWarning("quiet");
    EXPECT_EQ(takeCapturedLog(), "");
    EXPECT_EQ(warningCount(), 1);
}

// Lines logged under a capture are kept, neither shown nor counted, until
// they are replayed; then they are shown and counted as if logged then.
TEST(Log, CapturedLinesWaitForTheirReplay) {
    struct case_t {
        int32_t debugLevel;
        std::string shown;
    };
    const case_t cases[] = {{-1, ""}, {0, "w\n0\ne\n"}, {3, "w\n0\n3\ne\n"}};
    for (const case_t& c : cases) {
        TempDir dir;
        startLog(c.debugLevel, "");
        captureLog();
        logRecord_t record;
        {
            logCapture_t capture(record);
            logWarning("w");
            logMessage("0", 0);
            logMessage("3", 3);
            logMessage("4", 4);
            logError("e");
        }
        logMessage("after", 0);  // the capture has ended: shown at once
        EXPECT_EQ(warningCount() + errorCount(), 0);
        EXPECT_EQ(takeCapturedLog(), c.debugLevel >= 0 ? "after\n" : "") << c.debugLevel;
        captureLog();
        replayLog(record);
        EXPECT_EQ(takeCapturedLog(), c.shown) << c.debugLevel;
        EXPECT_EQ(warningCount(), 1) << c.debugLevel;
        EXPECT_EQ(errorCount(), 1) << c.debugLevel;
    }
}

}  // namespace
