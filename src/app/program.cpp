#include "app/program.h"

#include "platform/console.h"

void printBanner() {
    consolePrintRule(false);
    consolePrintLine("Sectorsmith - Build engine to Quake map converter");
    consolePrintRule(true);
}

int32_t runProgram(const std::vector<std::string>& arguments) {
    (void)arguments;
    printBanner();
    consoleFlush();
    return 1;
}
