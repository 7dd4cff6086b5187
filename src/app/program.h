// Start and end of the program: options, banner, parsing, checks, the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Runs the whole program on the arguments (argument 0 is the program as
// invoked) and returns the exit status: 0 success, 1 failure.
int32_t runProgram(const std::vector<std::string>& arguments);

void printBanner();
