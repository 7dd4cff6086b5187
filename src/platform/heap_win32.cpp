#include "platform/heap.h"

// The Windows heap keeps freed blocks for reuse on its own.
void keepFreedMemory() {}
