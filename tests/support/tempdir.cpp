/*
 * Gives a test a randomly named current folder and removes it afterwards, with helpers to read and
 * write files. Paths are kept as UTF-8 strings, going through filePath to the filesystem library
 * and fromPath on the way back. The current folder belongs to the whole process, so nested folders
 * must end in reverse order.
 */
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "mapin/resource.h"

namespace fs = std::filesystem;

namespace {

// Texts are UTF-8 inside the program on every platform.
std::string fromPath(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// The char8_t string makes the path decode UTF-8; a plain string would be read in the active code
// page on Windows.
fs::path filePath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("sectorsmith-" + std::to_string(random() % 1000000000));
        std::error_code failed;
        // An existing folder gives false, so a name in use leads to another try and the destructor
        // deletes only a folder made here.
        if (fs::create_directory(candidate, failed)) path_ = fromPath(candidate);
    }
    if (path_.empty()) throw std::runtime_error("no temporary folder could be created");
    previous_ = fromPath(fs::current_path());
    fs::current_path(filePath(path_));
    // A container kept open from an earlier folder is not this folder's.
    releaseContainer();
}

TempDir::~TempDir() {
    std::error_code ignored;
    releaseContainer();
    // Windows does not remove a process's current folder, so it is left before the removal.
    fs::current_path(filePath(previous_), ignored);
    // Read-only files and folders made by tests must not stop the clean-up.
    for (auto& entry : fs::recursive_directory_iterator(filePath(path_), ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(filePath(path_), ignored);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(filePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(filePath(path), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path) {
    std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool fileExists(const std::string& path) { return fs::exists(filePath(path)); }

void makeReadOnly(const std::string& path) {
    fs::permissions(filePath(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}
