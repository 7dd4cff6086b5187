#include "platform/files.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <csignal>
#include <cwchar>

#include "platform/widetext.h"

namespace {

constexpr DWORD noAttributes = INVALID_FILE_ATTRIBUTES;

DWORD attributesOf(const std::string& path) {
    if (path.empty()) return noAttributes;
    return GetFileAttributesW(widenText(path).c_str());
}

// Opens exactly `path`, a folder as well as a file, only to look at it.
HANDLE openToLookAt(const std::string& path) {
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileW(widenText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isFolderAttribute(DWORD attributes) {
    return attributes != noAttributes && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string lastReason() { return systemReasonText(static_cast<int>(GetLastError())); }

// The full path of a name, which the replace call needs: given a bare file
// name it fails on some systems.
std::wstring fullPath(const std::string& path) {
    std::wstring wide = widenText(path);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return wide;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(size);
    return full;
}

// The system's reason behind a failed call of the C library's streams, which
// keeps the error code of the system call that failed.
std::string streamReason(int otherwise) { return systemReasonText(_doserrno != 0 ? static_cast<int>(_doserrno) : otherwise); }

// The folder a path names its file in, for the temporary file beside it:
// "\" and "/" both separate, and a drive prefix alone ("C:name") is a folder.
std::wstring folderOf(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos) return widenText(path.substr(0, separator + 1));
    if (path.size() >= 2 && path[1] == ':') return widenText(path.substr(0, 2));
    return L".";
}

// The attributes of which a file is not plain: a folder or a device, or a
// file marked read-only, hidden or system.
constexpr DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_READONLY |
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Why an existing destination, of these attributes, may not be replaced;
// empty when it may (it is absent or a plain file). A folder is refused in
// the words the system uses when a program tries to write one.
std::string refusalReason(DWORD attributes) {
    if (attributes == noAttributes || (attributes & notPlain) == 0) return {};
    return systemReasonText(ERROR_ACCESS_DENIED);
}

// Names of temporary files that exist right now, for the handler of Ctrl+C
// and of a closed console, which runs on a thread of its own: plain arrays it
// can read without allocating.
constexpr int pendingSlots = 64;
wchar_t pendingNames[pendingSlots][MAX_PATH];
volatile LONG pendingUsed[pendingSlots];

// Removes the temporary files. They are open without keeping others from
// removing them, so they go as soon as the program has ended.
void removePending() {
    for (int i = 0; i < pendingSlots; ++i)
        if (pendingUsed[i]) DeleteFileW(pendingNames[i]);
}

// A console event (Ctrl+C, Ctrl+Break, the console closed, the user logging
// off): the files go, then the event ends the program as it would have.
BOOL WINAPI removePendingOnEvent(DWORD) {
    removePending();
    return FALSE;
}

// The C library's signals (Ctrl+C reaches a program as SIGINT there, and
// raise can send any of them): the files go, then the signal does what it
// did before.
const int cleanedSignals[] = {SIGINT, SIGTERM, SIGBREAK};
void (*cleanedPrevious[sizeof cleanedSignals / sizeof cleanedSignals[0]])(int);

void removePendingOnSignal(int signal) {
    removePending();
    for (size_t i = 0; i < sizeof cleanedSignals / sizeof cleanedSignals[0]; ++i)
        if (cleanedSignals[i] == signal) std::signal(signal, cleanedPrevious[i]);
    std::raise(signal);
}

void installEventCleanup() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetConsoleCtrlHandler(removePendingOnEvent, TRUE);
    // A signal the program was started ignoring stays ignored: catching it
    // would remove temporaries that the run, going on, still needs.
    for (size_t i = 0; i < sizeof cleanedSignals / sizeof cleanedSignals[0]; ++i) {
        cleanedPrevious[i] = std::signal(cleanedSignals[i], removePendingOnSignal);
        if (cleanedPrevious[i] == SIG_IGN) std::signal(cleanedSignals[i], SIG_IGN);
    }
}

int addPending(const wchar_t* name) {
    size_t length = wcslen(name);
    if (length >= MAX_PATH) return -1;
    for (int i = 0; i < pendingSlots; ++i) {
        if (pendingUsed[i]) continue;
        wmemcpy(pendingNames[i], name, length + 1);
        pendingUsed[i] = 1;
        return i;
    }
    return -1;
}

void dropPending(int& slot) {
    if (slot >= 0) pendingUsed[slot] = 0;
    slot = -1;
}

void removeTemporary(replaceFile_t& out) {
    // The clean-up's copy of the name needs no conversion: a replacement
    // given up because memory ran out still removes its file.
    if (out.pendingSlot >= 0)
        DeleteFileW(pendingNames[out.pendingSlot]);
    else if (!out.temporary.empty())
        DeleteFileW(widenText(out.temporary).c_str());
    out.temporary.clear();
    dropPending(out.pendingSlot);
}

// The file that writing `destination`, of these attributes, replaces: where
// a symbolic link leads, so that the link stays, or else the destination
// itself.
std::string replacedTarget(const std::string& destination, DWORD attributes) {
    if (attributes == noAttributes || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return destination;
    HANDLE handle = openToLookAt(destination);  // follows the link
    if (handle == INVALID_HANDLE_VALUE) return destination;
    std::wstring target(32768, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, target.data(), static_cast<DWORD>(target.size()),
                                             FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (length == 0 || length >= target.size()) return destination;
    target.resize(length);
    return narrowText(target);
}

// Opens the temporary file for writing through the C library's stream,
// leaving others free to remove it (the event handler does).
std::FILE* openTemporary(const wchar_t* name) {
    HANDLE handle = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) {
        _close(fd);
        return nullptr;
    }
    // Writers hand over whole blocks: each goes to the system in one write,
    // not a buffer's worth of it and then the rest.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

void fail(replaceFile_t& out, const std::string& reason) {
    if (out.failed) return;
    out.failed = true;
    out.reason = reason;
}

}  // namespace

// Without the line end and the closing full stop, so that the words read
// like the rest of a message.
std::string systemReasonText(int code) {
    wchar_t* buffer = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                  nullptr);
    std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return "system error " + std::to_string(code);
    return narrowText(text);
}

// Windows looks names up without regard to case by itself.
std::string findFileForReading(const std::string& name) {
    DWORD attributes = attributesOf(name);
    if (attributes == noAttributes || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
        return {};
    return name;
}

namespace {

int64_t nanoseconds(LARGE_INTEGER ticks) { return ticks.QuadPart * 100; }  // ticks of 100 ns

// The identity of an open file; false when it is a folder and `folders` is
// not set.
bool identityOf(HANDLE handle, fileIdentity_t& identity, bool folders = false) {
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    if (!GetFileInformationByHandle(handle, &info) ||
        (!folders && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times))
        return false;
    identity.device = info.dwVolumeSerialNumber;
    identity.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.changed = std::max(nanoseconds(times.LastWriteTime), nanoseconds(times.ChangeTime));
    return true;
}

// Opens the file found by findFileForReading for reading, leaving others
// free to read, write or remove it meanwhile.
HANDLE openFound(const std::string& name, DWORD access) {
    std::string path = findFileForReading(name);
    if (path.empty()) return INVALID_HANDLE_VALUE;
    return CreateFileW(widenText(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool identifyPath(const std::string& path, fileIdentity_t& identity) {
    HANDLE handle = openToLookAt(path);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool ok = identityOf(handle, identity, true);
    CloseHandle(handle);
    return ok;
}

// A device (NUL, CON, a serial port) or a pipe: anything whose type is not
// that of a file on a disk.
bool isSpecialFile(const std::string& path) {
    HANDLE handle = openToLookAt(path);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool special = GetFileType(handle) != FILE_TYPE_DISK;
    CloseHandle(handle);
    return special;
}

bool identifyFile(const std::string& name, fileIdentity_t& identity) {
    HANDLE handle = openFound(name, 0);
    if (handle == INVALID_HANDLE_VALUE) return false;
    bool ok = identityOf(handle, identity);
    CloseHandle(handle);
    return ok;
}

bool openReading(readFile_t& in, const std::string& name) {
    in = readFile_t{};
    HANDLE handle = openFound(name, GENERIC_READ);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (!identityOf(handle, in.identity)) {
        CloseHandle(handle);
        return false;
    }
    in.handle = reinterpret_cast<intptr_t>(handle);
    in.size = in.identity.size;
    return true;
}

bool readRange(const readFile_t& in, uint64_t offset, uint64_t count, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (in.handle == -1) return false;
    if (offset >= in.size) return true;
    bytes.resize(static_cast<size_t>(std::min(count, in.size - offset)));
    size_t done = 0;
    while (done < bytes.size()) {
        // Reads at an offset, as pread does, leaving no file position behind.
        OVERLAPPED at{};
        uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD wanted = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(in.handle), bytes.data() + done, wanted, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            bytes.clear();
            return false;
        }
        // The file shrank since it was opened: what is left of it is all there is.
        if (got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return true;
}

void closeReading(readFile_t& in) {
    if (in.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(in.handle));
    in = readFile_t{};
}

// A plain file carries no attribute that keeps it from being replaced: not a
// folder or device, and not read-only, hidden or system.
bool isPlainFile(const std::string& path) {
    DWORD attributes = attributesOf(path);
    return attributes != noAttributes && (attributes & notPlain) == 0;
}

bool isFolder(const std::string& path) { return isFolderAttribute(attributesOf(path)); }

bool makeFolder(const std::string& path, std::string& reason) {
    if (CreateDirectoryW(widenText(path).c_str(), nullptr)) return true;
    DWORD error = GetLastError();
    // Something that is not a folder stands where the folder should be.
    if (error == ERROR_ALREADY_EXISTS && !isFolder(path)) error = ERROR_DIRECTORY;
    reason = systemReasonText(static_cast<int>(error));
    return false;
}

bool appendToFile(const std::string& path, const std::string& bytes, bool& existed) {
    existed = attributesOf(path) != noAttributes;
    // A device or a pipe could hold the run: only files on a disk are written.
    if (isSpecialFile(path)) return false;
    std::FILE* file = _wfopen(widenText(path).c_str(), L"ab");
    if (!file) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return std::fclose(file) == 0;
}

bool openReplace(replaceFile_t& out, const std::string& destination) {
    out = replaceFile_t{};
    out.destination = destination;
    DWORD attributes = attributesOf(destination);
    out.target = replacedTarget(destination, attributes);
    if (out.target != destination) attributes = attributesOf(out.target);
    out.reason = refusalReason(attributes);
    out.targetExisted = attributes != noAttributes;
    if (!out.reason.empty()) {
        out.failed = true;
        return false;
    }
    installEventCleanup();
    // The system picks a free short name in the target's folder and creates
    // the file, so no other program can take the name meanwhile.
    wchar_t temporary[MAX_PATH];
    if (GetTempFileNameW(folderOf(out.target).c_str(), L"sst", 0, temporary) == 0) {
        fail(out, lastReason());
        return false;
    }
    out.temporary = narrowText(temporary);
    out.pendingSlot = addPending(temporary);
    out.file = openTemporary(temporary);
    if (!out.file) {
        fail(out, streamReason(ERROR_OPEN_FAILED));
        removeTemporary(out);
        return false;
    }
    return true;
}

void writeReplace(replaceFile_t& out, const void* bytes, size_t count) {
    if (!out.file || out.failed || count == 0) return;
    if (std::fwrite(bytes, 1, count, out.file) != count) fail(out, streamReason(ERROR_WRITE_FAULT));
}

void seekReplace(replaceFile_t& out, long offset) {
    if (!out.file || out.failed) return;
    if (std::fseek(out.file, offset, SEEK_SET) != 0) fail(out, streamReason(ERROR_SEEK));
}

namespace {

// Everything of commitReplace after the bytes are durable: the temporary
// file closed and put in place of its target.
bool placeReplace(replaceFile_t& out) {
    if (std::fclose(out.file) != 0 && !out.failed) fail(out, streamReason(ERROR_WRITE_FAULT));
    out.file = nullptr;
    DWORD attributes = out.failed ? noAttributes : attributesOf(out.target);
    if (!out.failed) {
        std::string refusal = refusalReason(attributes);
        if (!refusal.empty()) fail(out, refusal);
    }
    if (!out.failed) {
        std::wstring target = fullPath(out.target);
        std::wstring temporary = fullPath(out.temporary);
        // Replacing keeps the target's attributes and permissions; a new file
        // is moved into place, on disk before the call returns.
        bool moved = attributes != noAttributes
                         ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                         : MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        if (moved) {
            out.temporary.clear();
            dropPending(out.pendingSlot);
        } else {
            fail(out, lastReason());
        }
    }
    removeTemporary(out);
    return !out.failed;
}

// Flushes the stream and the system's buffers of the file to the disk:
// Windows syncs file by file.
void makeDurable(replaceFile_t& out) {
    if (!out.failed && std::fflush(out.file) != 0) fail(out, streamReason(ERROR_WRITE_FAULT));
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out.file)));
    if (!out.failed && !FlushFileBuffers(handle)) fail(out, lastReason());
}

// Every queued file holds a slot of the clean-up of temporary files.
constexpr size_t batchFiles = pendingSlots / 2;

}  // namespace

bool commitReplace(replaceFile_t& out) {
    if (!out.file) return false;
    makeDurable(out);
    return placeReplace(out);
}

bool replaceBatchFull(const replaceBatch_t& batch) { return batch.files.size() >= batchFiles; }

std::vector<replaceFailure_t> finishReplaceBatch(replaceBatch_t& batch) {
    for (replaceFile_t& out : batch.files) makeDurable(out);
    std::vector<replaceFailure_t> failures;
    for (replaceFile_t& out : batch.files)
        if (!placeReplace(out)) failures.push_back({out.destination, out.reason});
    batch.files.clear();
    return failures;
}
