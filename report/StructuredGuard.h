// A call guarded against structured exceptions (access violations, raised
// exception codes) that its callee does not handle itself: such an
// exception abandons the callee where it stands and the call reports
// failure. A frame handler of the guard's own serves the case, so that it
// works inside window procedures as well.
#pragma once

// Runs fn(arg); false when a structured exception left it.
bool CallWithStructuredGuard(void (*fn)(void*), void* arg);
