#include "support/runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

extern "C" char** environ;

// The environment of the child: ours, with the sanitizer's resident-memory
// limit added when there is one to enforce.
std::vector<std::string> childEnvironment(const runLimits_t& limits) {
    std::vector<std::string> words;
    std::string asan = "ASAN_OPTIONS=";
    for (char** entry = environ; *entry; ++entry) {
        std::string word = *entry;
        if (word.rfind(asan, 0) == 0)
            asan = word + ":";
        else
            words.push_back(word);
    }
    if (addressSanitizer && limits.megabytes > 0) asan += "hard_rss_limit_mb=" + std::to_string(limits.megabytes);
    if (asan != "ASAN_OPTIONS=") words.push_back(asan);
    return words;
}

struct pipe_t {
    int read = -1;
    int write = -1;
    bool open() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return false;
        read = ends[0];
        write = ends[1];
        return true;
    }
};

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// In the child: wire the standard streams, enter the folder, run the program.
// The child of vfork shares our memory until it execs: only system calls,
// which change nothing of that memory, between the two.
[[noreturn]] void startChild(char* const* argv, char* const* envp, const char* folder, long megabytes,
                             int ignoredSignal, int in, int out, int err) {
    // The program starts with the signals at their defaults, whatever the
    // test process inherited, unless a test asks for one ignored.
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
    if (ignoredSignal != 0) ::signal(ignoredSignal, SIG_IGN);
    if (megabytes > 0 && !addressSanitizer) {
        rlimit limit{static_cast<rlim_t>(megabytes) << 20, static_cast<rlim_t>(megabytes) << 20};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    if (in < 0) in = ::open("/dev/null", O_RDONLY);
    if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
        ::_exit(126);
    if (folder[0] != '\0' && ::chdir(folder) != 0) ::_exit(126);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// What the kernel's record of the running program shows: the most resident
// memory it has held (the figure of wait4 would also count the test
// process's memory, which the child shared until its exec) and the signals
// it catches; nothing once it has ended.
void sampleStatus(pid_t pid, runResult_t& result) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return;
    long kilobytes = 0;
    unsigned long long caught = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1)
            result.peakMegabytes = std::max(result.peakMegabytes, kilobytes / 1024);
        else if (std::sscanf(line, "SigCgt: %llx", &caught) == 1)
            result.caughtSignals |= caught;
    }
    std::fclose(status);
}

int decodeStatus(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

std::string sourceDir() { return SECTORSMITH_SOURCE_DIR; }

bool underAddressSanitizer() { return addressSanitizer; }

runResult_t runSectorsmith(const std::vector<std::string>& arguments, const std::optional<std::string>& stdinText,
                           const std::string& folder, const runLimits_t& limits) {
    return runBuiltProgram("sectorsmith", arguments, stdinText, folder, limits);
}

runResult_t runBuiltProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::optional<std::string>& stdinText, const std::string& folder,
                            const runLimits_t& limits) {
    runResult_t result;
    std::string binary = SECTORSMITH_BIN;
    std::vector<std::string> words{binary.substr(0, binary.find_last_of('/') + 1) + program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = childEnvironment(limits);
    std::vector<char*> envp;
    for (std::string& word : environment) envp.push_back(word.data());
    envp.push_back(nullptr);

    pipe_t in, out, err;
    if ((stdinText && !in.open()) || !out.open() || !err.open()) return result;
    if (in.write >= 0) ::fcntl(in.write, F_SETFL, O_NONBLOCK);
    // A program that ends without reading its input must not kill the test.
    ::signal(SIGPIPE, SIG_IGN);

    // vfork, not fork: a copy of this process's memory, which the sanitizers
    // make large, would cost more than most runs of the program. We go on
    // once the child has exec'd, when its memory is the program's own.
    pid_t child = ::vfork();
    if (child == 0) startChild(argv.data(), envp.data(), folder.c_str(), limits.megabytes, limits.ignoredSignal, in.read,
                   out.write, err.write);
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
    if (pending.empty()) closeFd(in.write);
    auto begun = std::chrono::steady_clock::now();
    auto deadline = begun + std::chrono::seconds(limits.seconds);
    auto signalAt = begun + std::chrono::milliseconds(limits.signalAfterMs);
    bool signalPending = limits.signal != 0;
    while (out.read >= 0 || err.read >= 0) {
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
        auto now = std::chrono::steady_clock::now();
        if (signalPending && now >= signalAt) {
            ::kill(child, limits.signal);
            signalPending = limits.signalEveryMs > 0;
            signalAt = now + std::chrono::milliseconds(limits.signalEveryMs);
        }
        auto until = signalPending ? std::min(deadline, signalAt) : deadline;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (signalPending && left.count() <= 0) left = std::chrono::milliseconds(1);
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        sampleStatus(child, result);
        // Short waits, so that the memory figure follows the program closely.
        int ready = ::poll(fds, 3, static_cast<int>(std::min<long>(left.count(), 10)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        int* readers[2] = {&out.read, &err.read};
        std::string* sinks[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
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
            if ((put < 0 && errno != EINTR && errno != EAGAIN) || pending.empty()) closeFd(in.write);
        }
    }
    closeFd(in.write);
    closeFd(out.read);
    closeFd(err.read);
    int raw = 0;
    while (::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    result.status = result.timedOut ? -1 : decodeStatus(raw);
    return result;
}
