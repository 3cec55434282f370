// A crash on demand for the end-to-end tests of the supervisor and the crash
// capture. Only builds with the test hooks (ORVELA_TEST_HOOKS, off for the
// shipped program) honour it; elsewhere StartCrashTrigger does nothing.
//
// The worker reads ORVELA_CRASH_TEST = "<kind>[,<seconds>]" and logs the
// numbered level-3 line "Crash test line <n>" once a second; after
// <seconds> lines (3 by default) it logs "Crash test fires on thread <id>"
// and fires:
//   thread   an access violation on the trigger's thread
//   window   an access violation in a window procedure of the UI thread,
//            by a posted message
//   memory   RaiseException with the code 0xE0000001
//   threads  access violations on two threads at once
//   throw    a C++ exception that leaves a thread of its own
//   log      never: the lines go on until the worker ends
#pragma once

// Called by the worker on its UI thread once the main window is shown.
void StartCrashTrigger();
