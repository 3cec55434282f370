/*
 * Off Windows, these forward to std::mutex and condition_variable_any. Wait's loop absorbs any
 * spurious wake of WaitOnce.
 */
#include "engine/devices/SlimSync.h"

void SlimMutex::lock() { mutex.lock(); }

void SlimMutex::unlock() { mutex.unlock(); }

void SlimCondition::WaitOnce(SlimMutex& mutex) { cv.wait(mutex); }

void SlimCondition::NotifyOne() { cv.notify_one(); }

void SlimCondition::NotifyAll() { cv.notify_all(); }
