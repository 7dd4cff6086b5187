/*
 * Keeps the registry of command-line options, parses arguments against it, reads the numbers in
 * them and prints the syntax screen. Both addOption forms go through addAnyOption, which turns a
 * name and an argument description into a registry entry. parseCommandLine walks the arguments
 * from left to right, looks each one up with findOption, then sets flag bits or hands the
 * arguments that follow to the handler. Used entries are marked in the registry itself, so options
 * must be registered before a parse, and a second parse needs clearOptions and a fresh
 * registration.
 */
#include "app/options.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/numtext.h"
#include "base/text.h"
#include "platform/console.h"
#include "platform/programname.h"

std::vector<option_t> optionRegistry;

namespace {

bool isUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char upperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Two spaces in a row yield an empty word, which counts as an argument. Empty text yields one
// empty word, so the caller tests for it first.
std::vector<std::string> splitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t space = text.find(' '); space != std::string::npos; start = space + 1, space = text.find(' ', start))
        words.push_back(text.substr(start, space - start));
    words.push_back(text.substr(start));
    return words;
}

// The description alone decides the kind: it is read as a number, formatted again and compared.
// "16" comes back unchanged and makes a flag option; "X1 Y1" does not and makes an ordinary one
// with two arguments. A flag option drops `handler`, an ordinary one drops `flagTarget`.
void addAnyOption(const std::string& name, optionHandler handler, int32_t* flagTarget,
                  const std::string& argDescription, const std::string& helpText, bool repeatable) {
    option_t option;
    option.name = trimSpaces(name);
    // The name's own dash is neither an upper-case letter nor a digit, so the loop would lose it.
    option.shortName = std::string(1, '-');
    for (char c : option.name)
        if (isUpperOrDigit(c)) option.shortName.push_back(c);
    option.helpText = trimSpaces(helpText);
    if (formatReal(readOptionNumber(argDescription)) == argDescription) {
        option.state = optionFlag;
        option.flagTarget = flagTarget;
        option.value = roundOptionNumber(readOptionNumber(argDescription));
    } else {
        option.handler = handler;
        if (!argDescription.empty()) {
            option.argWords = splitAtSpaces(argDescription);
            option.value = static_cast<int32_t>(option.argWords.size());
        }
    }
    if (repeatable) option.state |= optionRepeatable;
    optionRegistry.push_back(std::move(option));
}

// Case is ignored for both forms. The short name needs no conversion, as it holds only a dash,
// upper-case letters and digits.
bool selects(const option_t& option, const std::string& argument) {
    return upperAscii(argument) == upperAscii(option.name) || upperAscii(argument) == option.shortName;
}

// The first option not used yet that the argument selects.
option_t* findOption(const std::string& argument) {
    // Skipping used entries lets a later entry of the same name take the second occurrence;
    // without one, the parser reports the repeated option as unknown.
    for (option_t& option : optionRegistry)
        if (!(option.state & optionUsed) && selects(option, argument)) return &option;
    return nullptr;
}

// The console column of the help texts: the widest option entry plus 4.
int helpColumn() {
    size_t widest = 0;
    for (const option_t& option : optionRegistry) {
        size_t width = option.name.size();
        for (const std::string& word : option.argWords) width += word.size() + 4;
        widest = std::max(widest, width);
    }
    return static_cast<int>(widest + 4);
}

// The longest prefix of `text` that forms a decimal number (sign, digits,
// optional point and fraction, optional exponent); 0 without one.
double readDecimalPrefix(std::string text) {
    // strtod knows no "D" exponent, so it becomes "E" in this private copy: "1.5D2" reads as 150.
    for (char& c : text)
        if (c == 'D' || c == 'd') c = 'E';
    size_t at = 0;
    auto digitsFrom = [&](size_t from) {
        size_t end = from;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        return end;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t intEnd = digitsFrom(at);
    size_t end = intEnd;
    bool anyDigit = intEnd > at;
    if (end < text.size() && text[end] == '.') {
        size_t fracEnd = digitsFrom(end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!anyDigit) return 0;
    if (end < text.size() && (text[end] == 'E' || text[end] == 'e')) {
        // An exponent counts only with digits behind it: "2E+" keeps its end after the 2 and reads
        // as 2.
        size_t expAt = end + 1;
        if (expAt < text.size() && (text[expAt] == '+' || text[expAt] == '-')) ++expAt;
        size_t expEnd = digitsFrom(expAt);
        if (expEnd > expAt) end = expEnd;
    }
    // Cutting the text first keeps strtod from reading forms beyond plain decimals: of "0x10" only
    // "0" is passed on.
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

// Stops at the first character that is no digit of the base, so "19" in base 8 gives 1, and no
// digits at all give 0.
double readUnsignedInBase(std::string_view digits, unsigned base) {
    uint64_t value = 0;
    for (char c : digits) {
        unsigned digit;
        char upper = upperChar(c);
        if (upper >= '0' && upper <= '9')
            digit = static_cast<unsigned>(upper - '0');
        else if (upper >= 'A' && upper <= 'F')
            digit = static_cast<unsigned>(upper - 'A' + 10);
        else
            break;
        if (digit >= base) break;
        // Tested by division before multiplying, because the product itself could wrap around. A
        // number too large for 64 bits is held at the maximum.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / base)
            return static_cast<double>(std::numeric_limits<uint64_t>::max());
        value = value * base + digit;
    }
    return static_cast<double>(value);
}

}  // namespace

void addOption(const std::string& name, optionHandler handler, const std::string& argDescription,
               const std::string& helpText, bool repeatable) {
    addAnyOption(name, handler, nullptr, argDescription, helpText, repeatable);
}

void addOption(const std::string& name, int32_t* flagTarget, const std::string& argDescription,
               const std::string& helpText, bool repeatable) {
    addAnyOption(name, nullptr, flagTarget, argDescription, helpText, repeatable);
}

double readOptionNumber(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    if (text.size() >= 2 && text[0] == '&') {
        // Any other letter after "&" falls through to the decimal reader, which finds no digit at
        // the "&" and returns 0.
        switch (upperChar(text[1])) {
            case 'H': return readUnsignedInBase(text.substr(2), 16);
            case 'O': return readUnsignedInBase(text.substr(2), 8);
            case 'B': return readUnsignedInBase(text.substr(2), 2);
        }
    }
    return readDecimalPrefix(std::string(text));
}

int32_t roundOptionNumber(double value) {
    double rounded = roundHalfEven(value);
    // Written as a negated test so that NaN, which fails every comparison, also ends at the lower
    // limit. Both limits come before the cast, which is undefined for values outside the range.
    if (!(rounded > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// What flags and handlers have set before a failure stays set; nothing is rolled back.
parseResult_t parseCommandLine(const std::vector<std::string>& arguments) {
    const std::string invokedAs = arguments.empty() ? std::string() : arguments[0];
    size_t position = 1;
    bool consumedAny = false;
    // An empty argument ends the list like its end does.
    auto present = [&](size_t at) { return at < arguments.size() && !arguments[at].empty(); };
    while (present(position)) {
        const std::string& argument = arguments[position++];
        // The pointer leads into optionRegistry and is used again after the handler returns, so a
        // handler must not add or clear options.
        option_t* option = findOption(argument);
        if (!option) {
            bool looksLikeOption = argument[0] == '-';
            consolePrintLine((looksLikeOption ? "Parameter unknown: \"" : "Lonely argument: \"") + argument + "\"");
            showSyntax(invokedAs);
            return parseSyntaxShown;
        }
        consumedAny = true;
        if (option->state & optionFlag) {
            if (option->flagTarget) *option->flagTarget |= option->value;
            // Flag options are marked used even when registered as repeatable.
            option->state |= optionUsed;
            continue;
        }
        std::vector<std::string> taken;
        // The words are taken without checking whether they name options themselves: after an
        // option with one argument, "-Replace" is simply its value. Only the end of the list or an
        // empty argument counts as missing.
        for (int32_t i = 0; i < option->value; ++i) {
            if (!present(position)) {
                printOptionLine(*option, "Missing parameters: \"", "\"");
                consolePrintLine("");
                consoleSetColor(colorGrey);
                return parseMissingArguments;
            }
            taken.push_back(arguments[position++]);
        }
        optionStatus_t status = option->handler ? option->handler(taken) : optionTaken;
        if (status != optionTaken) {
            consolePrintLine(option->name + ", value unknown/invalid");
            // The status keeps its number: optionInvalid arrives as 1, the same value as
            // parseMissingArguments, and optionGivenTwice as -1, which has no name in
            // parseResult_t.
            return static_cast<parseResult_t>(status);
        }
        if (!(option->state & optionRepeatable)) option->state |= optionUsed;
    }
    // Reached with nothing consumed only when the first argument is absent or empty, since an
    // unknown one has returned already.
    if (!consumedAny) {
        showSyntax(invokedAs);
        return parseSyntaxShown;
    }
    return parseDone;
}

void printOptionLine(const option_t& option, const std::string& prefix, const std::string& suffix) {
    consoleSetColor(colorGrey);
    consolePrint(prefix);
    // The name in runs of one colour: the short form's letters stand out.
    size_t start = 0;
    while (start < option.name.size()) {
        bool bright = isUpperOrDigit(option.name[start]);
        // "-InRange" splits into "-", "I", "n", "R" and "ange". The first character always matches
        // its own colour, so each run advances by at least one.
        size_t end = start;
        while (end < option.name.size() && isUpperOrDigit(option.name[end]) == bright) ++end;
        consoleSetColor(bright ? colorWhite : colorGrey);
        consolePrint(option.name.substr(start, end - start));
        start = end;
    }
    if (!(option.state & optionFlag) && !option.argWords.empty()) {
        consoleSetColor(colorDarkGrey);
        for (const std::string& word : option.argWords) consolePrint(" <" + word + ">");
    }
    consoleSetColor(colorGrey);
    consolePrint(suffix);
}

void printSyntax(const std::string& invokedAs) {
    consolePrintLine("Syntax: " + syntaxProgramName(invokedAs) + " [Commands]");
    consolePrintLine("");
    int column = helpColumn();
    for (const option_t& option : optionRegistry) {
        printOptionLine(option, "   ", "");
        consoleMoveToColumn(column);
        consoleSetColor(colorWhite);
        consolePrintLine(option.helpText);
    }
    consoleSetColor(colorGrey);
}

void showSyntax(const std::string& invokedAs) {
    printSyntax(invokedAs);
    consoleWaitKey();
}

void clearOptions() {
    optionRegistry.clear();
    // clear() alone keeps the vector's capacity; this asks for the memory back too.
    optionRegistry.shrink_to_fit();
}
