// File-system access of the program. Everything above the platform layer
// reads, finds and writes files through these calls only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The path of an existing regular file to read for `name`: the name as given
// when it exists, otherwise the first match found component by component
// ignoring case (users' data comes in mixed case). Empty when nothing matches.
std::string findFileForReading(const std::string& name);

// Reads a whole file found by findFileForReading. False when the file cannot
// be found or opened; `bytes` then stays empty.
bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes);

// Which file a name stands for, and the state it was in when looked at: two
// names of one file (a link, another spelling) have the same device and index.
struct fileIdentity_t {
    uint64_t device = 0;
    uint64_t index = 0;
    uint64_t size = 0;
    int64_t changed = 0;  // last change of content or status, in nanoseconds
};

// The identity of the regular file found by findFileForReading. False when
// there is none.
bool identifyFile(const std::string& name, fileIdentity_t& identity);

// A file held open for reads of any part of it, so that a large file (a
// container) is opened once and only the bytes asked for are read.
struct readFile_t {
    intptr_t handle = -1;
    uint64_t size = 0;
    fileIdentity_t identity;
};

// Opens the file found by findFileForReading. False when none can be opened.
bool openReading(readFile_t& in, const std::string& name);
// Replaces `bytes` with the file's bytes [offset, offset + count), clipped to
// its end. False, with `bytes` empty, on a read error.
bool readRange(const readFile_t& in, uint64_t offset, uint64_t count, std::vector<uint8_t>& bytes);
void closeReading(readFile_t& in);

// A plain file, one the program may replace: on POSIX a regular file that
// carries at least one write permission bit; on Windows a file that is not
// marked read-only, hidden or system. Folders are never plain files.
bool isPlainFile(const std::string& path);

bool isFolder(const std::string& path);

// Creates one folder. False, with the system's reason, when it could not be
// created.
bool makeFolder(const std::string& path, std::string& reason);
inline bool makeFolder(const std::string& path) {
    std::string reason;
    return makeFolder(path, reason);
}

// The identity of exactly `path` (a link counts as the file it points to).
// False when nothing is there.
bool identifyPath(const std::string& path, fileIdentity_t& identity);

// Something exists at `path` that is neither a regular file nor a folder: a
// FIFO, a device or a socket.
bool isSpecialFile(const std::string& path);

// Appends bytes to a file, creating it when absent. `existed` tells whether
// the file was there before. False when the file could not be opened or is
// not a regular file (a FIFO, a device): the call never waits.
bool appendToFile(const std::string& path, const std::string& bytes, bool& existed);

// Writing a file that replaces its destination only once it is complete:
// the bytes go into a temporary file in the destination's folder (the
// folder of the file a link points to: the link stays), which replaces the
// destination by commitReplace after everything was written and flushed, and
// takes over the permission bits of the file it replaces. A destination that
// exists but is not a plain file is never replaced. Where the file system
// allows it the temporary file has no name until the commit; a named one
// has a short name of its own, and is removed when SIGINT, SIGTERM or SIGHUP
// ends the program.
struct replaceFile_t {
    std::FILE* file = nullptr;
    std::string destination;
    std::string target;     // the file that is replaced: the destination, or where its links lead
    std::string temporary;  // the temporary file's name; empty while it has none
    bool unnamed = false;   // the temporary file exists without a name until the commit
    bool targetExisted = false;  // something stood at the target when the file was opened
    int pendingSlot = -1;   // where the signal handler finds the temporary file's name
    bool failed = false;
    std::string reason;  // the system's reason for the first failure

    // The record owns its open temporary file: moving hands it over, and a
    // record that goes while the file is still open (an exception on the
    // way, memory running out part way) gives the replacement up, so that
    // no temporary file stays behind and the destination stays as it was.
    replaceFile_t() = default;
    replaceFile_t(replaceFile_t&& other) noexcept;
    replaceFile_t& operator=(replaceFile_t&& other) noexcept;
    replaceFile_t(const replaceFile_t&) = delete;
    replaceFile_t& operator=(const replaceFile_t&) = delete;
    ~replaceFile_t();
};

// Opens the temporary file. False, with `reason` set, when the destination
// cannot be replaced or the temporary file cannot be created.
bool openReplace(replaceFile_t& out, const std::string& destination);
void writeReplace(replaceFile_t& out, const void* bytes, size_t count);
// openReplace and writeReplace of a whole file's bytes; false, with
// `reason` set, when the temporary file cannot be opened.
bool openReplaceWith(replaceFile_t& out, const std::string& destination, const void* bytes, size_t count,
                     std::string& reason);
// Moves the write position (the WAD writer patches its header at the end).
void seekReplace(replaceFile_t& out, long offset);
// Flushes, closes and renames the temporary file over the destination. On
// any failure the temporary file is removed and `reason` is set; false, with
// openReplace's reason, for a file that was never opened.
bool commitReplace(replaceFile_t& out);
// Gives the replacement up: the temporary file is closed and removed, the
// destination stays as it was. Nothing happens once the file is closed.
void abandonReplace(replaceFile_t& out);

// Replacements made durable together. queueReplace writes a whole file into
// its temporary file and keeps it there, not yet synced or in place;
// finishReplaceBatch makes every queued file durable with one sync of each
// file system they lie on, then renames each over its destination, in the
// order queued. Until its rename a destination is as it was; a run that ends
// before the renames leaves no temporary file behind (unnamed ones vanish
// with the process, named ones go with the signal clean-up, and a batch
// that an exception ends gives its files up with their records).
struct replaceBatch_t {
    std::vector<replaceFile_t> files;
};

struct replaceFailure_t {
    std::string destination;
    std::string reason;
};

// False, with `reason` set, when the temporary file could not be made or
// written; nothing of it remains then.
bool queueReplace(replaceBatch_t& batch, const std::string& destination, const void* bytes, size_t count,
                  std::string& reason);
// True when the batch holds as many files as it may keep open or name at
// once: finish it before queueing another.
bool replaceBatchFull(const replaceBatch_t& batch);
// Syncs and renames every queued file and empties the batch; the files that
// could not be made durable or renamed, with their reasons.
std::vector<replaceFailure_t> finishReplaceBatch(replaceBatch_t& batch);

// The system's own words for one of its error codes: an errno value on
// POSIX, a system error code on Windows. Failures are reported with them.
std::string systemReasonText(int code);

// Writes a whole file through the replace helper. False, with `reason`, on
// failure.
bool writeFileReplacing(const std::string& destination, const void* bytes, size_t count,
                        std::string& reason);
