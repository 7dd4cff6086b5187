#include "platform/files.h"

#include <utility>

bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    readFile_t in;
    if (!openReading(in, name)) return false;
    bool ok = readRange(in, 0, in.size, bytes);
    closeReading(in);
    return ok;
}

bool openReplaceWith(replaceFile_t& out, const std::string& destination, const void* bytes, size_t count,
                     std::string& reason) {
    if (!openReplace(out, destination)) {
        reason = out.reason;
        return false;
    }
    writeReplace(out, bytes, count);
    return true;
}

// A replacement given up is one that failed: the commit's failure path
// closes the temporary file and removes it, and places nothing.
void abandonReplace(replaceFile_t& out) {
    if (!out.file) return;
    out.failed = true;
    commitReplace(out);
}

namespace {

// Gives the replacement up where no failure may leave: closing the file and
// removing its name allocate nothing on the way that matters, and a reason
// that cannot be recorded is of no use to anyone here.
void abandonQuietly(replaceFile_t& out) noexcept {
    try {
        abandonReplace(out);
    } catch (...) {
    }
}

}  // namespace

replaceFile_t::replaceFile_t(replaceFile_t&& other) noexcept { *this = std::move(other); }

replaceFile_t& replaceFile_t::operator=(replaceFile_t&& other) noexcept {
    if (this == &other) return *this;
    abandonQuietly(*this);
    file = std::exchange(other.file, nullptr);
    destination = std::move(other.destination);
    target = std::move(other.target);
    temporary = std::exchange(other.temporary, std::string());
    unnamed = other.unnamed;
    targetExisted = other.targetExisted;
    pendingSlot = std::exchange(other.pendingSlot, -1);
    failed = other.failed;
    reason = std::move(other.reason);
    return *this;
}

replaceFile_t::~replaceFile_t() { abandonQuietly(*this); }

// The temporary file is unbuffered: once written, the bytes are with the
// system, and a failure to take them shows in the write itself.
bool queueReplace(replaceBatch_t& batch, const std::string& destination, const void* bytes, size_t count,
                  std::string& reason) {
    replaceFile_t out;
    if (!openReplaceWith(out, destination, bytes, count, reason)) return false;
    if (out.failed) {
        reason = out.reason;
        abandonReplace(out);
        return false;
    }
    batch.files.push_back(std::move(out));
    return true;
}

bool writeFileReplacing(const std::string& destination, const void* bytes, size_t count, std::string& reason) {
    replaceFile_t out;
    if (!openReplaceWith(out, destination, bytes, count, reason)) return false;
    bool ok = commitReplace(out);
    reason = out.reason;
    return ok;
}
