/*
 * Hands the command line to runProgram, whose status becomes the exit code.
 */
#include "app/program.h"
#include "platform/arguments.h"

int main(int argc, char** argv) { return runProgram(programArguments(argc, argv)); }
