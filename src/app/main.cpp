#include <string>
#include <vector>

#include "app/program.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    return runProgram(arguments);
}
