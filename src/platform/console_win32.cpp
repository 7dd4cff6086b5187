#include "platform/console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/consolecolumn.h"
#include "platform/keystream.h"
#include "platform/widetext.h"
#include "platform/winconsole.h"

namespace {

COORD savedCursor{};

// Redirected streams carry the same bytes as on POSIX: no CR is added to a
// line end on the way out, and piped answers are read as they were sent.
void prepareStreams() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
}

// The console behind a standard stream, or nullptr when it is redirected.
HANDLE consoleOf(std::FILE* stream) {
    prepareStreams();
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
    return handle;
}

bool screenInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO& info) {
    return console && GetConsoleScreenBufferInfo(console, &info);
}

// Waits for the next key event of the console input, without echo; Ctrl+C
// stays with the system and interrupts as usual. False when the console input
// fails.
bool readKeyEvent(HANDLE input, consoleKeyEvent_t& event) {
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return false;
        if (record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        event = {key.bKeyDown != FALSE, key.wVirtualKeyCode, key.uChar.UnicodeChar};
        return true;
    }
}

// One byte of redirected stdin, read unbuffered so that nothing beyond it is
// consumed; -1 at the end of input or on an error. A pipe is never waited for
// with a time limit.
int readByte(int) {
    unsigned char byte;
    return _read(_fileno(stdin), &byte, 1) == 1 ? byte : -1;
}

}  // namespace

// On a console the text goes out as UTF-16, so every name shows as typed;
// redirected, it goes out as the UTF-8 bytes themselves.
void consoleWriteText(const std::string& text) {
    if (HANDLE console = consoleOf(stdout)) {
        std::fflush(stdout);
        std::wstring wide = widenText(text);
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

bool consoleOutputIsTerminal() { return consoleOf(stdout) != nullptr; }
bool consoleInputIsTerminal() { return consoleOf(stdin) != nullptr; }

int consoleWidth() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!screenInfo(consoleOf(stdout), info) || info.dwSize.X <= 0) return 80;
    return info.dwSize.X;
}

void consoleSetColor(int color) {
    HANDLE console = consoleOf(stdout);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!screenInfo(console, info)) return;
    SetConsoleTextAttribute(console, textAttributeFor(info.wAttributes, color));
}

void consoleMoveToColumn(int column) {
    HANDLE console = consoleOf(stdout);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!screenInfo(console, info)) {
        padToColumn(column);
        return;
    }
    if (info.dwCursorPosition.X + 1 > column) {
        consolePrint("\n");
        screenInfo(console, info);
    }
    SetConsoleCursorPosition(console, COORD{static_cast<SHORT>(column - 1), info.dwCursorPosition.Y});
    setPrintedColumn(column);
}

void consolePrintRule(bool endLine) {
    int width = consoleWidth();
    HANDLE console = consoleOf(stdout);
    if (console) {
        std::wstring rule(static_cast<size_t>(width), L'\x2500');  // code page 437's 196
        DWORD written = 0;
        WriteConsoleW(console, rule.data(), static_cast<DWORD>(rule.size()), &written, nullptr);
        // A full row moves the cursor on by itself on most consoles; a line end
        // after it would leave an empty line.
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (endLine && screenInfo(console, info) && info.dwCursorPosition.X != 0) consoleWriteText("\n");
    } else {
        std::string rule;
        for (int i = 0; i < width; ++i) rule += "\xE2\x94\x80";  // U+2500 in UTF-8
        consoleWriteText(rule + "\n");
    }
    setPrintedColumn(1);
}

void consoleFlush() { std::fflush(stdout); }

void consoleWaitKey() {
    consoleFlush();
    HANDLE input = consoleOf(stdin);
    if (!input) return;
    consoleKeyEvent_t event;
    while (readKeyEvent(input, event) && !endsKeyWait(event)) {
    }
}

int consoleReadKey() {
    consoleFlush();
    HANDLE input = consoleOf(stdin);
    if (!input) return readAnswerKey(readByte, -1);
    consoleKeyEvent_t event;
    while (readKeyEvent(input, event))
        if (int key = answerCharacter(event); key >= 0) return key;
    return -1;
}

consoleLine_t consoleReadLine(std::string& line, size_t maxLength) {
    consoleFlush();
    return readLineOfBytes(readByte, line, maxLength);
}

void consoleSaveCursor() {
    notePrintedColumn();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screenInfo(consoleOf(stdout), info)) savedCursor = info.dwCursorPosition;
}

void consoleRestoreCursor() {
    returnToNotedColumn();
    if (HANDLE console = consoleOf(stdout)) SetConsoleCursorPosition(console, savedCursor);
}
