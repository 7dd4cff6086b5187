#include "platform/files.h"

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

bool writeFileReplacing(const std::string& destination, const void* bytes, size_t count, std::string& reason) {
    replaceFile_t out;
    if (!openReplaceWith(out, destination, bytes, count, reason)) return false;
    bool ok = commitReplace(out);
    reason = out.reason;
    return ok;
}
