// How the program's heap hands freed memory back to the system.
#pragma once

// Keeps the memory the program frees for its own later use until the run
// ends, for blocks up to 32 MB: the C library would otherwise hand memory
// back to the system whenever enough of it lies free at the top of the heap.
// A conversion frees and takes large outlines again and again, and memory
// handed back returns as fresh pages, each faulting on its first touch.
// Larger blocks still come from the system and go back to it when freed.
void keepFreedMemory();
