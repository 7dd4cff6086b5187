/*
 * Tests the option registry, the number reader, the command line parser and the syntax screen.
 * Registration turns a name and a description into a short form, a flag or argument state and a
 * list of argument words; the parser matches against these and the syntax screen prints them.
 * Registry and run settings are shared by the whole process, so tests that register their own
 * options clear the registry first.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/settings.h"
#include "platform/programname.h"
#include "support/cmdline.h"
#include "support/platformvalues.h"
#include "support/stdstreams.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

optionStatus_t noArguments(std::vector<std::string>&) { return optionTaken; }

TEST(Options, RegistrationDerivesShortFormsAndFlagOptions) {
    struct case_t {
        std::string name, description;
        std::string shortName;
        uint8_t state;
        int32_t value;
        std::vector<std::string> words;
    };
    // The short form keeps the dash, capitals and digits, so "-TexExtractWAD3" becomes "-TEWAD3".
    // A description that is a plain number makes a flag option with that number as its value; any
    // other is split into argument words, and the value is their count.
    const case_t cases[] = {
        {"-InRange", "x1 y1 x2 y2", "-IR", 0, 4, {"x1", "y1", "x2", "y2"}},
        {"  -SKip ", "element", "-SK", 0, 1, {"element"}},
        {"-INTeger", "16", "-INT", optionFlag, 16, {}},
        {"-TexExtractWAD3", "palIn", "-TEWAD3", 0, 1, {"palIn"}},
        {"-Quake1", "8", "-Q1", optionFlag, 8, {}},
        {"-Plain", "", "-P", 0, 0, {}},
        {"-Zero", "0", "-Z", optionFlag, 0, {}},
        {"-Half", "2.5", "-H", optionFlag, 2, {}},  // rounded, halves to even
        {"-Padded", "08", "-P", 0, 1, {"08"}},    // not the plain text of 8
        {"-Hex", "&H8", "-H", 0, 1, {"&H8"}},
    };
    for (const case_t& c : cases) {
        // Without this, entry 0 would still be the option of the first row.
        clearOptions();
        addOption(c.name, noArguments, c.description, "  help  ", true);
        const option_t& option = optionRegistry.at(0);
        // The expected name has its outer blanks cut: in "  -SKip " the dash is at 2 and the last
        // letter at 6, so 6 - 2 + 1 = 5 characters remain.
        EXPECT_EQ(option.name, c.name.substr(c.name.find('-'), c.name.find_last_not_of(' ') - c.name.find('-') + 1));
        EXPECT_EQ(option.shortName, c.shortName) << c.name;
        EXPECT_EQ(option.state, c.state | optionRepeatable) << c.name;
        EXPECT_EQ(option.value, c.value) << c.name;
        EXPECT_EQ(option.argWords, c.words) << c.name;
        EXPECT_EQ(option.helpText, "help");
    }
}

TEST(Options, ReadsNumbersOfOptionArguments) {
    struct case_t {
        const char* text;
        double value;
    };
    // The longest valid start of the text counts and the rest is ignored: "7e+" gives 7, and
    // "&b102" stops before the 2 and gives binary 10, which is 2. D works as an exponent letter
    // like E. The rows "0x10", "inf" and "nan" differ from what strtod would return, so it can't
    // simply stand in for this reader.
    const case_t cases[] = {
        {"12", 12},        {"  -3.25", -3.25}, {"+4", 4},           {"1.5e2", 150},
        {"1.5D2", 150},    {"2d-1", 0.2},      {"7e", 7},           {"7e+", 7},
        {"12abc", 12},     {".5", 0.5},        {"5.", 5},           {"-.", 0},
        {"abc", 0},        {"", 0},            {"  ", 0},           {"- 3", 0},
        {"&HFF", 255},     {"&hff", 255},      {"&H1g", 1},         {"&O17", 15},
        {"&o8", 0},        {"&B101", 5},       {"&b102", 2},        {"  &H10", 16},
        {"&", 0},          {"&X5", 0},         {"&H", 0},           {"0x10", 0},
        {"inf", 0},        {"nan", 0},         {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
    };
    for (const case_t& c : cases) EXPECT_EQ(readOptionNumber(c.text), c.value) << '"' << c.text << '"';
}

struct parseCase_t {
    std::vector<std::string> arguments;
    // In the rows below, 0 is success, 1 a known option with missing or refused arguments, and 4
    // an unknown option, a lonely argument or an empty command line. The result -1 appears where a
    // second texture extraction follows a first.
    int32_t result;
    std::string firstLine;  // of the parser's output; empty when it prints nothing
};

int32_t parse(const std::vector<std::string>& arguments, std::string& output) {
    return parseProgramOptions(arguments, &output);
}

TEST(Options, ParsesCommandLines) {
    const std::string syntax = std::string("Syntax: ") + shownProgramName + " [Commands]";
    // Options match in any letter case, but only by full name or short form, so "-inr" fails. An
    // option takes the next word even if it looks like another option, as in "-Input -Output". An
    // empty argument ends the line: "-nonsense" after it is never reached, and in first place it
    // leaves an empty command line. Several rows use "-i", which one line accepts only once, so
    // the marks of used options must not carry over from call to call.
    const parseCase_t cases[] = {
        {{"-ir", "0", "0", "10", "10"}, 0, ""},
        {{"-INRANGE", "0", "0", "10", "10"}, 0, ""},
        {{"-inr", "0", "0", "10", "10"}, 4, "Parameter unknown: \"-inr\""},
        {{"-in", "a"}, 4, "Parameter unknown: \"-in\""},
        {{"-i", "a", "-INPUT", "b"}, 4, "Parameter unknown: \"-INPUT\""},
        {{"-SKip", "floor", "-sk", "wall"}, 0, ""},
        {{"-Input", "-Output"}, 0, ""},
        {{"-i", "a", "", "-nonsense"}, 0, ""},
        {{}, 4, syntax},
        {{"", "-i", "a"}, 4, syntax},
        {{"-Quake1", "1"}, 4, "Lonely argument: \"1\""},
        {{"map.map"}, 4, "Lonely argument: \"map.map\""},
        {{"-Scale", "2"}, 1, "Missing parameters: \"-Scale <x/y> <z>\""},
        {{"-ir", "1", "2", "3", ""}, 1, "Missing parameters: \"-InRange <x1> <y1> <x2> <y2>\""},
        {{"-Scale", "0", "1"}, 1, "-Scale, value unknown/invalid"},
        {{"-sk", "roof"}, 1, "-SKip, value unknown/invalid"},
        {{"-TETGA", "p", "-TexExtractWAL", "a", "b"}, -1, "-TexExtractWAL, value unknown/invalid"},
        {{"-TETGA", "p", "-TETGA", "q"}, 4, "Parameter unknown: \"-TETGA\""},
        {{"-q1", "-INT", "-r", "-o", "x"}, 0, ""},
    };
    for (const parseCase_t& c : cases) {
        std::string output;
        std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(parse(c.arguments, output), c.result) << shown;
        std::vector<std::string> lines = linesOf(output);
        // A successful parse prints nothing and gives no lines, so the first may be read only
        // after this test.
        EXPECT_EQ(lines.empty() ? "" : lines[0], c.firstLine) << shown;
        // The syntax screen follows exactly the results 4.
        bool syntaxShown = output.find(syntax) != std::string::npos;
        EXPECT_EQ(syntaxShown, c.result == 4) << shown;
    }
}

TEST(Options, SettingsTakenBeforeAFailureStay) {
    std::string output;
    // Each option takes effect as soon as it is read, with no rollback. The unknown "-x" stops the
    // parser, so level 3 and the Quake1 flag stay while "-o out" is never reached.
    EXPECT_EQ(parse({"-d", "3", "-q1", "-x", "-o", "out"}, output), 4);
    EXPECT_EQ(runSettings.debugLevel, 3);
    EXPECT_EQ(runSettings.runFlags, flagQuake1);
    EXPECT_EQ(runSettings.outputMapName, "");

    EXPECT_EQ(parse({"-Input", "-Output"}, output), 0);
    // "-Output" was taken as the map name and got the extension ".map", so the output name stays
    // empty.
    EXPECT_EQ(runSettings.inputMapName, "-Output.map");
    EXPECT_EQ(runSettings.outputMapName, "");

    EXPECT_EQ(parse({"-q1", "-INT", "-r", "-sk", "floor", "-SKIP", "Walls"}, output), 0);
    // Repeated skip options add their flags together instead of replacing the earlier one, and
    // "Walls" is accepted as well as "wall".
    EXPECT_EQ(runSettings.runFlags, flagQuake1 | flagIntegerPlanes | flagReplace | flagSkipFloors | flagSkipWalls);
}

TEST(Options, SyntaxScreenListsEveryOptionAtTheHelpColumn) {
    std::string output;
    parse({}, output);
    // The widest entries, such as "-TexExtractWAD2 <palIn> <palOut>", fill 3 + 32 = 35 characters,
    // and two blanks put the help text at column 38. A longer option would therefore shift every
    // row.
    const std::string expected =
        std::string("Syntax: ") + shownProgramName + " [Commands]\n"
        "\n"
        "   -Input <map>                      Source Build Engine map\n"
        "   -Output <map>                     Destination Quake map\n"
        "   -Group <grp>                      Alternative file container\n"
        "   -InRange <x1> <y1> <x2> <y2>      Only convert sectors in that range\n"
        "   -SKip <element>                   Skip element (floor|ceiling|wall)\n"
        "   -WallThickness <width>            Wall thickness, in Build units\n"
        "   -Quake1                           Output Quake1-style map\n"
        "   -INTeger                          Force integer plane coordinates\n"
        "   -Replace                          Always replace existing files\n"
        "   -Scale <x/y> <z>                  Rescale factor\n"
        "   -TexFolder <folder>               Texture folder\n"
        "   -TexCaulk <file>                  Caulk texture\n"
        "   -TexExtractTGA <palIn>            Convert textures to TGA\n"
        "   -TexExtractWAD3 <palIn>           Convert textures to WAD3\n"
        "   -TexExtractWAL <palIn> <palOut>   Convert textures to WAL\n"
        "   -TexExtractMIP <palIn> <palOut>   Convert textures to MIP\n"
        "   -TexExtractWAD2 <palIn> <palOut>  Convert textures to WAD2\n"
        "   -Playable                         Map ready for the Quake compilers\n"
        "   -Debug <level>                    Debug level (0|1|2|3)\n";
    EXPECT_EQ(output, expected);
}

TEST(Options, HelpColumnFollowsTheWidestEntry) {
    StdinFrom noKeys;
    clearOptions();
    addOption("-A", noArguments, "", "first", false);
    addOption("-Bb", noArguments, "x yy", "second", false);  // 3 + 5 + 6, column 18
    // Registered with a variable instead of a callback. Its description "2" is a plain number, so
    // the screen shows no argument after the name.
    int32_t flags = 0;
    addOption("-Flag", &flags, "2", "third", false);
    StdoutCapture capture;
    showSyntax("prog");
    EXPECT_EQ(capture.take(),
              "Syntax: " + syntaxProgramName("prog") + " [Commands]\n\n"
              "   -A            first\n"
              "   -Bb <x> <yy>  second\n"
              "   -Flag         third\n");
}

}  // namespace
