// The test program's operator new and delete count the blocks they hand
// out and take back (GetProcessHandleCount and the private-bytes counters
// answer 0 under Wine): a request that frees all it made leaves the count
// as it found it. A hook may watch every delete.
#pragma once

// Blocks from operator new not yet deleted, all threads together.
long long LiveAllocations();

// A hook that sees each pointer before it is freed; null removes it. The
// previous hook is returned.
void (*SetDeleteHook(void (*hook)(void*)))(void*);

// The threads of this process now (a Toolhelp snapshot).
int ProcessThreadCount();
