/*
 * Runs a child on a pseudo-terminal and lets a test type to it, read its output and follow its
 * end. The parent types and reads through master_, while the child's standard streams are slave_.
 * Output gathers in output_ whenever a waiting method calls readAvailable. A status_ of 0 or more
 * marks the child as ended and reaped; start does not reset it, so an object serves one child.
 */
#include "support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

int decodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    // The shell's convention: a child ended by SIGINT, signal 2, gives 130.
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

PseudoTerminal::PseudoTerminal(int columns) {
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) return;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || !::ptsname(master_)) {
        ::close(master_);
        master_ = -1;
        return;
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(slave_, TIOCSWINSZ, &size);
}

PseudoTerminal::~PseudoTerminal() {
    // A timeout of 0 kills a child that still runs and reaps it, so none outlives the object.
    if (child_ > 0 && status_ < 0) finish(0);
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

bool PseudoTerminal::start(const std::function<int()>& body) {
    if (!opened()) return false;
    // Text still buffered at the fork would be copied into the child and written twice.
    std::fflush(nullptr);
    child_ = ::fork();
    if (child_ < 0) return false;
    if (child_ == 0) {
        // A session of its own with the terminal as controlling terminal, so
        // that typed Ctrl+C reaches it as a signal.
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(slave_, STDIN_FILENO);
        ::dup2(slave_, STDOUT_FILENO);
        ::dup2(slave_, STDERR_FILENO);
        ::close(master_);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        int status = body();
        // _exit skips the exit handlers and static destructors inherited from the test process,
        // but also the flushing of stdio, so that is done by hand.
        std::fflush(nullptr);
        ::_exit(status);
    }
    return true;
}

bool PseudoTerminal::startProgram(const std::vector<std::string>& arguments) {
    return start([&arguments] {
        std::vector<std::string> words{SECTORSMITH_BIN};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of `words`, which must not change before execv.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails; 127 is the status shells give for a command not found.
        return 127;
    });
}

void PseudoTerminal::type(const std::string& keys) {
    size_t done = 0;
    while (done < keys.size()) {
        ssize_t put = ::write(master_, keys.data() + done, keys.size() - done);
        if (put < 0 && errno != EINTR) return;
        if (put > 0) done += static_cast<size_t>(put);
    }
}

void PseudoTerminal::readAvailable(int waitMs) {
    pollfd entry{master_, POLLIN, 0};
    // Reads at most one buffer a call and returns quietly on a timeout, so callers loop against
    // their own deadline.
    if (::poll(&entry, 1, waitMs) <= 0) return;
    char buffer[4096];
    ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) output_.append(buffer, static_cast<size_t>(got));
}

const std::string& PseudoTerminal::waitFor(const std::string& text, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) readAvailable(20);
    return output_;
}

const std::string& PseudoTerminal::collect(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) readAvailable(10);
    return output_;
}

bool PseudoTerminal::running() {
    if (child_ <= 0 || status_ >= 0) return false;
    int raw = 0;
    // Reaping works only once, so the result is stored at once and later calls answer from
    // status_.
    if (::waitpid(child_, &raw, WNOHANG) == child_) {
        status_ = decodeStatus(raw);
        return false;
    }
    return true;
}

// Keeps reading while it waits, because a child blocked on a full terminal would never end. A
// child killed at the deadline gives 128 + 9 = 137; without a child the result is -1.
int PseudoTerminal::finish(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child_, SIGKILL);
            int raw = 0;
            ::waitpid(child_, &raw, 0);
            status_ = decodeStatus(raw);
            break;
        }
        readAvailable(10);
    }
    // Picks up output written between the last read and the child's end.
    readAvailable(0);
    return status_;
}

std::string PseudoTerminal::settings() const {
    termios state{};
    if (slave_ < 0 || ::tcgetattr(slave_, &state) != 0) return {};
    std::string text;
    char field[32];
    for (tcflag_t flags : {state.c_iflag, state.c_oflag, state.c_cflag, state.c_lflag}) {
        std::snprintf(field, sizeof field, "%x:", static_cast<unsigned>(flags));
        text += field;
    }
    for (cc_t c : state.c_cc) {
        std::snprintf(field, sizeof field, "%x:", static_cast<unsigned>(c));
        text += field;
    }
    return text;
}

int PseudoTerminal::unreadInput() const {
    int count = 0;
    if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &count) != 0) return -1;
    return count;
}

bool PseudoTerminal::waitUntilRaw(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        termios state{};
        // Both bits must be clear: a child that has only turned echo off still reads whole lines
        // and does not count as raw.
        if (slave_ >= 0 && ::tcgetattr(slave_, &state) == 0 && !(state.c_lflag & (ICANON | ECHO))) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        readAvailable(5);
    }
}
