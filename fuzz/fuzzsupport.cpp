#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/settings.h"
#include "base/log.h"
#include "mapin/resource.h"

namespace {

// The flags of libFuzzer whose value is a path (or, for seed_inputs, a list
// of paths separated by commas).
const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=",
                                 "-features_dir=", "-seed_inputs=", "-data_flow_trace="};

std::string absoluteFrom(const std::string& folder, const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '@') return path;
    return folder + "/" + path;
}

// One argument with its paths made absolute: the corpus folders, the files
// to run, and the path values of the flags.
std::string resolvedArgument(const std::string& folder, const std::string& word) {
    if (word.empty() || word[0] != '-') return absoluteFrom(folder, word);
    for (const char* flag : pathFlags) {
        std::string prefix = flag;
        if (word.rfind(prefix, 0) != 0) continue;
        std::string value = word.substr(prefix.size()), resolved;
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = prefix == "-seed_inputs=" ? value.find(',', start) : std::string::npos;
            if (comma == std::string::npos) comma = value.size();
            if (!resolved.empty()) resolved += ',';
            resolved += absoluteFrom(folder, value.substr(start, comma - start));
            start = comma + 1;
        }
        return prefix + resolved;
    }
    return word;
}

}  // namespace

// Runs before libFuzzer reads its arguments: every path in them is made
// absolute while the current folder is still the user's, crashes are written
// there unless told otherwise, and only then the scratch folder is entered.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    std::string here = std::filesystem::current_path().string();
    bool prefixGiven = false;
    for (int i = 0; i < *argc; ++i) {
        std::string word = (*argv)[i];
        if (i > 0) word = resolvedArgument(here, word);
        prefixGiven = prefixGiven || word.rfind("-artifact_prefix=", 0) == 0;
        words.push_back(word);
    }
    if (!prefixGiven) words.push_back("-artifact_prefix=" + here + "/");
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(words.size());
    *argv = pointers.data();
    enterFuzzFolder();
    return 0;
}

void enterFuzzFolder() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    // Memory-backed when the machine has it: the writers flush every file.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                          : std::filesystem::temp_directory_path();
    std::string pattern = (base / "sectorsmith-fuzz-XXXXXX").string();
    static std::string folder;
    if (char* made = ::mkdtemp(pattern.data())) {
        folder = made;
        std::filesystem::current_path(folder);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    freshRun();
}

void freshRun() {
    resetRunSettings();
    // Each input rewrites the container in place, often within one tick of
    // the clock: the one kept open is let go rather than trusted.
    releaseContainer();
    // A negative detail level silences every message, so the fuzzer measures
    // the readers, not the console.
    startLog(-1, "");
}

void putFile(const std::string& name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void putFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    putFile(name, bytes.data(), bytes.size());
}

std::vector<uint8_t> framedMap(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file;
    if (size == 0) return file;
    static const uint8_t buildHeader[20] = {7, 0, 0, 0};
    static const uint8_t bloodSignature[4] = {'B', 'L', 'M', 0x1A};
    switch (data[0] % 3) {
        case 1: file.assign(buildHeader, buildHeader + sizeof buildHeader); break;
        case 2: file.assign(bloodSignature, bloodSignature + sizeof bloodSignature); break;
        default: break;
    }
    file.insert(file.end(), data + 1, data + size);
    return file;
}
