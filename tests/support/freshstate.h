// Everything the program keeps for a whole run, put back as a fresh process
// has it: the run settings, the sector selection, the option registry, the
// log (counters, level, header, sink), the container kept open and the
// console's column. Tests share one process; the test runner calls this
// before every test.
#pragma once

void resetProgramState();
