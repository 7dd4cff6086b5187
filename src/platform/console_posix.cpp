#include "platform/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/consolecolumn.h"
#include "platform/keystream.h"

namespace {


// Foreground only: the background stays as the user's terminal has it. Light
// grey is the terminal's own default foreground.
const char* sgrFor(int color) {
    switch (color) {
        case colorDarkGrey: return "\x1b[90m";
        case colorWhite: return "\x1b[97m";
        default: return "\x1b[39m";
    }
}

// ---- raw terminal input ----------------------------------------------------

// The terminal state to put back; read by the signal handler, hence plain
// globals of signal-safe types.
termios savedTerminal;
volatile sig_atomic_t terminalIsRaw = 0;

const int restoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[sizeof restoredSignals / sizeof restoredSignals[0]];

void restoreTerminal() {
    if (terminalIsRaw) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        terminalIsRaw = 0;
    }
}

// An interrupt while the terminal is raw: put the terminal back, then let the
// signal do what it would have done.
void onSignal(int signal) {
    restoreTerminal();
    for (size_t i = 0; i < sizeof restoredSignals / sizeof restoredSignals[0]; ++i)
        if (restoredSignals[i] == signal) ::sigaction(signal, &previousActions[i], nullptr);
    ::raise(signal);
}

// Raw mode without echo for as long as it lives. Signals keep working (Ctrl+C
// still interrupts), and every way out puts the terminal state back.
class rawTerminal_t {
public:
    explicit rawTerminal_t(bool wanted) {
        if (!wanted || ::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // An ignored signal never ends the run, so it stays ignored.
        for (size_t i = 0; i < sizeof restoredSignals / sizeof restoredSignals[0]; ++i)
            if (::sigaction(restoredSignals[i], nullptr, &previousActions[i]) == 0 &&
                previousActions[i].sa_handler != SIG_IGN)
                ::sigaction(restoredSignals[i], &action, nullptr);
        termios raw = savedTerminal;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminalIsRaw = 1;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
        active_ = true;
    }
    ~rawTerminal_t() {
        if (!active_) return;
        restoreTerminal();
        for (size_t i = 0; i < sizeof restoredSignals / sizeof restoredSignals[0]; ++i)
            ::sigaction(restoredSignals[i], &previousActions[i], nullptr);
    }
    rawTerminal_t(const rawTerminal_t&) = delete;
    rawTerminal_t& operator=(const rawTerminal_t&) = delete;

private:
    bool active_ = false;
};

// One byte of stdin, read unbuffered so that nothing beyond it is consumed.
// -1 at the end of input or on an error. With `waitMs` >= 0 (a terminal,
// inside an escape sequence) -1 also when no byte follows within that time.
int readByte(int waitMs) {
    if (waitMs >= 0) {
        pollfd entry{STDIN_FILENO, POLLIN, 0};
        int ready;
        do ready = ::poll(&entry, 1, waitMs);
        while (ready < 0 && errno == EINTR);
        if (ready <= 0) return -1;
    }
    unsigned char byte;
    ssize_t got;
    do got = ::read(STDIN_FILENO, &byte, 1);
    while (got < 0 && errno == EINTR);
    return got == 1 ? byte : -1;
}

// How long a byte inside an escape sequence is waited for on a terminal:
// a lone Escape key is told apart by the pause after it.
constexpr int escapeWaitMs = 50;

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
    if (consoleOutputIsTerminal()) consoleWriteText(sgrFor(color));
}

void consoleWriteText(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void consoleMoveToColumn(int column) { padToColumn(column); }

void consolePrintRule(bool endLine) {
    int width = consoleWidth();
    std::string rule;
    for (int i = 0; i < width; ++i) rule += "\xE2\x94\x80";  // U+2500, code page 437's 196
    // A terminal wraps after a full row by itself; a pipe needs the line end.
    if (endLine || !consoleOutputIsTerminal()) rule += "\n";
    consoleWriteText(rule);
    setPrintedColumn(1);
}

void consoleFlush() { std::fflush(stdout); }

void consoleWaitKey() {
    consoleFlush();
    if (!consoleInputIsTerminal()) return;
    rawTerminal_t raw(true);
    readKeyOrSpecial(readByte, escapeWaitMs);
}

int consoleReadKey() {
    consoleFlush();
    bool terminal = consoleInputIsTerminal();
    rawTerminal_t raw(terminal);
    return readAnswerKey(readByte, terminal ? escapeWaitMs : -1);
}

consoleLine_t consoleReadLine(std::string& line, size_t maxLength) {
    consoleFlush();
    return readLineOfBytes(readByte, line, maxLength);
}

void consoleSaveCursor() {
    notePrintedColumn();
    if (consoleOutputIsTerminal()) consoleWriteText("\x1b" "7");
}

void consoleRestoreCursor() {
    returnToNotedColumn();
    if (consoleOutputIsTerminal()) consoleWriteText("\x1b" "8");
}
