#include "dialogue.h"
#include <gtest/gtest.h>
TEST(Dialogue, Placeholder) { EXPECT_EQ(memory_limit_from_answer(""), 4294967295u); }
