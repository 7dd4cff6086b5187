#include "platform/files.h"

bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes) {
    bytes.clear();
    readFile_t in;
    if (!openReading(in, name)) return false;
    bool ok = readRange(in, 0, in.size, bytes);
    closeReading(in);
    return ok;
}
