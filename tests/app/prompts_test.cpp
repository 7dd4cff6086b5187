#include "app/prompts.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/stdstreams.h"
#include "support/tempdir.h"

namespace {

struct choiceCase_t {
    std::string input;
    int32_t answer;
};

// Input that is not a terminal answers with lines: the first answer key of
// the line decides; a line without one, an overlong line or the end of the
// input is no answer (the overwrite guard reads it as No).
TEST(AskChoice, TakesTheFirstAnswerKeyOfALineIgnoringCase) {
    const choiceCase_t cases[] = {
        {"y\n", 1},
        {"N\n", 2},
        {"a", 3},  // a last line without its end still counts
        {"A\n", 3},
        {"xqn\n", 2},            // characters that are no key are passed over
        {"  yes please\n", 1},
        {"x\ny\n", noAnswer},     // one line per question: "x" holds no answer
        {"\n", noAnswer},
        {"", noAnswer},          // end of input
        {std::string(4096, 'x') + "y\n", noAnswer},  // longer than 4 KB
        {std::string(4095, 'x') + "y\n", 1},
        {std::string(100000, '\0'), noAnswer},
        {"\x1b[" + std::string(10000, '1'), noAnswer},
    };
    for (const choiceCase_t& c : cases) {
        StdinFrom input(c.input);
        StdoutCapture capture;
        int32_t answer = askChoice("\"out.map\" already exists, replace", "Yes/No/Always");
        std::string shown = capture.take();
        EXPECT_EQ(answer, c.answer) << "input " << testing::PrintToString(c.input.substr(0, 20));
        // Piped output: the prompt is not blanked but ends its line.
        EXPECT_EQ(shown, "\"out.map\" already exists, replace? [Yes/No/Always]\n");
    }
}

TEST(AskChoice, EmptyAnswersMeanYesNo) {
    {
        StdinFrom input("ay\n");
        StdoutCapture capture;
        EXPECT_EQ(askChoice("Go on", ""), 1);
        EXPECT_EQ(capture.take(), "Go on? [Yes/No]\n");
    }
    {
        StdinFrom input("n");
        StdoutCapture capture;
        EXPECT_EQ(askChoice("Go on", "Yes/No/"), 2);
        EXPECT_EQ(capture.take(), "Go on? [Yes/No]\n");
    }
}

TEST(AskChoice, ReadsOnlyOneLinePerQuestion) {
    StdinFrom input("y\nnay\n\na\n");
    StdoutCapture capture;
    EXPECT_EQ(askChoice("1", ""), 1);
    EXPECT_EQ(askChoice("2", ""), 2);
    EXPECT_EQ(askChoice("3", "Yes/No/Always"), noAnswer);
    EXPECT_EQ(askChoice("4", "Yes/No/Always"), 3);
    EXPECT_EQ(askChoice("5", ""), noAnswer);
    capture.take();
}

struct overwriteCase_t {
    std::string input;
    int32_t flagsBefore;
    bool allowed;
    int32_t flagsAfter;
    bool asked;
};

TEST(ConfirmOverwrite, AsksAboutAnExistingPlainFileAndDeletesNothing) {
    const overwriteCase_t cases[] = {
        {"y", 0, true, 0, true},
        {"Y", 1, true, 1, true},
        {"n", 0, false, 0, true},
        {"a", 0, true, 32, true},
        {"", 0, false, 0, true},     // end of input refuses
        {"n", 32, true, 32, false},  // -Replace or an earlier Always
    };
    for (const overwriteCase_t& c : cases) {
        TempDir dir;
        writeText("out.map", "old");
        StdinFrom input(c.input);
        int32_t flags = c.flagsBefore;
        StdoutCapture capture;
        EXPECT_EQ(confirmOverwrite("out.map", &flags, 32), c.allowed) << c.input;
        std::string shown = capture.take();
        EXPECT_EQ(flags, c.flagsAfter) << c.input;
        EXPECT_EQ(shown.empty(), !c.asked) << c.input;
        EXPECT_EQ(readText("out.map"), "old");
    }
}

TEST(ConfirmOverwrite, AbsentFoldersAndReadOnlyFilesNeedNoQuestion) {
    TempDir dir;
    makeFolder("folder.map");
    writeText("locked.map", "old");
    makeReadOnly("locked.map");
    StdinFrom input("nnn");
    int32_t flags = 0;
    StdoutCapture capture;
    EXPECT_TRUE(confirmOverwrite("missing.map", &flags, 32));
    EXPECT_TRUE(confirmOverwrite("folder.map", &flags, 32));
    EXPECT_TRUE(confirmOverwrite("locked.map", &flags, 32));
    EXPECT_EQ(capture.take(), "");
    EXPECT_EQ(readText("locked.map"), "old");
}

}  // namespace
