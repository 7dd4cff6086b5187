#include "platform/keystream.h"

namespace {

// Consumes the rest of a sequence that began with ESC: a CSI sequence
// (ESC [ parameters final), an SS3 sequence (ESC O x), the Linux console's
// function keys (ESC [ [ x) or an Alt combination (ESC x).
void skipEscapeSequence(keyByteReader_t readByte, int waitMs) {
    int next = readByte(waitMs);
    if (next == 'O') {
        readByte(waitMs);
        return;
    }
    if (next != '[') return;
    next = readByte(waitMs);
    if (next == '[') {
        readByte(waitMs);
        return;
    }
    // Parameter and intermediate bytes (0x20 to 0x3F) until the final byte.
    while (next >= 0x20 && next <= 0x3F) next = readByte(waitMs);
}

}  // namespace

int readKeyOrSpecial(keyByteReader_t readByte, int escapeWaitMs) {
    int byte = readByte(-1);
    if (byte != 0x1B) return byte;
    skipEscapeSequence(readByte, escapeWaitMs);
    return specialKey;
}

int readAnswerKey(keyByteReader_t readByte, int escapeWaitMs) {
    int key;
    do key = readKeyOrSpecial(readByte, escapeWaitMs);
    while (key == specialKey);
    return key;
}

consoleLine_t readLineOfBytes(keyByteReader_t readByte, std::string& line, size_t maxLength) {
    line.clear();
    for (;;) {
        int byte = readByte(-1);
        if (byte < 0) return line.empty() ? inputEnded : lineRead;
        if (byte == '\n') return lineRead;
        if (line.size() >= maxLength) return lineTooLong;
        line += static_cast<char>(byte);
    }
}
