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
    // The bytes are all there: they go to the system in one write, without
    // passing through the stream's buffer.
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    writeReplace(out, bytes, count);
    return true;
}

bool writeFileReplacing(const std::string& destination, const void* bytes, size_t count, std::string& reason) {
    replaceFile_t out;
    if (!openReplaceWith(out, destination, bytes, count, reason)) return false;
    bool ok = commitReplace(out);
    reason = out.reason;
    return ok;
}
