# Stripeveld: the two set-up commands are `make play` and `make test`.
# Each installs missing Debian packages, configures and builds, then runs.

PRESET ?= dev
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build play test test-asan bench bench-xvfb fuzz format clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET) -j $(JOBS)

play:
	@$(MAKE) --no-print-directory build PRESET=release
	@build/release/app/stripeveld $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

test-asan:
	@$(MAKE) --no-print-directory test PRESET=asan

bench:
	@$(MAKE) --no-print-directory build PRESET=release
	@scripts/run-benchmarks build/release/bench

# The 3D view's frames per second offscreen and in a window on a virtual X server.
bench-xvfb:
	@$(MAKE) --no-print-directory build PRESET=release
	@scripts/render-bench-xvfb build/release/bench

# libFuzzer targets, built with clang in a project of their own (fuzz/); each runs FUZZ_SECONDS.
FUZZ_SECONDS ?= 180
fuzz: deps
	@cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@fuzz/run build/fuzz $(FUZZ_SECONDS)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf build
