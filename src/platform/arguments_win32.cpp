/*
 * Splits the system's command line and narrows each argument, falling back to argv when the split
 * fails.
 */
#include "platform/arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/widetext.h"

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(narrowText(wide[i]));
    // One call frees the whole array, its strings included.
    LocalFree(wide);
    return arguments;
}
