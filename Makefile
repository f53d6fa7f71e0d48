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
