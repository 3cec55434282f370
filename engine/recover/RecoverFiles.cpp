/*
 * Keeps the file system a test installed in an atomic pointer; RecoverFileSystem answers the
 * platform's own while that pointer is null.
 */
#include "engine/recover/RecoverFiles.h"

#include <atomic>

namespace {
std::atomic<IRecoverFileSystem*> g_files{nullptr};
}

IRecoverFileSystem& RecoverFileSystem()
{
    IRecoverFileSystem* files = g_files.load();
    return files ? *files : PlatformRecoverFileSystem();
}

IRecoverFileSystem* SetRecoverFileSystem(IRecoverFileSystem* files) { return g_files.exchange(files); }
