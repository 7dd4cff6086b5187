// How the program's heap hands freed memory back to the system.
#pragma once

// Keeps up to 64 MB of freed memory for the program's own later use until
// the run ends, and takes blocks of up to 32 MB from that heap: the C library
// would otherwise hand memory back to the system whenever enough of it lies
// free at the top of the heap, and map large blocks afresh for each request.
// A conversion frees and takes large outlines again and again, and memory
// handed back returns as fresh pages, each faulting on its first touch.
void keepFreedMemory();
