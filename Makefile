# make test: install what is missing, build with AddressSanitizer and UBSan, run every test.
# make run:  install what is missing, build, start the controller simulator and the suite.
# make fuzz: build the fuzz targets with clang and libFuzzer, run each FUZZ_SECONDS from its seeds.
# make tsan: build the shape, document, backup, tool, command, layer and download-road tests with ThreadSanitizer, run them.
JOBS ?= $(shell nproc)
ASAN_DIR := build/asan
REL_DIR  := build/release
TSAN_DIR := build/tsan
# The test programs whose code shares shapes across threads (the shape library, the document and
# its backup writer, the tools, the commands and their workers, the view painted on a worker), and
# the download road: every plug-in with the controller simulated in-process, a drawing imported
# and downloaded from a view while the view's timers fire beside the busy window's worker; and the
# layer sets, which look the process's one remembered list up from any thread.
TSAN_TESTS := test_shape test_canvas_core test_canvas_ops test_canvas_commands test_canvas_tools \
  test_canvas_tools_stale test_canvas_tools_connect test_canvas_tools_erase_corner test_canvas_job \
  test_canvas_view test_canvas_job_road test_passbook_core
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60
CMAKE_COMMON := -G Ninja -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: deps test run build-test build-run bench fuzz tsan clean

deps:
	@./cmake/install-deps.sh

build-test: deps
	cmake -S . -B $(ASAN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE=ON -DVL_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(ASAN_DIR) -j $(JOBS)

test: build-test
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

build-run: deps
	cmake -S . -B $(REL_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_TESTS=OFF
	cmake --build $(REL_DIR) -j $(JOBS)

run: build-run
	./tools/run-suite.sh $(REL_DIR)/bin $(ARGS)

# make bench: build, run every benchmark (or those named in BENCH) and print their RATIO rows.
bench: build-run
	./bench/run.sh $(REL_DIR)/benchbin $(BENCH)

fuzz: deps
	@./cmake/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_DIR) $(CMAKE_COMMON) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE=ON -DVL_FUZZ=ON -DVL_TESTS=OFF -DVL_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	./tools/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

tsan: deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DVL_TSAN=ON -DVL_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1"
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	./tools/run-tsan.sh $(TSAN_DIR) $(TSAN_TESTS)

clean:
	rm -rf build
