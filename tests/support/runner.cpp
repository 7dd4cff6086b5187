/*
 * Runs the built program in a forked child and collects its output and exit status. Three pipes
 * replace the child's standard streams; the parent closes the child's ends, then one poll loop
 * feeds input and gathers output until both output pipes close or the deadline passes. Only then
 * is the child reaped and its raw status translated.
 */
#include "support/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

namespace {

constexpr int timeLimitSeconds = 60;

struct pipe_t {
    int read = -1;
    int write = -1;
    bool open() {
        int ends[2];
        // Close-on-exec keeps the parent's ends out of the program, which would otherwise hold its
        // own stdin open and never see its end. The copies made by dup2 lose the flag and survive.
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
};

// Setting -1 makes a second call harmless, and poll ignores negative descriptors, so closed pipes
// can stay in its list.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// In the child: wire the standard streams, enter the folder, run the program.
// Only async-signal-safe calls between fork and exec.
[[noreturn]] void startChild(char* const* argv, const char* folder, int in, int out, int err) {
    ::signal(SIGPIPE, SIG_DFL);
    if (in < 0) in = ::open("/dev/null", O_RDONLY);
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
        ::_exit(126);
    if (folder[0] != '\0' && ::chdir(folder) != 0) ::_exit(126);
    ::execv(argv[0], argv);
    ::_exit(127);
}

// Shell convention: a program killed by signal 9 yields 137.
int decodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

std::string sourceDir() { return SECTORSMITH_SOURCE_DIR; }

runResult_t runSectorsmith(const std::vector<std::string>& arguments, const std::optional<std::string>& stdinText,
                           const std::string& folder) {
    runResult_t result;
    std::vector<std::string> words{SECTORSMITH_BIN};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers refer into the strings of words, which must not change until the child has
    // started.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pipe_t in, out, err;
    if ((stdinText && !in.open()) || !out.open() || !err.open()) return result;
    // A blocking write could stall on a full pipe while the program itself waits for its output to
    // be drained.
    if (in.write >= 0) ::fcntl(in.write, F_SETFL, O_NONBLOCK);
    // A program that ends without reading its input must not kill the test.
    ::signal(SIGPIPE, SIG_IGN);

    pid_t child = ::fork();
    if (child == 0) startChild(argv.data(), folder.c_str(), in.read, out.write, err.write);
    // While the parent held a write end of out or err, reading them would never report the end.
    closeFd(in.read);
    closeFd(out.write);
    closeFd(err.write);
    if (child < 0) {
        closeFd(in.write);
        closeFd(out.read);
        closeFd(err.read);
        return result;
    }

    // Feed stdin and drain stdout and stderr together, so that no pipe fills up.
    std::string pending = stdinText.value_or("");
    // With nothing to send, closing at once gives the program an immediate end of input.
    if (pending.empty()) closeFd(in.write);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    while (out.read >= 0 || err.read >= 0) {
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        // An interrupted poll goes on with revents still zero, so the next pass recomputes the
        // time left.
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        int* readers[2] = {&out.read, &err.read};
        std::string* sinks[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a hang-up must reach read, whose 0 closes the
            // pipe and lets the loop end.
            if (fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = ::read(*readers[i], buffer, sizeof buffer);
            if (got > 0)
                sinks[i]->append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                closeFd(*readers[i]);
        }
        if (fds[2].revents != 0) {
            ssize_t put = ::write(in.write, pending.data(), pending.size());
            if (put > 0) pending.erase(0, static_cast<size_t>(put));
            // EAGAIN keeps the pipe for another try; other errors, such as EPIPE from a program
            // that stopped reading, give up on the rest.
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || pending.empty()) closeFd(in.write);
        }
    }
    closeFd(in.write);
    closeFd(out.read);
    closeFd(err.read);
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    // A timed-out run reports -1 rather than the 137 of our own SIGKILL.
    result.status = result.timedOut ? -1 : decodeStatus(raw);
    return result;
}
