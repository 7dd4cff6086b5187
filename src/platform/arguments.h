// The command line the program was started with.
#pragma once

#include <string>
#include <vector>

// The program's arguments, argument 0 first, as UTF-8 texts. On Windows they
// come from the system's UTF-16 command line, so names in any script arrive
// whole; `argc` and `argv` are what main received.
std::vector<std::string> programArguments(int argc, char** argv);
