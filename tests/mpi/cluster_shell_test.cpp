// vant-mpi's shell: rank 0 speaks for the job, as vant-mpi, with its own usage.
#include "cluster_shell.h"

#include <gtest/gtest.h>

#include <string>

#include "options.h"
#include "support.h"

TEST(ClusterShell, RankZeroSpeaksAsVantMpi) {
  for (const int32_t rank : {0, 1}) {
    ClusterJob job{MPI_COMM_WORLD, rank, {}};
    ClusterProgram program{&job, 2, nullptr};
    const ProgramShell shell = cluster_shell(&program);
    EXPECT_STREQ(shell.name, "vant-mpi");
    EXPECT_EQ(shell.speaks, rank == 0);
    EXPECT_NE(shell.any_process, nullptr);  // a usage error on any rank ends them all
    const std::string usage = printed_by([&shell](FILE* out) { print_usage(out, shell.usage); });
    EXPECT_TRUE(usage.starts_with("Usage: mpirun -np R [--hostfile H] vant-mpi [--copies P"));
    EXPECT_NE(usage.find("(1 to 4096; default 1)"), std::string::npos);
  }
}
