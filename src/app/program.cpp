/*
 * Takes the program from its arguments to its exit status. runSteps registers the options, answers
 * a lone version or help request, parses, then starts the log and the conversion once both map
 * names are set. It returns from many places, so runProgram does the clearing and flushing after
 * it.
 */
#include "app/program.h"

#include "app/options.h"
#include "app/run.h"
#include "app/settings.h"
#include "base/log.h"
#include "platform/console.h"

namespace {

// Words that ask for the syntax screen when they are the whole command line.
bool asksForHelp(const std::string& argument) {
    for (const char* word : {"--help", "-h", "-?", "/?"})
        if (argument == word) return true;
    return false;
}

int32_t runSteps(const std::vector<std::string>& arguments) {
    registerOptions();
    // Argument 0 is the program, so two means one real argument; "--help" among others goes to the
    // parser.
    bool alone = arguments.size() == 2;
    if (alone && arguments[1] == "--version") {
        consolePrintLine("Sectorsmith " SECTORSMITH_VERSION);
        return 0;
    }
    printBanner();
    if (alone && asksForHelp(arguments[1])) {
        printSyntax(arguments[0]);
        return 0;
    }
    if (parseCommandLine(arguments) != parseDone) return 1;
    // Must follow the parse, which settles the level and map name.
    startLog(runSettings.debugLevel, runSettings.inputMapName);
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
