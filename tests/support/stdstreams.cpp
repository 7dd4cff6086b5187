#include "support/stdstreams.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

// An anonymous temporary file, open for reading and writing.
int temporaryFd() {
    std::FILE* file = std::tmpfile();
    if (!file) throw std::runtime_error("tmpfile failed");
    int fd = ::dup(::fileno(file));
    std::fclose(file);
    return fd;
}

}  // namespace

StdinFrom::StdinFrom(const std::string& text) {
    int fd = temporaryFd();
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) throw std::runtime_error("write failed");
    ::lseek(fd, 0, SEEK_SET);
    saved_ = ::dup(STDIN_FILENO);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
}

StdinFrom::~StdinFrom() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
}

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    file_ = temporaryFd();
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
    return text;
}
