/*
 * Exits with the status runProgram returns.
 */
#include "app/program.h"
#include "platform/arguments.h"
#include "platform/heap.h"

int main(int argc, char** argv) {
    // Called before the argument strings are built.
    keepFreedMemory();
    return runProgram(programArguments(argc, argv));
}
