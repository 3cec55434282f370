// On the host a node's lock holds within the process only.
#include <condition_variable>
#include <mutex>
#include <set>

#include "engine/recover/RecoveryWriter.h"

namespace {
std::mutex g_lockedGuard;
std::condition_variable g_lockReleased;
// Addresses of the nodes being saved; a constructor waits until its node leaves the set, then adds
// it.
std::set<const void*> g_lockedNodes;
}  // namespace

RecoverNodeLock::RecoverNodeLock(const void* node)
{
    std::unique_lock<std::mutex> guard(g_lockedGuard);
    g_lockReleased.wait(guard, [node] { return g_lockedNodes.count(node) == 0; });
    g_lockedNodes.insert(node);
    handle = const_cast<void*>(node);
}

RecoverNodeLock::~RecoverNodeLock()
{
    {
        std::lock_guard<std::mutex> guard(g_lockedGuard);
        g_lockedNodes.erase(handle);
    }
    // Every waiter is woken, because waiters may be waiting on different nodes; each one checks
    // its own node again.
    g_lockReleased.notify_all();
}
