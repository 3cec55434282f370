// The program keeps the command bars' classes that saved layouts make by
// class name: its library alone (nothing here names the toolkit's start-up)
// finds every one of them, with the current schema.
#include <gtest/gtest.h>

#include "platform/mfc/Afx.h"
#include "tests/common/CommandBarClassNames.h"

namespace {

TEST(CommandBarClassesTest, TheProgramFindsEveryClassByName)
{
    for (const std::string& name : CommandBarClassNames()) {
        CRuntimeClass* cls = CRuntimeClass::FromName(name.c_str());
        ASSERT_TRUE(cls) << name;
        EXPECT_EQ(0x80000026u, cls->m_wSchema) << name;
        EXPECT_TRUE(cls->m_pfnCreateObject) << name;
    }
}

}  // namespace
