// Fills the run settings from a command line, through the program's own
// option registry and parser, as a run would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Resets the run settings and the registry, registers the program's options
// and parses `arguments` (argument 0 is added). The parser's console output
// goes to `output` when given. Stdin is empty meanwhile, so a syntax screen
// never waits for a key.
int32_t parseProgramOptions(std::vector<std::string> arguments, std::string* output = nullptr);
