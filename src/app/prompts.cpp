#include "app/prompts.h"

#include <vector>

#include "app/settings.h"
#include "platform/console.h"
#include "platform/files.h"
#include "textures/art.h"

namespace {

int lowerKey(int key) { return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key; }

// The key of every answer in "Yes/No/" form: its first character, lower-cased
// (-1, matching nothing, for an empty answer).
std::vector<int> answerKeys(const std::string& answers) {
    std::vector<int> keys;
    size_t start = 0;
    for (size_t slash = answers.find('/'); slash != std::string::npos;
         start = slash + 1, slash = answers.find('/', start)) {
        keys.push_back(slash > start ? lowerKey(static_cast<unsigned char>(answers[start])) : -1);
    }
    return keys;
}

// The longest answer line read from a stdin that is not a terminal.
constexpr size_t maxAnswerLine = 4096;

// The answer of a line: the first character that is an answer's key.
int32_t answerInLine(const std::string& line, const std::vector<int>& keys) {
    for (char c : line)
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == lowerKey(static_cast<unsigned char>(c))) return static_cast<int32_t>(i + 1);
    return noAnswer;
}

// Piped or redirected input answers line by line, so that each question
// takes one line and endless input without an answer cannot hold the run.
int32_t answerFromLine(const std::vector<int>& keys) {
    std::string line;
    return consoleReadLine(line, maxAnswerLine) == lineRead ? answerInLine(line, keys) : noAnswer;
}

// A terminal answers with one key; other keys are ignored until one fits.
int32_t answerFromKeys(const std::vector<int>& keys) {
    for (;;) {
        int key = consoleReadKey();
        if (key < 0) return noAnswer;  // no answer can come any more
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == lowerKey(key)) return static_cast<int32_t>(i + 1);
    }
}

// The names of the files this run reads, as given; ART files only as far as
// they are numbered without a gap on disk.
std::vector<std::string> runInputs() {
    std::vector<std::string> names = {runSettings.inputMapName, runSettings.groupFileName};
    if (runSettings.texExtractMode == texExtractNone) return names;
    names.push_back(runSettings.palIn);
    names.push_back(runSettings.palOut);
    for (int number = 0; number < 1000; ++number) {
        std::string art = artFileName(number);
        if (findFileForReading(art).empty()) break;
        names.push_back(art);
    }
    return names;
}

}  // namespace

int32_t askChoice(const std::string& question, const std::string& answers) {
    std::string list = answers.empty() ? "Yes/No" : answers;
    if (list.back() != '/') list += '/';
    std::vector<int> keys = answerKeys(list);

    consoleSaveCursor();
    consolePrint(question + "? [" + list.substr(0, list.size() - 1) + "]");
    int32_t answer = consoleInputIsTerminal() ? answerFromKeys(keys) : answerFromLine(keys);
    if (consoleOutputIsTerminal()) {
        // Blank the prompt and leave the cursor where it began.
        consoleRestoreCursor();
        consolePrint(std::string(question.size() + list.size() + 4, ' '));
        consoleRestoreCursor();
    } else {
        // Piped output cannot be blanked: the prompt keeps its own line.
        consolePrint("\n");
    }
    consoleFlush();
    return answer;
}

std::string destinationRefusal(const std::string& name) {
    if (isSpecialFile(name)) return name + " is not a plain file";
    fileIdentity_t destination;
    if (!identifyPath(name, destination)) return {};
    for (const std::string& input : runInputs()) {
        fileIdentity_t identity;
        if (input.empty() || !identifyFile(input, identity)) continue;
        if (identity.device == destination.device && identity.index == destination.index)
            return name + " is an input of this run; choose another destination";
    }
    return {};
}

bool confirmOverwrite(const std::string& name, int32_t* flags, int32_t mask) {
    // Folders and read-only files count as absent: writing them fails later
    // in the writer, which reports it.
    if (!isPlainFile(name)) return true;
    if (flags && mask != 0 && (*flags & mask) != 0) return true;
    switch (askChoice("\"" + name + "\" already exists, replace", "Yes/No/Always")) {
        case 1: return true;
        case 3:
            if (flags) *flags |= mask;
            return true;
        default: return false;  // No, or the input ended: never replace without leave
    }
}
