// Runs a build's body on a worker thread and waits for it to finish. Under
// Windows the calling thread (the interface's) keeps dispatching its
// messages meanwhile, so that the progress dialog paints and takes the
// Cancel click; on the host the caller simply waits.
#pragma once

// False when no worker could be started (the body then has not run).
bool RunOnWorker(void (*body)(void* context), void* context);
