// Shared helpers of the vant-plot tests: running the tool in-process.
#include "plot_test_support.h"

#include <cstdio>

#include "plot_run.h"

// Builds an argument vector as main would get it, runs the tool on two captured streams, and
// returns its status with both texts.
PlotRun run_vant_plot(const std::vector<std::string>& args, CacheProbeFn probe) {
  std::vector<std::string> words = {"vant-plot"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into words, which must not grow from here on.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  FILE* out = stream_with("");
  FILE* err = stream_with("");
  PlotRun run;
  run.status = run_plot(static_cast<int>(words.size()), argv.data(), out, err, probe);
  run.out = contents_of(out);
  run.err = contents_of(err);
  std::fclose(out);
  std::fclose(err);
  return run;
}
