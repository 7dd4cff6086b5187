/*
 * Packs named files into archive bytes. One format puts its directory before the data, so it needs
 * only sizes; the other collects the directory while the data is written and appends it last, then
 * fills its place into the header.
 */
#include "support/containers.h"

#include <algorithm>

#include "mapin/resource.h"
#include "support/lebytes.h"

std::vector<uint8_t> packGrp(const std::vector<containerFile_t>& files) {
    std::vector<uint8_t> out;
    appendPadded(out, "KenSilverman", 12);
    appendLe(out, static_cast<int64_t>(files.size()), 4);
    for (const containerFile_t& file : files) {
        // No offsets are stored: data follows the directory in the same order. Two files of 5 and
        // 7 bytes start at 48 and 53.
        appendPadded(out, file.name, 12);
        appendLe(out, static_cast<int64_t>(file.bytes.size()), 4);
    }
    for (const containerFile_t& file : files) out.insert(out.end(), file.bytes.begin(), file.bytes.end());
    return out;
}

std::vector<uint8_t> packRff(const std::vector<containerFile_t>& files, int major, int minor) {
    std::vector<uint8_t> out(rffHeaderSize, 0);
    const uint8_t signature[] = {'R', 'F', 'F', 0x1A};
    std::copy(signature, signature + 4, out.begin());
    out[rffMinorOffset] = static_cast<uint8_t>(minor);
    out[5] = static_cast<uint8_t>(major);
    std::vector<uint8_t> directory;
    for (const containerFile_t& file : files) {
        // A copy, so that scrambling leaves the caller's bytes alone.
        std::vector<uint8_t> data = file.bytes;
        bool scrambled = major == 3 && (minor == 0 || (file.rffFlags & rffScrambledFlag) != 0);
        if (scrambled) xorDecode(data.data(), static_cast<uint32_t>(data.size()), 0, 256, 2);
        // Splits at the last dot; a name without one is all base, with an empty extension.
        size_t dot = file.name.rfind('.');
        std::string base = file.name.substr(0, dot);
        std::string extension = dot == std::string::npos ? "" : file.name.substr(dot + 1);
        directory.resize(directory.size() + 16, 0);
        // Taken before the data is appended, so it is where this file will start; the first one
        // starts at 32.
        appendLe(directory, static_cast<int64_t>(out.size()), 4);
        appendLe(directory, static_cast<int64_t>(data.size()), 4);
        directory.resize(directory.size() + 8, 0);
        directory.push_back(file.rffFlags);
        appendPadded(directory, extension, 3);
        appendPadded(directory, base, 8);
        directory.resize(directory.size() + 4, 0);
        out.insert(out.end(), data.begin(), data.end());
    }
    int32_t directoryOffset = static_cast<int32_t>(out.size());
    // The key is the product itself, not the reader's reduced seed; the
    // archives tests build stay far below the size where it would not fit.
    int64_t seed = int64_t{directoryOffset} * (1 + minor);
    if (major == 3)
        xorDecode(directory.data(), static_cast<uint32_t>(directory.size()), static_cast<int32_t>(seed),
                  static_cast<int32_t>(directory.size()), 2);
    putLe(out, rffDirectoryOffsetOffset, directoryOffset, 4);
    putLe(out, rffCountOffset, static_cast<int64_t>(files.size()), 4);
    out.insert(out.end(), directory.begin(), directory.end());
    return out;
}
