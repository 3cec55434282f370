#include "platform/mfc/ThreadLocal.h"

#include <utility>
#include <vector>

namespace {

// The objects of one thread, by holder; deleted newest first when the thread
// ends. A destructor that makes another object (or asks for one already
// gone) gets a fresh one, deleted in the same sweep.
struct ThreadSlots {
    std::vector<std::pair<const CThreadLocalObject*, CNoTrackObject*>> items;
    ~ThreadSlots()
    {
        while (!items.empty()) {
            CNoTrackObject* object = items.back().second;
            items.pop_back();
            delete object;
        }
    }
};

// The slots hang on a fiber-local index whose callback runs when the thread
// ends. (The compiler's thread_local destructors run after the runtime has
// freed the variable's own storage on this toolchain.)
void WINAPI FreeSlots(void* slots)
{
    delete static_cast<ThreadSlots*>(slots);
}

DWORD SlotsIndex()
{
    static const DWORD index = ::FlsAlloc(&FreeSlots);
    return index;
}

ThreadSlots* Slots(bool create)
{
    DWORD index = SlotsIndex();
    if (index == FLS_OUT_OF_INDEXES) return nullptr;
    ThreadSlots* slots = static_cast<ThreadSlots*>(::FlsGetValue(index));
    if (!slots && create) {
        slots = new ThreadSlots;
        ::FlsSetValue(index, slots);
    }
    return slots;
}

}  // namespace

CNoTrackObject* CThreadLocalObject::GetData(CNoTrackObject* (*create)()) const
{
    ThreadSlots* slots = Slots(create != nullptr);
    if (!slots) return nullptr;
    for (const auto& item : slots->items)
        if (item.first == this) return item.second;
    if (!create) return nullptr;
    CNoTrackObject* object = create();
    slots->items.emplace_back(this, object);
    return object;
}

void CThreadLocalObject::DeleteData() const
{
    ThreadSlots* slots = Slots(false);
    if (!slots) return;
    for (auto it = slots->items.begin(); it != slots->items.end(); ++it) {
        if (it->first != this) continue;
        CNoTrackObject* object = it->second;
        slots->items.erase(it);
        delete object;
        return;
    }
}
