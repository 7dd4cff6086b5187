#include "app/prompts.h"

#include <vector>

#include "platform/console.h"
#include "platform/files.h"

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

}  // namespace

int32_t askChoice(const std::string& question, const std::string& answers) {
    std::string list = answers.empty() ? "Yes/No" : answers;
    if (list.back() != '/') list += '/';
    std::vector<int> keys = answerKeys(list);

    consoleSaveCursor();
    consolePrint(question + "? [" + list.substr(0, list.size() - 1) + "]");
    int32_t answer = noAnswer;
    while (answer == noAnswer) {
        int key = consoleReadKey();
        if (key < 0) break;  // no answer can come any more
        for (size_t i = 0; i < keys.size() && answer == noAnswer; ++i)
            if (keys[i] == lowerKey(key)) answer = static_cast<int32_t>(i + 1);
    }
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
