#include <gtest/gtest.h>
#include "jcampdx/Ldr.h"
TEST(LdrTest, Placeholder) { EXPECT_EQ(jcampdx::Label("$a b"), jcampdx::Label("AB")); }
