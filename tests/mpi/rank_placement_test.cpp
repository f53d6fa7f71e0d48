// The line that refuses a rank's copies: who, on which host, and why.
#include "rank_placement.h"

#include <gtest/gtest.h>

// The first number in SharedThreads gives the other ranks named in the text; at 0 both the sharing
// clause and the word "each" are left out.
TEST(RankPlacement, ARefusalSaysWhoAndWhyInOneLine) {
  EXPECT_EQ(placement_refusal_text(0, "alpha", 1, SharedThreads{0, 1}, 2),
            "vant-mpi: rank 0 on host alpha may use 1 hardware thread: too few for 2 copies (see "
            "mpirun's --bind-to)\n");
  EXPECT_EQ(placement_refusal_text(1, "beta", 2, SharedThreads{1, 2}, 2),
            "vant-mpi: rank 1 on host beta may use 2 hardware threads, shared with 1 other rank: "
            "too few for 2 copies each (see mpirun's --bind-to)\n");
  // Singular and plural are chosen separately for threads, ranks and copies: here 2 threads, 2
  // other ranks, 1 copy.
  EXPECT_EQ(placement_refusal_text(5, "beta", 2, SharedThreads{2, 3}, 1),
            "vant-mpi: rank 5 on host beta may use 2 hardware threads, shared with 2 other ranks: "
            "too few for 1 copy each (see mpirun's --bind-to)\n");
}
