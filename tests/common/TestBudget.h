// The watchdog of the test programs (tests/common/TestMain.cpp): a test that
// runs longer than its budget fails with its name and the state of the
// program's threads, and the program goes on with the tests after it. The
// budget is 120 seconds, or ORVELA_TEST_BUDGET seconds from the environment;
// a suite whose tests need longer says so beside them:
//   ORVELA_SUITE_BUDGET(MainWindowTest, 240);
#pragma once

namespace testwatch {

// Gives every test of the suite `seconds`; true (for a static initialiser).
bool SetSuiteBudget(const char* suite, int seconds);

}  // namespace testwatch

#define ORVELA_SUITE_BUDGET(suite, seconds) \
    static const bool orvela_budget_##suite = ::testwatch::SetSuiteBudget(#suite, seconds)
