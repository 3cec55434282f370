// A hook on every delete of the test program (its operator new and delete
// are replaced): the hook sees each pointer before it is freed.
#pragma once

// Null removes the hook; the previous one is returned.
void (*SetDeleteHook(void (*hook)(void*)))(void*);
