# Front door: `make run` to start the tutor, `make test` to run every test.
BUILD_RELEASE := build
BUILD_TEST := build-test
BUILD_BENCH := build-bench
BUILD_TIDY := build-tidy
JOBS ?= $(shell nproc)

.PHONY: run build test test-build bench soak deps format format-check tidy clean install package

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF
	cmake --build $(BUILD_RELEASE) -j $(JOBS)

run: build
	./$(BUILD_RELEASE)/tavrin

# Warnings are errors here, as in CI. Any account may run it (sudo is asked for only to install
# missing packages); a test this machine cannot give is shown as skipped.
test: test-build
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

test-build: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_WERROR=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_TESTS=OFF -DTAVRIN_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@scripts/run-benchmarks $(BUILD_BENCH)

# A long random walk through the tutor logic with a random seed (printed when anything fails).
soak: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON -DTAVRIN_WERROR=ON
	cmake --build $(BUILD_TEST) -j $(JOBS) --target tavrin_journey_tests
	seed=$$(od -An -N4 -tu4 /dev/urandom | tr -d ' '); echo "soak seed $$seed"; \
	TAVRIN_WALK_EVENTS=100000000 TAVRIN_WALK_SEED=$$seed \
	  ./$(BUILD_TEST)/tests/tavrin_journey_tests --gtest_filter='Shards/RandomWalk.*'

install: build
	cmake --install $(BUILD_RELEASE) --prefix $(or $(PREFIX),/usr/local)

package: build
	cd $(BUILD_RELEASE) && cpack -G DEB

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# The static analysis of .clang-tidy over src/ and tools/; any finding fails it. It needs only
# the compile commands and the generated sources, not a build.
tidy: deps
	cmake -S . -B $(BUILD_TIDY) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_TESTS=OFF
	cmake --build $(BUILD_TIDY) --target generated_sources
	run-clang-tidy -p $(BUILD_TIDY) -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option \
	  "$$PWD/(src|tools)/"

clean:
	rm -rf $(BUILD_RELEASE) $(BUILD_TEST) $(BUILD_BENCH) $(BUILD_TIDY)
