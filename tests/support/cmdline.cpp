/*
 * Runs the program's parser on freshly registered options while its console output is captured,
 * and hands back the parser's result whether or not `output` is given.
 */
#include "support/cmdline.h"

#include "app/options.h"
#include "app/settings.h"
#include "support/stdstreams.h"

int32_t parseProgramOptions(std::vector<std::string> arguments, std::string* output) {
    StdinFrom noKeys;
    clearOptions();
    resetRunSettings();
    registerOptions();
    arguments.insert(arguments.begin(), "/usr/bin/sectorsmith");
    StdoutCapture capture;
    int32_t result = parseCommandLine(arguments);
    std::string shown = capture.take();
    if (output) *output = shown;
    return result;
}
