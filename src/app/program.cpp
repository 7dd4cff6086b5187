#include "app/program.h"

#include "app/log.h"
#include "app/options.h"
#include "app/run.h"
#include "app/settings.h"
#include "platform/console.h"

namespace {

int32_t runSteps(const std::vector<std::string>& arguments) {
    registerOptions();
    printBanner();
    if (parseCommandLine(arguments) != 0) return 1;
    if (runSettings.inputMapName.empty()) {
        logMessage("No source file specified", 0);
        return 1;
    }
    if (runSettings.outputMapName.empty()) {
        logMessage("No destination file specified", 0);
        return 1;
    }
    setDefaultCaulkTexture();
    return runConversion();
}

}  // namespace

void printBanner() {
    consolePrintRule(false);
    consolePrintLine("Sectorsmith - Build engine to Quake map converter");
    consolePrintRule(true);
}

int32_t runProgram(const std::vector<std::string>& arguments) {
    int32_t status = runSteps(arguments);
    clearOptions();
    consoleFlush();
    return status;
}
