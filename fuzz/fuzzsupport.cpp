#include "fuzzsupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/settings.h"
#include "base/log.h"
#include "mapin/resource.h"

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
