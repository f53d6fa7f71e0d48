// The tests' entry point: starts up as the program does, then runs the tests.
#include <gtest/gtest.h>

#include "precision.h"

int main(int argc, char** argv) {
  use_double_precision();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
