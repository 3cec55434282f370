// Waits for a condition instead of a fixed time: polls it every 5 ms until
// it holds or `ms` milliseconds pass; whether it held (checked once more at
// the end). For conditions that another thread or process makes true; a
// test that must dispatch its own window messages meanwhile pumps instead
// (PumpUntil of the window tests).
#pragma once
#include <chrono>
#include <thread>

template <typename Pred>
bool WaitUntil(Pred pred, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}
