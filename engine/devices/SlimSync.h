// A mutex and a condition variable for the hand-offs between the engine's
// workers. Under Windows they are the system's slim reader/writer lock and
// condition variable, which Wine serves with futexes; the semaphores behind
// std::condition_variable of the posix thread model take a round trip
// through Wine's server for every wait and wake, which costs milliseconds
// on a busy machine. Elsewhere they are the standard ones.
#pragma once
#ifndef _WIN32
#include <condition_variable>
#include <mutex>
#endif

class SlimMutex {
public:
    SlimMutex() = default;
    SlimMutex(const SlimMutex&) = delete;
    SlimMutex& operator=(const SlimMutex&) = delete;
    void lock();
    void unlock();

private:
    friend class SlimCondition;
#ifdef _WIN32
    void* srw = nullptr;  // an SRWLOCK, SRWLOCK_INIT being all zeros
#else
    std::mutex mutex;
#endif
};

class SlimCondition {
public:
    SlimCondition() = default;
    SlimCondition(const SlimCondition&) = delete;
    SlimCondition& operator=(const SlimCondition&) = delete;

    // Waits, `mutex` held (it is released meanwhile), until `ready` holds.
    template <typename Ready>
    void Wait(SlimMutex& mutex, Ready ready)
    {
        while (!ready()) WaitOnce(mutex);
    }
    void NotifyOne();
    void NotifyAll();

private:
    void WaitOnce(SlimMutex& mutex);
#ifdef _WIN32
    void* cv = nullptr;  // a CONDITION_VARIABLE, CONDITION_VARIABLE_INIT being all zeros
#else
    std::condition_variable_any cv;
#endif
};
