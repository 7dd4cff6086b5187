#include "platform/console.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

int currentColumn = 1;  // 1-based column of the next character printed

const char* sgrFor(int color) {
    switch (color) {
        case colorDarkGrey: return "\x1b[0;90m";
        case colorWhite: return "\x1b[0;97m";
        default: return "\x1b[0m";
    }
}

void writeRaw(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Keeps the column in step with what was printed: a line end starts column 1,
// and every UTF-8 lead byte or ASCII character takes one column.
void track(const std::string& text) {
    for (unsigned char c : text) {
        if (c == '\n')
            currentColumn = 1;
        else if ((c & 0xC0) != 0x80)
            ++currentColumn;
    }
}

}  // namespace

bool consoleOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }
bool consoleInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

int consoleWidth() {
    if (!consoleOutputIsTerminal()) return 80;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

void consoleSetColor(int color) {
    if (consoleOutputIsTerminal()) writeRaw(sgrFor(color));
}

void consolePrint(const std::string& text) {
    writeRaw(text);
    track(text);
}

void consolePrintLine(const std::string& text) { consolePrint(text + "\n"); }

int consoleColumn() { return currentColumn; }

void consoleMoveToColumn(int column) {
    if (currentColumn > column) consolePrint("\n");
    if (currentColumn < column) consolePrint(std::string(column - currentColumn, ' '));
}

void consolePrintRule(bool endLine) {
    int width = consoleWidth();
    std::string rule;
    for (int i = 0; i < width; ++i) rule += "\xE2\x94\x80";  // U+2500, code page 437's 196
    // A terminal wraps after a full row by itself; a pipe needs the line end.
    if (endLine || !consoleOutputIsTerminal()) rule += "\n";
    writeRaw(rule);
    currentColumn = 1;
}

void consoleFlush() { std::fflush(stdout); }

void consoleWaitKey() {
    consoleFlush();
    if (!consoleInputIsTerminal()) return;
    termios saved;
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    unsigned char key;
    ssize_t got = ::read(STDIN_FILENO, &key, 1);
    (void)got;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

int consoleReadKey() {
    consoleFlush();
    unsigned char key;
    return ::read(STDIN_FILENO, &key, 1) == 1 ? key : -1;
}

void consoleSaveCursor() {
    if (consoleOutputIsTerminal()) writeRaw("\x1b" "7");
}

void consoleRestoreCursor() {
    if (consoleOutputIsTerminal()) writeRaw("\x1b" "8");
}
