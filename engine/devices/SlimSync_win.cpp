/*
 * Maps the slim types onto Windows SRW locks and condition variables. Each is stored in a
 * pointer-sized field whose zero default is the initial state.
 */
#include <windows.h>

#include "engine/devices/SlimSync.h"

// The reinterpret_casts below rely on each Windows object fitting exactly in its void* field.
static_assert(sizeof(SRWLOCK) == sizeof(void*), "an SRWLOCK is one pointer");
static_assert(sizeof(CONDITION_VARIABLE) == sizeof(void*), "a CONDITION_VARIABLE is one pointer");

void SlimMutex::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&srw)); }

void SlimMutex::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&srw)); }

void SlimCondition::WaitOnce(SlimMutex& mutex)
{
    // Sleeps with the lock released, then takes it back before returning. Flags 0 means exclusive
    // mode, matching lock().
    SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&cv), reinterpret_cast<PSRWLOCK>(&mutex.srw),
                              INFINITE, 0);
}

void SlimCondition::NotifyOne() { WakeConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&cv)); }

void SlimCondition::NotifyAll() { WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&cv)); }
