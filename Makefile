# Wraps CMake: `make run` builds and starts the benchmark, `make test` builds and runs every test.
#
# `make run` needs only g++, cmake and make; every other target first installs what its own
# group in tools/install-deps lists. The user's variables reach the recipes through the
# environment and are quoted there, so no value is ever read as shell syntax.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=
ARCHIVE_BENCH_ARGS ?=
# ON makes every warning an error in the builds of the tests, sanitizers, fuzzing and benchmarks
# (CI sets it); OFF by default, so a newer compiler's new warning never stops a user's build.
VANT_WERROR ?= OFF
# As given: a '$' in a benchmark filter is the user's, not make's.
override BENCH_ARGS := $(value BENCH_ARGS)
override ARCHIVE_BENCH_ARGS := $(value ARCHIVE_BENCH_ARGS)
export BUILD JOBS SANITIZE_BUILD TSAN_BUILD FUZZ_BUILD FUZZ_SECONDS BENCH_BUILD BENCH_ARGS \
  ARCHIVE_BENCH_ARGS VANT_WERROR

# Configures $BUILD for the programs the first time, and again when it was configured without
# hwloc and pkg-config finds hwloc now (installed since, as vant's refusal of --copies advises);
# otherwise later runs keep the cache as it is (tests on after `make test`), so `make run` and
# `make test` share the folder without reconfiguring or rebuilding each other's work.
CONFIGURE_BUILD = if [ ! -f "$$BUILD/CMakeCache.txt" ]; then \
	  cmake -S . -B "$$BUILD" -DCMAKE_BUILD_TYPE=Release; \
	elif ! grep -q '^VANT_HWLOC_FOUND:INTERNAL=1$$' "$$BUILD/CMakeCache.txt" && \
	  pkg-config --exists hwloc 2>/dev/null; then \
	  cmake -S . -B "$$BUILD"; \
	fi

.PHONY: all build run test clean test-sanitize test-tsan fuzz bench bench-copies bench-archive numerics \
  package

all: build

# Every program the install takes (vant, vant-plot, vant-submit where libcurl is, vant-mpi where
# MPI is), nothing else.
build:
	$(CONFIGURE_BUILD)
	cmake --build "$$BUILD" -j "$$JOBS" --target programs

# vant runs as the terminal's foreground job (run-foreground), as a shell would start it: Ctrl-C
# reaches vant alone, so a first one stops its sweep gently and make reports vant's own status;
# make itself, hit by the same Ctrl-C, would report "Interrupt" however vant ended.
run:
	$(CONFIGURE_BUILD)
	cmake --build "$$BUILD" -j "$$JOBS" --target vant run-foreground
	"$$BUILD/run-foreground" "$$BUILD/vant"

test:
	tools/install-deps test
	cmake -S . -B "$$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANT_BUILD_TESTS=ON \
	  -DVANT_WERROR="$$VANT_WERROR"
	cmake --build "$$BUILD" -j "$$JOBS"
	ctest --test-dir "$$BUILD" --output-on-failure --no-tests=error -j "$$JOBS"

clean:
	rm -rf "$$BUILD"

# Sanitized build: every test under AddressSanitizer and UndefinedBehaviorSanitizer. The heap
# reports a refused block as a null result, as the program expects of it.
SANITIZER_ENV = ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:abort_on_error=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize:
	tools/install-deps sanitize
	cmake -S . -B "$$SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANT_BUILD_TESTS=ON \
	  -DVANT_SANITIZE=ON -DVANT_WERROR="$$VANT_WERROR"
	cmake --build "$$SANITIZE_BUILD" -j "$$JOBS"
	$(SANITIZER_ENV) ctest --test-dir "$$SANITIZE_BUILD" --output-on-failure --no-tests=error \
	  -j "$$JOBS"

# ThreadSanitizer build: the tests that start copies (the P-copy run, its placement and plan,
# a whole run of two copies); any data race fails them.
test-tsan:
	tools/install-deps sanitize
	cmake -S . -B "$$TSAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANT_BUILD_TESTS=ON \
	  -DVANT_SANITIZE_THREAD=ON -DVANT_WERROR="$$VANT_WERROR"
	cmake --build "$$TSAN_BUILD" -j "$$JOBS" --target vant_tests vant_e2e_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir "$$TSAN_BUILD" \
	  --output-on-failure --no-tests=error -j "$$JOBS" -R '^(CopiesRun|CopiesPlan|Placement|Copies)\.'

# Coverage-guided fuzzing of the whole dialogue, then of the results-file reader (and vant-plot's
# writers on what it accepts) and the sweeps-file reader (and its writer), then of the archive server's HTTP requests and uploads, for
# FUZZ_SECONDS each; fails on any finding.
# New inputs go to the build folder, the committed seeds stay as they are.
fuzz:
	tools/install-deps fuzz
	cmake -S . -B "$$FUZZ_BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVANT_BUILD_TESTS=OFF -DVANT_BUILD_FUZZ=ON -DVANT_WERROR="$$VANT_WERROR"
	cmake --build "$$FUZZ_BUILD" -j "$$JOBS"
	mkdir -p "$$FUZZ_BUILD/corpus" "$$FUZZ_BUILD/results-corpus"
	$(SANITIZER_ENV) "$$FUZZ_BUILD/fuzz/vant_fuzz" -max_total_time="$$FUZZ_SECONDS" \
	  -print_final_stats=1 -artifact_prefix="$$FUZZ_BUILD/" "$$FUZZ_BUILD/corpus" fuzz/corpus
	$(SANITIZER_ENV) "$$FUZZ_BUILD/fuzz/vant_results_fuzz" -max_total_time="$$FUZZ_SECONDS" \
	  -print_final_stats=1 -artifact_prefix="$$FUZZ_BUILD/results-" "$$FUZZ_BUILD/results-corpus" \
	  tests/plot/data fuzz/results-corpus
	mkdir -p "$$FUZZ_BUILD/archive-corpus"
	$(SANITIZER_ENV) "$$FUZZ_BUILD/fuzz/vant_archive_fuzz" -max_total_time="$$FUZZ_SECONDS" \
	  -print_final_stats=1 -artifact_prefix="$$FUZZ_BUILD/archive-" \
	  "$$FUZZ_BUILD/archive-corpus" fuzz/archive-corpus fuzz/results-corpus tests/archive/data

# `make bench` builds the benchmarks in their own folder and runs each program whose benchmarks
# BENCH_ARGS names: its options, split at blanks and never globbed or parsed by the shell, reach
# every program, and its --benchmark_filter=REGEX (or the environment's BENCHMARK_FILTER) chooses
# among all of them, e.g. BENCH_ARGS='--benchmark_filter=^(kernel|plain)/ --benchmark_repetitions=3'.
# In turn: the kernel (vant_bench); the archive's pages with 100,000 runs stored, where the
# archive is built (pages/..., its archive made only when a page is chosen); where MPI was found,
# the coordination of ranks on one rank and on two (run as root too, and on any number of cores;
# coloured only on a terminal, as mpirun would otherwise colour it for a pipe too); last the
# archive's benchmark, whose parts are archive/uploads, archive/verification,
# archive/verification_no_limit (a 5.9 GB file) and archive/list (a million runs seeded into each
# database, about half an hour each the first time). Without a filter it runs only its first
# two, which take minutes; `make bench-archive` runs every part, and ARCHIVE_BENCH_ARGS gives it
# options the same way, e.g. ARCHIVE_BENCH_ARGS='--parts list --list-calls 500'. The seeded
# SQLite database and the no-limit file are kept in $BENCH_BUILD/archive-bench.
MPI_BENCH_ENV = OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 \
	OMPI_MCA_rmaps_base_oversubscribe=1
BENCH_CONFIGURE = tools/install-deps bench && \
	cmake -S . -B "$$BENCH_BUILD" -DCMAKE_BUILD_TYPE=Release -DVANT_BUILD_TESTS=OFF \
	  -DVANT_BUILD_BENCHMARKS=ON -DVANT_WERROR="$$VANT_WERROR"
ARCHIVE_BENCH = "$$BENCH_BUILD/bench/vant_archive_bench" --keep "$$BENCH_BUILD/archive-bench"
# Whether the command that follows, given BENCH_ARGS, names any benchmark of its program.
NAMES_ANY = names_any() { "$$@" --benchmark_list_tests=true $$BENCH_ARGS 2>/dev/null | grep -q .; }
# The archive's parts that take minutes, for `make bench` without a filter.
ARCHIVE_QUICK_FILTER = ^archive/(uploads|verification)$$

bench:
	$(BENCH_CONFIGURE)
	cmake --build "$$BENCH_BUILD" -j "$$JOBS"
	set -f; "$$BENCH_BUILD/bench/vant_bench" $$BENCH_ARGS
	set -f; $(NAMES_ANY); pages=$$BENCH_BUILD/bench/vant_pages_bench; \
	if [ -x "$$pages" ] && names_any "$$pages"; then "$$pages" $$BENCH_ARGS; fi
	set -f; $(NAMES_ANY); mpi=$$BENCH_BUILD/bench/vant_mpi_bench; \
	if [ -x "$$mpi" ] && names_any env $(MPI_BENCH_ENV) mpirun -np 1 "$$mpi"; then \
	  colour=false; [ -t 1 ] && colour=true; \
	  $(MPI_BENCH_ENV) mpirun -np 1 "$$mpi" --benchmark_color=$$colour $$BENCH_ARGS && \
	  $(MPI_BENCH_ENV) mpirun -np 2 "$$mpi" --benchmark_color=$$colour $$BENCH_ARGS; \
	fi
	set -f; filter=$${BENCHMARK_FILTER-'$(ARCHIVE_QUICK_FILTER)'}; \
	for argument in $$BENCH_ARGS; do \
	  case $$argument in --benchmark_filter=*) filter=$${argument#--benchmark_filter=} ;; esac; \
	done; \
	$(ARCHIVE_BENCH) --benchmark_filter="$$filter" $$ARCHIVE_BENCH_ARGS

# `make bench-copies` runs only the P-copy runs beside P separate processes, as one table with
# their ratios; BENCH_ARGS adds options, a filter among them, e.g. '--benchmark_filter=^copies_run/15/'.
bench-copies:
	$(BENCH_CONFIGURE)
	cmake --build "$$BENCH_BUILD" -j "$$JOBS" --target vant_bench
	set -f; "$$BENCH_BUILD/bench/vant_bench" --benchmark_filter='^copies_run/' \
	  --benchmark_counters_tabular=true $$BENCH_ARGS

bench-archive:
	$(BENCH_CONFIGURE)
	cmake --build "$$BENCH_BUILD" -j "$$JOBS" --target vant_archive_bench
	set -f; $(ARCHIVE_BENCH) $$ARCHIVE_BENCH_ARGS

# The numeric tests again under clang++, on aarch64 (emulated) and with x87 arithmetic; then vant
# itself built by each of them beside the host's hwloc and run to its probe report.
numerics:
	bash .ci/numerics

# The Debian packages of the programs and their manual pages (see cmake/package.cmake), in $BUILD.
package:
	tools/install-deps package
	$(CONFIGURE_BUILD)
	cmake --build "$$BUILD" -j "$$JOBS" --target programs
	cd "$$BUILD" && cpack -G DEB
