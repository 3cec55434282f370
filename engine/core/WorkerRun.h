// Runs a build's or a save's body on a worker thread and waits until that
// thread has ended. Under Windows the calling thread (the interface's)
// keeps dispatching its messages meanwhile, so that the progress dialog
// paints and takes the Cancel click; on the host the caller simply waits.
//
// An exception that leaves the body ends the job, not the program: the
// worker catches and logs it, and the job counts as failed.
#pragma once

// False when no worker could be started (the body then has not run) or
// when the body ended by an exception.
bool RunOnWorker(void (*body)(void* context), void* context);

// Calls the body on the current thread, catching and logging what it
// throws; false when it threw. The workers run their bodies through it.
bool RunWorkerBody(void (*body)(void* context), void* context);
