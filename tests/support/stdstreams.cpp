#include "support/stdstreams.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

// A temporary file, open for reading and writing. Its name is random: the
// names the C library's tmpfile picks on Windows collide between test
// programs run side by side. The name goes at once where an open file can
// lose it (POSIX); otherwise it is left in `leftName` to remove after closing.
int temporaryFd(std::string& leftName) {
    static std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            (std::filesystem::temp_directory_path() / ("sectorsmith-stream-" + std::to_string(random()))).string();
        std::error_code ignored;
        if (std::filesystem::exists(name, ignored)) continue;
        std::FILE* file = std::fopen(name.c_str(), "w+b");
        if (!file) continue;
        int fd = ::dup(::fileno(file));
        std::fclose(file);
        leftName = std::remove(name.c_str()) == 0 ? "" : name;
        return fd;
    }
    throw std::runtime_error("no temporary file could be made");
}

void removeLeft(std::string& leftName) {
    if (!leftName.empty()) std::remove(leftName.c_str());
    leftName.clear();
}

}  // namespace

StdinFrom::StdinFrom(const std::string& text) {
    int fd = temporaryFd(leftName_);
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) throw std::runtime_error("write failed");
    ::lseek(fd, 0, SEEK_SET);
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
}

StdinFrom::~StdinFrom() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
    removeLeft(leftName_);
}

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    file_ = temporaryFd(leftName_);
    saved_ = ::dup(STDOUT_FILENO);
    ::dup2(file_, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() { take(); }

std::string StdoutCapture::take() {
    if (saved_ < 0) return {};
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::string text;
    ::lseek(file_, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t got; (got = ::read(file_, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    ::close(file_);
    removeLeft(leftName_);
    return text;
}
