// The text console: output with colours and a known column, and key input.
// On a terminal colours are ANSI sequences; piped output never carries an
// escape byte, and cursor moves become padding with spaces.
#pragma once

#include <string>

// Colours of the standard 16-colour text palette used by the program.
enum : int {
    colorGrey = 7,
    colorDarkGrey = 8,
    colorWhite = 15,
};

bool consoleOutputIsTerminal();
bool consoleInputIsTerminal();

// Columns of the terminal, or 80 when stdout is not a terminal.
int consoleWidth();

void consoleSetColor(int color);

// Prints text without ending the line.
void consolePrint(const std::string& text);
// Prints text and ends the line.
void consolePrintLine(const std::string& text);

// Takes the next character to be printed at column 1 again, as at the start
// of the program, whatever was printed before.
void consoleForgetColumn();
// Moves to a 1-based column of the current line, or of the next line when the
// cursor is already past it.
void consoleMoveToColumn(int column);

// A horizontal rule across the whole console width.
void consolePrintRule(bool endLine);

// Waits for one key press on a terminal (raw mode without echo, a special
// key's escape sequence read whole); returns at once otherwise. The terminal
// state is put back on return and when a signal ends the program meanwhile.
void consoleWaitKey();

// Reads one answer character for a prompt: on a terminal one key in raw mode
// without echo, whole escape sequences of special keys skipped; otherwise the
// next character of stdin. -1 when no more input can come.
int consoleReadKey();

// Reads one line of a standard input that is not a terminal, byte by byte so
// that nothing of the next line is taken: lineRead with the line (without its
// end; a last line may lack one), lineTooLong when `maxLength` bytes came
// without a line end (reading stops there), inputEnded when nothing came.
enum consoleLine_t { lineRead, lineTooLong, inputEnded };
consoleLine_t consoleReadLine(std::string& line, size_t maxLength);

// Notes and restores the cursor position around a prompt: the column the
// console keeps count of, and on a terminal the cursor itself.
void consoleSaveCursor();
void consoleRestoreCursor();

// Flushes pending console output.
void consoleFlush();
