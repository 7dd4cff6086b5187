#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/text.h"
#include "platform/threads.h"

namespace {

bool statPath(const std::string& path, struct stat& info) {
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool isRegular(const std::string& path) {
    struct stat info;
    return statPath(path, info) && S_ISREG(info.st_mode);
}

// The entry of `folder` that equals `component` ignoring case: the exact name
// when it exists, else the first match in sorted order. Empty when none.
std::string matchEntry(const std::string& folder, const std::string& component) {
    std::string exact = folder.empty() ? component : folder + "/" + component;
    struct stat info;
    if (statPath(exact, info)) return component;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::vector<std::string> matches;
    std::string wanted = lowerAscii(component);
    while (dirent* entry = ::readdir(dir)) {
        std::string entryName = entry->d_name;
        if (lowerAscii(entryName) == wanted) matches.push_back(entryName);
    }
    ::closedir(dir);
    if (matches.empty()) return {};
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::string joinPath(const std::string& folder, const std::string& entry) {
    if (folder.empty()) return entry;
    std::string path = folder;
    if (folder != "/") path += '/';
    return path.append(entry);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

fileIdentity_t identityOf(const struct stat& info) {
    fileIdentity_t identity;
    identity.device = static_cast<uint64_t>(info.st_dev);
    identity.index = static_cast<uint64_t>(info.st_ino);
    identity.size = static_cast<uint64_t>(info.st_size);
    identity.changed = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    int64_t status = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    identity.changed = std::max(identity.changed, status);
    return identity;
}

// What stands at a path, looked at once: nothing, or the file's status.
struct pathState_t {
    bool exists = false;
    struct stat info {};
};

bool hasWriteBit(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Why an existing destination may not be replaced; empty when it may (it is
// absent or a plain file).
std::string refusalReason(const pathState_t& state) {
    if (!state.exists) return {};
    if (S_ISDIR(state.info.st_mode)) return systemReasonText(EISDIR);
    if (!S_ISREG(state.info.st_mode)) return "not a plain file";
    if (!hasWriteBit(state.info)) return systemReasonText(EACCES);
    return {};
}

pathState_t stateOf(const std::string& path) {
    pathState_t state;
    state.exists = statPath(path, state.info);
    return state;
}

// The file that writing `path` replaces: the path itself, or where its chain
// of links ends (which need not exist yet), with what stands there. False,
// with the reason, for a chain that loops.
bool resolveLinks(const std::string& path, std::string& target, pathState_t& state, std::string& reason) {
    target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat& info = state.info;
        state.exists = ::lstat(target.c_str(), &info) == 0;
        if (!state.exists || !S_ISLNK(info.st_mode)) return true;
        std::vector<char> buffer(4096);
        ssize_t length = ::readlink(target.c_str(), buffer.data(), buffer.size());
        if (length < 0 || static_cast<size_t>(length) >= buffer.size()) {
            reason = systemReasonText(length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string next(buffer.data(), static_cast<size_t>(length));
        std::string folder = folderOf(target);
        target = next[0] == '/' || folder == "." ? next : joinPath(folder, next);
    }
    reason = systemReasonText(ELOOP);
    return false;
}

// Names of temporary files that exist right now, for the signal handler:
// plain arrays it can read without allocating.
constexpr int pendingSlots = 8;
constexpr size_t pendingNameSize = 4096;
char pendingNames[pendingSlots][pendingNameSize];
volatile sig_atomic_t pendingUsed[pendingSlots];

const int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction cleanedPrevious[sizeof cleanedSignals / sizeof cleanedSignals[0]];

// Removes the temporary files, then lets the signal do what it did before.
void removePendingOnSignal(int signal) {
    for (int i = 0; i < pendingSlots; ++i)
        if (pendingUsed[i]) ::unlink(pendingNames[i]);
    for (size_t i = 0; i < sizeof cleanedSignals / sizeof cleanedSignals[0]; ++i)
        if (cleanedSignals[i] == signal) ::sigaction(signal, &cleanedPrevious[i], nullptr);
    ::raise(signal);
}

void installSignalCleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = removePendingOnSignal;
    sigemptyset(&action.sa_mask);
    // A signal the program was started ignoring (a job run in the background,
    // nohup) stays ignored: catching it would remove temporaries that the
    // run, going on, still needs.
    for (size_t i = 0; i < sizeof cleanedSignals / sizeof cleanedSignals[0]; ++i)
        if (::sigaction(cleanedSignals[i], nullptr, &cleanedPrevious[i]) == 0 &&
            cleanedPrevious[i].sa_handler != SIG_IGN)
            ::sigaction(cleanedSignals[i], &action, nullptr);
}

// Holds off the cleaned signals while a temporary name comes into being
// and is recorded, so a signal never falls between the two.
struct cleanedSignalsHeld {
    sigset_t previous;
    cleanedSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : cleanedSignals) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &previous);
    }
    ~cleanedSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous, nullptr); }
};

int addPending(const std::string& name) {
    if (name.size() >= pendingNameSize) return -1;
    for (int i = 0; i < pendingSlots; ++i) {
        if (pendingUsed[i]) continue;
        std::memcpy(pendingNames[i], name.c_str(), name.size() + 1);
        pendingUsed[i] = 1;
        return i;
    }
    return -1;
}

void dropPending(int& slot) {
    if (slot >= 0) pendingUsed[slot] = 0;
    slot = -1;
}

// A short name for a temporary file in `folder`, whatever the length of the
// destination's name: a fixed prefix and a random part.
std::string temporaryName(const std::string& folder) {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t random[10] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        uint64_t mixed = static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::memcpy(random, &mixed, sizeof mixed);
    }
    std::string name = ".sectorsmith-";
    for (uint8_t byte : random) name += digits[byte % 36];
    return joinPath(folder == "." ? "" : folder, name);
}

// The permission bits the new file takes: those of the file it replaces, or
// for a new file what the system's file creation makes of 0666 (the user's
// file-creation mask applies).
mode_t permissionsFor(const pathState_t& target) {
    if (target.exists && S_ISREG(target.info.st_mode)) return target.info.st_mode & 0777;
    return 0666;
}

// A temporary file without a name, in `folder`; -1 where the file system
// cannot make one (or a name could not be given to it later: that needs
// /proc, which is looked for once).
int openUnnamed(const std::string& folder, mode_t mode) {
#ifdef O_TMPFILE
    static const bool canLink = ::access("/proc/self/fd", X_OK) == 0;
    if (!canLink) return -1;
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
    (void)folder;
    (void)mode;
    return -1;
#endif
}

// A named temporary file in `folder`, created exclusively. Its name is
// handed to the signal handler once it is ours, never before.
int openNamed(const std::string& folder, mode_t mode, std::string& name, int& slot) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(folder);
        cleanedSignalsHeld held;
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) slot = addPending(name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Where the unnamed temporary file can be linked from.
std::string unnamedLink(const replaceFile_t& out) { return "/proc/self/fd/" + std::to_string(::fileno(out.file)); }

// Gives the unnamed temporary file the target's own name, for a target that
// did not exist when the file was opened: the file is complete, so the name
// appears with every byte in place. False, with errno EEXIST, when something
// has taken the name since; the file must then be renamed over it.
bool linkUnnamedAsTarget(const replaceFile_t& out) {
    return ::linkat(AT_FDCWD, unnamedLink(out).c_str(), AT_FDCWD, out.target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Gives the unnamed temporary file a name beside its target, so that it can
// be renamed over it.
bool nameUnnamed(replaceFile_t& out) {
    std::string link = unnamedLink(out);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporaryName(folderOf(out.target));
        cleanedSignalsHeld held;
        if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            out.temporary = name;
            out.pendingSlot = addPending(name);
            return true;
        }
        int error = errno;
        if (error != EEXIST) {
            out.reason = systemReasonText(error);
            return false;
        }
    }
    out.reason = systemReasonText(EEXIST);
    return false;
}

void failWith(replaceFile_t& out, int error) {
    if (out.failed) return;
    out.failed = true;
    out.reason = systemReasonText(error);
}

void removeTemporary(replaceFile_t& out) {
    if (!out.temporary.empty()) ::unlink(out.temporary.c_str());
    out.temporary.clear();
    dropPending(out.pendingSlot);
}

}  // namespace

std::string systemReasonText(int code) { return std::strerror(code); }

std::string findFileForReading(const std::string& name) {
    if (name.empty()) return {};
    if (isRegular(name)) return name;
    std::string resolved = name[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string component = name.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        std::string entry = (component == "." || component == "..")
                                ? component
                                : matchEntry(resolved == "/" ? "/" : resolved, component);
        if (entry.empty()) return {};
        resolved = joinPath(resolved, entry);
    }
    return isRegular(resolved) ? resolved : std::string();
}

bool identifyFile(const std::string& name, fileIdentity_t& identity) {
    struct stat info;
    std::string path = findFileForReading(name);
    if (!statPath(path, info) || !S_ISREG(info.st_mode)) return false;
    identity = identityOf(info);
    return true;
}

bool openReading(readFile_t& in, const std::string& name) {
    in = readFile_t{};
    std::string path = findFileForReading(name);
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    in.handle = fd;
    in.size = static_cast<uint64_t>(info.st_size);
    in.identity = identityOf(info);
    return true;
}

bool readRange(const readFile_t& in, uint64_t offset, uint64_t count, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (in.handle < 0) return false;
    if (offset >= in.size) return true;
    bytes.resize(static_cast<size_t>(std::min(count, in.size - offset)));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = ::pread(static_cast<int>(in.handle), bytes.data() + done, bytes.size() - done,
                              static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            bytes.clear();
            return false;
        }
        // The file shrank since it was opened: what is left of it is all there is.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return true;
}

void closeReading(readFile_t& in) {
    if (in.handle >= 0) ::close(static_cast<int>(in.handle));
    in = readFile_t{};
}

bool isPlainFile(const std::string& path) {
    struct stat info;
    return statPath(path, info) && S_ISREG(info.st_mode) && hasWriteBit(info);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool makeFolder(const std::string& path, std::string& reason) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    int error = errno;
    // Something that is not a folder stands where the folder should be.
    if (error == EEXIST && !isFolder(path)) error = ENOTDIR;
    reason = systemReasonText(error);
    return false;
}

bool identifyPath(const std::string& path, fileIdentity_t& identity) {
    struct stat info;
    if (!statPath(path, info)) return false;
    identity = identityOf(info);
    return true;
}

bool isSpecialFile(const std::string& path) {
    struct stat info;
    return statPath(path, info) && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

bool appendToFile(const std::string& path, const std::string& bytes, bool& existed) {
    struct stat info;
    existed = statPath(path, info);
    // Without blocking: a FIFO with no reader would hold the run forever.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    for (size_t done = 0; ok && done < bytes.size();) {
        ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) ok = false;
        else done += static_cast<size_t>(put);
    }
    return ::close(fd) == 0 && ok;
}

bool openReplace(replaceFile_t& out, const std::string& destination) {
    out = replaceFile_t{};
    out.destination = destination;
    pathState_t target;
    if (!resolveLinks(destination, out.target, target, out.reason)) {
        out.failed = true;
        return false;
    }
    out.reason = refusalReason(target);
    if (!out.reason.empty()) {
        out.failed = true;
        return false;
    }
    out.targetExisted = target.exists;
    installSignalCleanup();
    std::string folder = folderOf(out.target);
    mode_t mode = permissionsFor(target);
    int fd = openUnnamed(folder, mode);
    out.unnamed = fd >= 0;
    if (fd < 0) fd = openNamed(folder, mode, out.temporary, out.pendingSlot);
    if (fd < 0) {
        failWith(out, errno);
        return false;
    }
    // The creation mode passed through the file-creation mask: a file that
    // replaces another takes its bits whole.
    if (target.exists) ::fchmod(fd, mode);
    out.file = ::fdopen(fd, "wb");
    if (!out.file) {
        failWith(out, errno);
        ::close(fd);
        removeTemporary(out);
        return false;
    }
    // Writers hand over whole blocks: each goes to the system in one write,
    // not a buffer's worth of it and then the rest.
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    return true;
}

namespace {

// Blocks at least this large start their way to the disk as soon as they are
// written. Smaller writes are whole small files, mostly of a batch, which
// one sync of the file system makes durable together.
constexpr size_t writebackFrom = size_t(64) << 10;

}  // namespace

void writeReplace(replaceFile_t& out, const void* bytes, size_t count) {
    if (!out.file || out.failed || count == 0) return;
    if (std::fwrite(bytes, 1, count, out.file) != count) {
        failWith(out, errno);
        return;
    }
#ifdef __linux__
    // The disk writes this block while the caller makes the next, and the
    // commit's sync waits only for what is still on its way. Only a start:
    // a failure here shows again, and counts, at that sync.
    if (count >= writebackFrom) ::sync_file_range(::fileno(out.file), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void seekReplace(replaceFile_t& out, long offset) {
    if (!out.file || out.failed) return;
    if (std::fseek(out.file, offset, SEEK_SET) != 0) failWith(out, errno);
}

namespace {

// Lets go of the files that a batch replaced. A replaced file is freed when
// its last reference goes, and a file system that discards freed blocks at
// once (one without a journal, mounted with discard) makes each free wait for
// the disk. Held open by the batch and let go here, on a few threads of their
// own, these waits overlap one another and the renames still to come. The
// threads only close files: nothing they do is seen in any result, and the
// batch waits for them before it ends.
struct releaser_t {
    std::mutex lock;
    std::condition_variable ready;
    std::vector<int> files;
    bool ending = false;
    std::vector<std::thread> threads;
    ~releaser_t();  // waits for the threads, also when the batch ends by an exception
};

constexpr size_t releaserThreads = 4;

void releaseFiles(releaser_t& releaser) {
    std::unique_lock<std::mutex> held(releaser.lock);
    for (;;) {
        releaser.ready.wait(held, [&] { return !releaser.files.empty() || releaser.ending; });
        if (releaser.files.empty()) return;
        int fd = releaser.files.back();
        releaser.files.pop_back();
        held.unlock();
        ::close(fd);
        held.lock();
    }
}

// Hands a held file to the releaser, whose threads start with the first; a
// system that cannot start them has the file closed at once. They are worker
// threads, which hold every signal: a signal that ends the program is handled
// on the thread that names temporary files, never while a name is made there
// but not yet recorded.
void release(releaser_t& releaser, int fd) {
    if (fd < 0) return;
    if (releaser.threads.empty()) {
        try {
            while (releaser.threads.size() < releaserThreads)
                releaser.threads.push_back(startWorkerThread([&releaser] { releaseFiles(releaser); }));
        } catch (const std::system_error&) {
        }
    }
    if (releaser.threads.empty()) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard<std::mutex> held(releaser.lock);
        releaser.files.push_back(fd);
    }
    releaser.ready.notify_one();
}

// Waits until every handed file is let go.
void finishReleasing(releaser_t& releaser) {
    {
        std::lock_guard<std::mutex> held(releaser.lock);
        releaser.ending = true;
    }
    releaser.ready.notify_all();
    for (std::thread& thread : releaser.threads) thread.join();
    releaser.threads.clear();
}

releaser_t::~releaser_t() { finishReleasing(*this); }

// What stands at the target just before it is replaced, looked at through a
// handle that keeps the file alive (without opening it for reading or
// writing, so a FIFO or device never waits) until the releaser lets it go;
// `held` is -1 where no handle could be had (or the system has no such
// handle).
pathState_t holdTarget(const std::string& target, int& held) {
#ifdef O_PATH
    held = ::open(target.c_str(), O_PATH | O_CLOEXEC);
#else
    held = -1;
#endif
    pathState_t state;
    if (held >= 0 && ::fstat(held, &state.info) == 0) {
        state.exists = true;
        return state;
    }
    if (held >= 0) ::close(held);
    held = -1;
    return stateOf(target);
}

// Everything of commitReplace after the bytes are durable: the temporary
// file named, closed and renamed over its target. With a releaser, the file
// replaced is handed to it.
bool placeReplace(replaceFile_t& out, releaser_t* releaser = nullptr) {
    // Where nothing stood, the unnamed file takes the target's name at once;
    // only when something has appeared there meanwhile is it looked at and
    // replaced like any other.
    bool placed = false;
    if (!out.failed && out.unnamed && !out.targetExisted) {
        placed = linkUnnamedAsTarget(out);
        if (!placed && errno != EEXIST) failWith(out, errno);
    }
    int held = -1;
    if (!out.failed && !placed) {
        out.reason = refusalReason(releaser ? holdTarget(out.target, held) : stateOf(out.target));
        out.failed = !out.reason.empty();
    }
    // An unnamed file gets its name only now and is renamed at once: a kill
    // that cannot be caught leaves a temporary behind only between the two.
    if (!out.failed && !placed && out.unnamed && !nameUnnamed(out)) out.failed = true;
    if (!out.failed && !placed && std::rename(out.temporary.c_str(), out.target.c_str()) != 0) failWith(out, errno);
    if (releaser) release(*releaser, held);
    if (out.failed && !out.temporary.empty()) ::unlink(out.temporary.c_str());
    out.temporary.clear();
    dropPending(out.pendingSlot);
    // The bytes were flushed and synced before: closing only releases the
    // file, and what is already in place stays the result.
    std::fclose(out.file);
    out.file = nullptr;
    return !out.failed;
}

// Unnamed temporary files stay open until the batch ends, up to half of
// the files the process may open (at most 1024); named ones hold a slot of
// the signal clean-up each, of which there are few.
constexpr size_t batchOpenFilesCap = 1024;
constexpr size_t batchNamedFiles = 4;

// Looked up once: the program never changes its limits.
size_t batchOpenFiles() {
    static const size_t files = [] {
        struct rlimit limit;
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return batchOpenFilesCap;
        return std::max<size_t>(1, std::min<size_t>(batchOpenFilesCap, static_cast<size_t>(limit.rlim_cur / 2)));
    }();
    return files;
}

// One sync of each file system the batch's files lie on: syncfs where the
// system has it, else a sync of every file.
void syncBatch(replaceBatch_t& batch) {
#ifdef __linux__
    std::vector<dev_t> synced;
    for (replaceFile_t& out : batch.files) {
        if (out.failed) continue;
        struct stat info;
        int fd = ::fileno(out.file);
        if (::fstat(fd, &info) != 0) {
            failWith(out, errno);
            continue;
        }
        if (std::find(synced.begin(), synced.end(), info.st_dev) != synced.end()) continue;
        if (::syncfs(fd) != 0) {
            // Whatever the sync could not vouch for is not put in place.
            int error = errno;
            for (replaceFile_t& other : batch.files) {
                struct stat otherInfo;
                if (!other.failed && ::fstat(::fileno(other.file), &otherInfo) == 0 && otherInfo.st_dev == info.st_dev)
                    failWith(other, error);
            }
        }
        synced.push_back(info.st_dev);
    }
#else
    for (replaceFile_t& out : batch.files)
        if (!out.failed && ::fsync(::fileno(out.file)) != 0) failWith(out, errno);
#endif
}

}  // namespace

bool commitReplace(replaceFile_t& out) {
    if (!out.file) return false;
    if (!out.failed && std::fflush(out.file) != 0) failWith(out, errno);
    if (!out.failed && ::fsync(::fileno(out.file)) != 0) failWith(out, errno);
    return placeReplace(out);
}

bool replaceBatchFull(const replaceBatch_t& batch) {
    if (batch.files.size() >= batchOpenFiles()) return true;
    size_t named = 0;
    for (const replaceFile_t& out : batch.files) named += out.unnamed ? 0 : 1;
    return named >= batchNamedFiles;
}

std::vector<replaceFailure_t> finishReplaceBatch(replaceBatch_t& batch) {
    syncBatch(batch);
    std::vector<replaceFailure_t> failures;
    releaser_t releaser;
    for (replaceFile_t& out : batch.files)
        if (!placeReplace(out, &releaser)) failures.push_back({out.destination, out.reason});
    finishReleasing(releaser);
    batch.files.clear();
    return failures;
}
