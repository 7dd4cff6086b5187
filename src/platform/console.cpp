/*
 * Printing writes the text through the platform's consoleWriteText, then counts it into a column
 * shared by the whole program; padding prints too, so it stays counted.
 */
#include "platform/console.h"

#include "platform/consolecolumn.h"

namespace {

int currentColumn = 1;  // 1-based column of the next character printed
int savedColumn = 1;    // the column noted by notePrintedColumn

void track(const std::string& text) {
    for (unsigned char c : text) {
        // UTF-8 continuation bytes add nothing: C3 A9 moves the column by one.
        if (c == '\n')
            currentColumn = 1;
        else if ((c & 0xC0) != 0x80)
            ++currentColumn;
    }
}

}  // namespace

int printedColumn() { return currentColumn; }
void setPrintedColumn(int column) { currentColumn = column; }
void notePrintedColumn() { savedColumn = currentColumn; }
void returnToNotedColumn() { currentColumn = savedColumn; }

void padToColumn(int column) {
    // From column 10 to 4, the line end resets the count to 1, then three spaces follow.
    if (currentColumn > column) consolePrint("\n");
    if (currentColumn < column) consolePrint(std::string(column - currentColumn, ' '));
}

void consolePrint(const std::string& text) {
    consoleWriteText(text);
    track(text);
}

void consolePrintLine(const std::string& text) { consolePrint(text + "\n"); }

void consoleForgetColumn() {
    currentColumn = 1;
    savedColumn = 1;
}
