#include "platform/console.h"

#include <gtest/gtest.h>

#include "support/stdstreams.h"

namespace {

TEST(Console, PipedOutputPadsToColumnsWithoutEscapes) {
    StdoutCapture capture;
    consolePrint("abc");
    consoleSetColor(colorWhite);
    consoleMoveToColumn(6);  // pads from column 4
    consolePrint("x");
    consoleMoveToColumn(7);  // already there
    consolePrint("y");
    consoleMoveToColumn(3);  // past it: that column of the next line
    consolePrint("z\xE2\x94\x80");
    consoleMoveToColumn(6);  // a UTF-8 character takes one column: one space
    consolePrint("|");
    consoleSetColor(colorGrey);
    consolePrintLine("");
    consolePrintRule(false);  // a pipe ends rule lines
    std::string shown = capture.take();
    std::string rule;
    for (int i = 0; i < 80; ++i) rule += "\xE2\x94\x80";
    EXPECT_EQ(shown, "abc  xy\n  z\xE2\x94\x80 |\n" + rule + "\n");
    EXPECT_EQ(consoleWidth(), 80);
}

TEST(Console, PipedKeysSkipEscapeSequencesAndEndWithMinusOne) {
    StdinFrom input("a\x1b[A\x1b[1;2B\x1bOP\x1b[[E\x1b[200~b\x1bxc");
    EXPECT_EQ(consoleReadKey(), 'a');
    EXPECT_EQ(consoleReadKey(), 'b');
    EXPECT_EQ(consoleReadKey(), 'c');  // an Alt combination is skipped whole
    EXPECT_EQ(consoleReadKey(), -1);
    EXPECT_EQ(consoleReadKey(), -1);
}

TEST(Console, KeyWaitReadsNothingFromAPipe) {
    StdinFrom input("k");
    consoleWaitKey();
    EXPECT_EQ(consoleReadKey(), 'k');
}

}  // namespace
