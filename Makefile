# Wraps CMake: `make run` builds and starts the benchmark, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/vant

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# Sanitized build: every test under AddressSanitizer and UndefinedBehaviorSanitizer. The heap
# reports a refused block as a null result, as the program expects of it.
.PHONY: test-sanitize fuzz
SANITIZE_BUILD ?= build-sanitize
SANITIZER_ENV = ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:abort_on_error=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANT_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Coverage-guided fuzzing of the whole dialogue, then of vant-plot's results-file reader, for
# FUZZ_SECONDS each; fails on any finding.
# New inputs go to the build folder, the committed seeds stay as they are.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz:
	@command -v clang++ >/dev/null || { echo "fuzz: clang++ not found, skipped"; exit 0; }; \
	set -e; \
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVANT_BUILD_TESTS=OFF -DVANT_BUILD_FUZZ=ON; \
	cmake --build $(FUZZ_BUILD) -j $(JOBS); \
	mkdir -p $(FUZZ_BUILD)/corpus; \
	$(SANITIZER_ENV) $(FUZZ_BUILD)/fuzz/vant_fuzz -max_total_time=$(FUZZ_SECONDS) \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/corpus; \
	mkdir -p $(FUZZ_BUILD)/plot-corpus; \
	$(SANITIZER_ENV) $(FUZZ_BUILD)/fuzz/vant_plot_fuzz -max_total_time=$(FUZZ_SECONDS) \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/plot- $(FUZZ_BUILD)/plot-corpus \
	  tests/plot/data

# `make bench` builds the kernel benchmarks in their own folder and runs them;
# pass options through BENCH_ARGS, e.g. BENCH_ARGS=--benchmark_filter=kernel.
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=
.PHONY: bench
bench:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVANT_BUILD_TESTS=OFF \
	  -DVANT_BUILD_BENCHMARKS=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	./$(BENCH_BUILD)/bench/vant_bench $(BENCH_ARGS)
