// The console on a real (pseudo-)terminal: raw keys without echo, escape
// sequences of special keys read whole, colours, cursor notes, and the
// terminal's state put back however the program leaves.
#include <signal.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/prompts.h"
#include "platform/console.h"
#include "support/terminal.h"

namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(Terminal, PromptIgnoresSpecialKeysAndLeavesNoTrace) {
    PseudoTerminal terminal;
    if (!terminal.opened()) GTEST_SKIP() << "no pseudo-terminal";
    std::string before = terminal.settings();
    ASSERT_TRUE(terminal.start([] {
        consolePrint("ab");
        return askChoice("\"out.map\" already exists, replace", "Yes/No/Always");
    }));
    ASSERT_TRUE(terminal.waitUntilRaw());
    terminal.type("\x1b[A");  // up arrow: its final "A" must not mean Always
    pause(100);
    terminal.type("x\x1b[1;5C\x1bOB");
    pause(100);
    terminal.type("\x1b");  // a lone Escape key
    pause(200);
    EXPECT_TRUE(terminal.running());
    terminal.type("N");
    EXPECT_EQ(terminal.finish(), 2);
    const std::string prompt = "\"out.map\" already exists, replace? [Yes/No/Always]";
    const std::string blank(prompt.size() + 1, ' ');
    EXPECT_EQ(terminal.output(), "ab\x1b" "7" + prompt + "\x1b" "8" + blank + "\x1b" "8");
    EXPECT_EQ(terminal.settings(), before);
    EXPECT_EQ(terminal.unreadInput(), 0);
}

TEST(Terminal, SyntaxScreenWaitsForOneWholeKey) {
    PseudoTerminal terminal(40);
    if (!terminal.opened()) GTEST_SKIP() << "no pseudo-terminal";
    std::string before = terminal.settings();
    ASSERT_TRUE(terminal.startProgram({}));
    ASSERT_TRUE(terminal.waitUntilRaw());
    pause(100);
    EXPECT_TRUE(terminal.running());
    terminal.type("\x1b[B");  // down arrow
    EXPECT_EQ(terminal.finish(), 1);
    EXPECT_EQ(terminal.settings(), before);
    EXPECT_EQ(terminal.unreadInput(), 0);  // the whole sequence was read

    std::string rule;
    for (int i = 0; i < 40; ++i) rule += "\xE2\x94\x80";
    const std::string& shown = terminal.output();
    // The terminal wraps the first full-width rule by itself.
    EXPECT_EQ(shown.substr(0, rule.size() * 2 + 51 + 2),
              rule + "Sectorsmith - Build engine to Quake map converter\r\n" + rule + "\r\n");
    // The short form stands out in bright white, argument words in dark grey.
    EXPECT_NE(shown.find("\x1b[97mI\x1b[39mnput\x1b[90m <map>\x1b[39m"), std::string::npos);
    // Only the foreground changes: no reset that would clear the background.
    EXPECT_EQ(shown.find("\x1b[0"), std::string::npos);
}

TEST(Terminal, InterruptsPutTheTerminalBack) {
    for (int signal : {SIGINT, SIGTERM}) {
        PseudoTerminal terminal;
        if (!terminal.opened()) GTEST_SKIP() << "no pseudo-terminal";
        std::string before = terminal.settings();
        ASSERT_TRUE(terminal.startProgram({}));
        ASSERT_TRUE(terminal.waitUntilRaw());
        ASSERT_TRUE(terminal.running());
        if (signal == SIGINT)
            terminal.type("\x03");  // Ctrl+C
        else
            ::kill(terminal.pid(), SIGTERM);
        EXPECT_EQ(terminal.finish(), 128 + signal);
        EXPECT_EQ(terminal.settings(), before) << "signal " << signal;
    }
}

}  // namespace
