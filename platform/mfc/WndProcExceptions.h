// Where the framework's window procedure reports an exception that a
// message handler let out (it goes no further: no exception may cross the
// system's frames): the window's class name, the message and the
// exception's text. The program sends it to its log; without a sink the
// line goes to the debugger's output.
#pragma once
#include <windows.h>

using AfxWndProcExceptionSink = void (*)(const wchar_t* windowClass, UINT message, const wchar_t* what);
void AfxSetWndProcExceptionSink(AfxWndProcExceptionSink sink);
