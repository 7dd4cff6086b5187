// The command-line option registry, its parser and the syntax screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an option's action answers about the arguments it was given.
enum optionStatus_t : int32_t {
    optionTaken = 0,
    optionInvalid = 1,      // a value unknown or invalid
    optionGivenTwice = -1,  // a second option of a kind that may be given once
};

// An option's action: receives the option's arguments (argument 1 first) as
// typed, and takes them or rejects them.
using optionHandler = optionStatus_t (*)(std::vector<std::string>& arguments);

// Results of parseCommandLine. A handler's rejection is passed on as it came
// (optionInvalid, optionGivenTwice).
enum parseResult_t : int32_t {
    parseDone = 0,
    parseMissingArguments = 1,
    parseSyntaxShown = 4,
};

// Bits of option_t::state.
enum : uint8_t {
    optionUsed = 1,        // consumed already in this parse
    optionFlag = 2,        // ORs `value` into *flagTarget
    optionRepeatable = 4,  // may be given more than once
};

struct option_t {
    std::string name;       // as registered, e.g. "-InRange"
    std::string shortName;  // "-" + its upper-case letters and digits: "-IR"
    std::vector<std::string> argWords;
    std::string helpText;
    optionHandler handler = nullptr;  // ordinary options
    int32_t* flagTarget = nullptr;    // flag options
    int32_t value = 0;  // ordinary: number of arguments; flag: the bits to set
    uint8_t state = 0;
};

// The registry, in registration order (matching priority and screen order).
extern std::vector<option_t> optionRegistry;

// Registers an option. An argument description that is the plain decimal
// text of its own value ("8", "16") makes a flag option that sets those bits
// in *flagTarget; otherwise the description's words are the arguments passed
// to `handler`.
void addOption(const std::string& name, optionHandler handler, const std::string& argDescription,
               const std::string& helpText, bool repeatable);
void addOption(const std::string& name, int32_t* flagTarget, const std::string& argDescription,
               const std::string& helpText, bool repeatable);

// Parses the arguments (argument 0 is the program as invoked) once.
// parseDone when every argument was taken; parseMissingArguments when an
// option's arguments are missing; parseSyntaxShown when there were no
// arguments or one matched no option; otherwise the status with which a
// handler rejected its own.
parseResult_t parseCommandLine(const std::vector<std::string>& arguments);

// The prefix, the option with its short form highlighted and its argument
// words, and the suffix, without ending the line.
void printOptionLine(const option_t& option, const std::string& prefix, const std::string& suffix);

// The syntax screen, then a key wait (on a terminal).
void showSyntax(const std::string& invokedAs);
// The syntax screen alone, for a user who asked for it.
void printSyntax(const std::string& invokedAs);

void clearOptions();

// Numbers in option arguments: leading spaces skipped; "&H", "&O" or "&B"
// (either case) starts an unsigned integer in base 16, 8 or 2; otherwise "D"
// is an exponent letter like "E" and the longest decimal prefix is read. A
// text without a number reads as 0.
double readOptionNumber(std::string_view text);

// The nearest integer (halves to the even neighbour), held to the int32 range.
int32_t roundOptionNumber(double value);
