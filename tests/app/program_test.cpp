/*
 * Runs the converter with chosen command lines and compares its exit status, its console text and
 * the files it leaves behind. The tests share the expected banner and pieces of the syntax screen,
 * built once before they run, and put the banner in front of the message a failing command line
 * should give. Most runs here stop before a map is converted, so the messages can be compared
 * whole. A fresh TempDir is made before the runs in each test, since the log and map names are
 * relative and leftovers would change the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "platform/files.h"
#include "support/platformvalues.h"
#include "support/runner.h"
#include "support/terminal.h"
#include "support/tempdir.h"

namespace {

// The escape is one box-drawing character in UTF-8, three bytes long, so the rule holds 240 bytes
// and a line end though it shows 80 columns. Lengths taken from it below are byte counts, as
// std::string::substr needs.
const std::string rule80 = [] {
    std::string rule;
    for (int i = 0; i < 80; ++i) rule += "\xE2\x94\x80";
    return rule + "\n";
}();
// Built from rule80, so it must stay below it: globals of one source file are initialised in the
// order they are defined.
const std::string banner = rule80 + "Sectorsmith - Build engine to Quake map converter\n" + rule80;
const std::string syntaxTitle = std::string("Syntax: ") + shownProgramName + " [Commands]\n\n";
const std::string firstOptionLine = "   -Input <map>                      Source Build Engine map\n";
const std::string lastOptionLine = "   -Debug <level>                    Debug level (0|1|2|3)\n";

TEST(Program, NoArgumentsShowTheSyntaxScreenWithoutWaitingOnAPipe) {
    TempDir dir;
    // Tried with no input given and with input waiting; in neither case may the run hang for a
    // key, which timedOut would show.
    for (const auto& input : {std::optional<std::string>(), std::optional<std::string>("key")}) {
        runResult_t run = runSectorsmith({}, input);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1);
        // Must be fatal: on output shorter than the banner, the substr on the next line would
        // throw instead of failing the test.
        ASSERT_EQ(run.out.substr(0, banner.size()), banner);
        std::string rest = run.out.substr(banner.size());
        EXPECT_EQ(rest.substr(0, syntaxTitle.size() + firstOptionLine.size()), syntaxTitle + firstOptionLine);
        // Guards the subtraction below, which is unsigned and would wrap round to a huge offset on
        // a short screen.
        ASSERT_GE(rest.size(), lastOptionLine.size());
        EXPECT_EQ(rest.substr(rest.size() - lastOptionLine.size()), lastOptionLine);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos);  // no colours on a pipe
        EXPECT_EQ(run.err, "");
    }
    EXPECT_FALSE(fileExists("kelTrace.log"));
}

TEST(Program, ParserFailuresEndTheRunWithStatusOne) {
    struct case_t {
        std::vector<std::string> arguments;
        std::string line;
        // True if the syntax screen follows the message; false if the message is the last thing
        // printed.
        bool syntax;
    };
    const case_t cases[] = {
        {{"-Input", "a", "-Frobnicate"}, "Parameter unknown: \"-Frobnicate\"", true},
        {{"-i", "a", "-i", "b"}, "Parameter unknown: \"-i\"", true},
        {{"stray"}, "Lonely argument: \"stray\"", true},
        {{"-Scale", "2"}, "Missing parameters: \"-Scale <x/y> <z>\"", false},
        {{"-Scale", "0.5", "-1"}, "-Scale, value unknown/invalid", false},
        {{"-SKip", "roof"}, "-SKip, value unknown/invalid", false},
        {{"-TETGA", "p", "-TEWAD2", "p", "q"}, "-TexExtractWAD2, value unknown/invalid", false},
        // Help and version words count only as the whole command line.
        {{"-i", "a", "--help"}, "Parameter unknown: \"--help\"", true},
        {{"/?", "-i", "a"}, "Lonely argument: \"/?\"", true},
        {{"--version", "-h"}, "Parameter unknown: \"--version\"", true},
    };
    TempDir dir;
    for (const case_t& c : cases) {
        runResult_t run = runSectorsmith(c.arguments);
        std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(run.status, 1) << shown;
        std::string expected = banner + c.line + "\n" + (c.syntax ? syntaxTitle + firstOptionLine : "");
        // With a syntax screen just the start is compared, up to the first option, because the
        // rest of the option list follows. Without one, the check below compares the whole output,
        // so that extra text is noticed.
        EXPECT_EQ(run.out.substr(0, expected.size()), expected) << shown;
        if (!c.syntax) {
            EXPECT_EQ(run.out, expected) << shown;
        }
    }
}

TEST(Program, HelpWordAloneShowsTheSyntaxScreenAndSucceeds) {
    TempDir dir;
    // The run without arguments supplies the reference text. A help word must print the same bytes
    // but end with status 0, where the bare command line ends with 1.
    const std::string screen = runSectorsmith({}).out;  // banner and syntax screen
    ASSERT_NE(screen.find(lastOptionLine), std::string::npos);
    for (const char* word : {"--help", "-h", "-?", "/?"}) {
        runResult_t run = runSectorsmith({word});
        EXPECT_EQ(run.status, 0) << word;
        EXPECT_EQ(run.out, screen) << word;
    }
    // No key wait on a terminal either.
    PseudoTerminal terminal;
    // Skipping leaves the test here, after the piped checks above have already counted.
    if (!terminal.opened()) GTEST_SKIP() << "no pseudo-terminal";
    ASSERT_TRUE(terminal.startProgram({"-?"}));
    // No key is sent between the last option line and finish, so a program waiting for one could
    // not end normally.
    EXPECT_NE(terminal.waitFor("Debug level (0|1|2|3)").find("Debug level (0|1|2|3)"), std::string::npos);
    EXPECT_EQ(terminal.finish(), 0);
}

TEST(Program, VersionAlonePrintsOneLine) {
    TempDir dir;
    runResult_t run = runSectorsmith({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Sectorsmith " SECTORSMITH_VERSION "\n");
    // regex_match has to cover the whole string: "1.2.3" passes, while "1.2" or "1.2.3-rc" fails.
    EXPECT_TRUE(std::regex_match(SECTORSMITH_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
}

// Every entry of the current folder, folders marked with a trailing "/".
std::vector<std::string> folderTree() {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        entries.push_back(entry.path().string() + (entry.is_directory() ? "/" : ""));
    // Directory iteration has no specified order, so two listings of the same folder are
    // comparable only once sorted.
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(Program, OutputNamingAFolderIsRejectedBeforeAnythingIsWritten) {
    TempDir dir;
    writeBytes("sample.map", readBytes(sourceDir() + "/samples/sample.map"));
    makeFolder("adir");
    makeFolder("maps.map");
    const std::vector<std::string> before = folderTree();
    // "maps" is refused because the folder maps.map has the name it gets once the extension is
    // added. "sub/" does not exist, yet its trailing slash already makes it a folder. The message
    // quotes the argument as typed, without the extension.
    for (const char* output : {"adir/", "adir", "adir/.", "..", ".", "maps", "adir\\", "sub/"}) {
        runResult_t run = runSectorsmith({"-i", "sample", "-o", output, "-r"});
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.out, banner + "\"" + output + "\" is a folder\n-Output, value unknown/invalid\n") << output;
        EXPECT_EQ(folderTree(), before) << output;
    }
    // Inside a folder, or beside one whose name it extends, a destination is a file.
    for (const char* output : {"adir/out.map", "adir.map"}) {
        EXPECT_EQ(runSectorsmith({"-i", "sample", "-o", output, "-r"}).status, 0) << output;
        EXPECT_TRUE(fileExists(output)) << output;
    }
}

TEST(Program, SourceAndDestinationAreRequired) {
    TempDir dir;
    runResult_t onlyOutput = runSectorsmith({"-Output", "out"});
    EXPECT_EQ(onlyOutput.status, 1);
    EXPECT_EQ(onlyOutput.out, banner + "No source file specified\n");
    runResult_t onlyInput = runSectorsmith({"-Input", "in"});
    EXPECT_EQ(onlyInput.status, 1);
    EXPECT_EQ(onlyInput.out, banner + "No destination file specified\n");
    EXPECT_FALSE(fileExists("kelTrace.log"));  // -Debug 0 writes no log file
}

TEST(Program, RunsInTheGivenFolder) {
    TempDir dir;
    makeFolder("work");
    // The command line lacks a source on purpose: the run fails early, but the log is already open
    // by then and shows which folder relative names start from.
    runResult_t run = runSectorsmith({"-d", "1", "-o", "x"}, std::nullopt, dir.path() + "/work");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(fileExists("work/kelTrace.log"));
    EXPECT_FALSE(fileExists("kelTrace.log"));
}

TEST(Program, LogFileCollectsSessionsWithHeaders) {
    TempDir dir;
    // The header shows the source name with its extension added, E1L1 becoming E1L1.map, and lines
    // in the file end in CR LF where the console has LF alone.
    const std::string session = "==== New Session: \"E1L1.map\" ====\r\n\r\nNo destination file specified\r\n";
    runResult_t first = runSectorsmith({"-Debug", "1", "-Input", "E1L1"});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.out, banner + "No destination file specified\n");  // the log adds nothing on the console
    EXPECT_EQ(readText("kelTrace.log"), session);
    runSectorsmith({"-Debug", "1", "-Input", "E1L1"});
    // A second session is appended, with two line ends before it; the first session in a new file
    // has none in front.
    EXPECT_EQ(readText("kelTrace.log"), session + "\r\n\r\n" + session);
    // Without -Input the header names an empty source.
    runSectorsmith({"-d", "2"});
    // Both names are missing in this last run, and just the source is reported: it is checked
    // first and ends the run.
    EXPECT_EQ(readText("kelTrace.log"),
              session + "\r\n\r\n" + session + "\r\n\r\n==== New Session: \"\" ====\r\n\r\nNo source file specified\r\n");
}

TEST(Program, NegativeDebugLevelSilencesEveryMessage) {
    TempDir dir;
    // The missing source still ends the run with status 1, so the status is the sole sign of
    // failure at this level.
    runResult_t run = runSectorsmith({"-d", "-1", "-o", "x"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, banner);
    EXPECT_FALSE(fileExists("kelTrace.log"));
}

// -SKip may be repeated, here for floors and walls, unlike -Input, whose second use is refused as
// an unknown parameter.
TEST(Program, ACompleteCommandLinePassesEveryCheck) {
    TempDir dir;
    // Past the checks the conversion run starts: here it stops at the map,
    // which does not exist.
    runResult_t run = runSectorsmith({"-i", "in", "-o", "out", "-q1", "-sk", "floor", "-sk", "walls"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, banner + "--- loadMap ---\nloadMap:: file no found\n\n");
}

}  // namespace
