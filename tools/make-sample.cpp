// Writes the bundled sample: a small Build map of our own with its ART tiles
// and palette. Usage: make-sample [folder], the folder "samples" by default.
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "support/samplemaps.h"

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : "samples";
    if (!isFolder(folder) && !makeFolder(folder)) {
        std::fprintf(stderr, "make-sample: cannot create %s\n", folder.c_str());
        return 1;
    }
    for (const sampleFile_t& file : sampleFiles()) {
        std::string path = folder + "/" + file.name;
        std::string reason;
        if (!writeFileReplacing(path, file.bytes.data(), file.bytes.size(), reason)) {
            std::fprintf(stderr, "make-sample: cannot write %s: %s\n", path.c_str(), reason.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
