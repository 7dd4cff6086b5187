// What both consoles share: the column the console keeps count of, and the
// printing that moves it. Each platform writes the text its own way.
#pragma once

#include <string>

// Writes text as it is, without moving the counted column (each platform
// defines it: the bytes on POSIX, UTF-16 on a Windows console).
void consoleWriteText(const std::string& text);

// The 1-based column at which the next character will be printed, as far as
// the text printed so far tells: a line end starts column 1, and every UTF-8
// lead byte or ASCII character takes one column.
int printedColumn();
void setPrintedColumn(int column);

// Notes the column and goes back to it, around a prompt.
void notePrintedColumn();
void returnToNotedColumn();

// Moves to a column by printing: a line end when the column is already
// passed, then spaces.
void padToColumn(int column);
