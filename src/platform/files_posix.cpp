#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/text.h"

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

std::string baseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::string systemReason(int error) { return std::strerror(error); }

// Why an existing destination may not be replaced; empty when it may (it is
// absent or a plain file).
std::string refusalReason(const std::string& destination) {
    struct stat info;
    if (!statPath(destination, info)) return {};
    if (S_ISDIR(info.st_mode)) return systemReason(EISDIR);
    if (!isPlainFile(destination)) return systemReason(EACCES);
    return {};
}

}  // namespace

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

bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    readFile_t in;
    if (!openReading(in, name)) return false;
    bool ok = readRange(in, 0, in.size, bytes);
    closeReading(in);
    return ok;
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
    return statPath(path, info) && S_ISREG(info.st_mode) &&
           (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

bool isFolder(const std::string& path) {
    struct stat info;
    return statPath(path, info) && S_ISDIR(info.st_mode);
}

bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool appendToFile(const std::string& path, const std::string& bytes, bool& existed) {
    struct stat info;
    existed = statPath(path, info);
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return std::fclose(file) == 0;
}

bool openReplace(replaceFile_t& out, const std::string& destination) {
    out = replaceFile_t{};
    out.destination = destination;
    out.reason = refusalReason(destination);
    if (!out.reason.empty()) {
        out.failed = true;
        return false;
    }
    std::string folder = folderOf(destination);
    std::string hidden = std::string(".").append(baseOf(destination)).append(".XXXXXX");
    std::string pattern = joinPath(folder == "." ? "" : folder, hidden);
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkstemp(buffer.data());
    if (fd < 0) {
        out.failed = true;
        out.reason = systemReason(errno);
        return false;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    out.temporary = buffer.data();
    out.file = ::fdopen(fd, "wb");
    if (!out.file) {
        out.reason = systemReason(errno);
        ::close(fd);
        ::unlink(out.temporary.c_str());
        out.failed = true;
        return false;
    }
    return true;
}

void writeReplace(replaceFile_t& out, const void* bytes, size_t count) {
    if (!out.file || out.failed || count == 0) return;
    if (std::fwrite(bytes, 1, count, out.file) != count) {
        out.failed = true;
        out.reason = systemReason(errno);
    }
}

void seekReplace(replaceFile_t& out, long offset) {
    if (!out.file || out.failed) return;
    if (std::fseek(out.file, offset, SEEK_SET) != 0) {
        out.failed = true;
        out.reason = systemReason(errno);
    }
}

bool commitReplace(replaceFile_t& out) {
    if (!out.file) return false;
    if (!out.failed && std::fflush(out.file) != 0) {
        out.failed = true;
        out.reason = systemReason(errno);
    }
    if (!out.failed && ::fsync(::fileno(out.file)) != 0) {
        out.failed = true;
        out.reason = systemReason(errno);
    }
    if (std::fclose(out.file) != 0 && !out.failed) {
        out.failed = true;
        out.reason = systemReason(errno);
    }
    out.file = nullptr;
    if (!out.failed) {
        out.reason = refusalReason(out.destination);
        out.failed = !out.reason.empty();
    }
    if (!out.failed && std::rename(out.temporary.c_str(), out.destination.c_str()) != 0) {
        out.failed = true;
        out.reason = systemReason(errno);
    }
    if (out.failed) ::unlink(out.temporary.c_str());
    out.temporary.clear();
    return !out.failed;
}

bool writeFileReplacing(const std::string& destination, const void* bytes, size_t count,
                        std::string& reason) {
    replaceFile_t out;
    if (!openReplace(out, destination)) {
        reason = out.reason;
        return false;
    }
    writeReplace(out, bytes, count);
    bool ok = commitReplace(out);
    reason = out.reason;
    return ok;
}
