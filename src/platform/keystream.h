// Keys read from a stream of bytes: a terminal in raw mode, or redirected
// stdin. Special keys arrive as escape sequences there and are read whole.
#pragma once

#include <cstddef>
#include <string>

#include "platform/console.h"

// Reads one byte of key input: -1 at the end of the input, on an error, or
// when `waitMs` is not negative and no byte comes within that many
// milliseconds.
using keyByteReader_t = int (*)(int waitMs);

// What readKeyOrSpecial gives for a special key (an arrow, a function key,
// an Alt combination) once its whole sequence has been consumed.
constexpr int specialKey = -2;

// The next key: a byte, `specialKey`, or -1 at the end of the input. Bytes
// inside an escape sequence are waited for at most `escapeWaitMs` each (-1:
// without limit), which tells a lone Escape key on a terminal apart.
int readKeyOrSpecial(keyByteReader_t readByte, int escapeWaitMs);

// The next key that is not a special key, or -1 at the end of the input.
int readAnswerKey(keyByteReader_t readByte, int escapeWaitMs);

// One line of redirected input, read byte by byte so that nothing of the
// next line is taken; what consoleReadLine answers.
consoleLine_t readLineOfBytes(keyByteReader_t readByte, std::string& line, size_t maxLength);
