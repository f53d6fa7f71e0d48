#include "kernel.h"
#include <gtest/gtest.h>
TEST(Kernel, Placeholder) {}
