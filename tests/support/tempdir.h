// A fresh temporary folder for one test, made the current folder for its
// lifetime and removed afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// The path of a UTF-8 file name, for the standard library's file calls.
std::filesystem::path filePath(const std::string& utf8);

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);
std::vector<uint8_t> readBytes(const std::string& path);
std::string readText(const std::string& path);
bool fileExists(const std::string& path);
// Takes every write permission away: on Windows the file becomes read-only.
void makeReadOnly(const std::string& path);
