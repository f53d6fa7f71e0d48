// The program's kernel once more, built by g++ under its own name for side-by-side timing.
#define hierarchical_integrate gxx_integrate
#include "kernel.cpp"  // NOLINT(bugprone-suspicious-include): the same source, on purpose
