/*
 * Copies the arguments exactly as main received them, with no conversion.
 */
#include "platform/arguments.h"

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}
