# SPDX-License-Identifier: GPL-3.0-or-later
# The two everyday commands are `make run` and `make test`; both install what
# is missing first. Everything else builds on the same CMake tree.
BUILD      ?= build
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: setup configure build run test bench check-asan fuzz package install clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program and what it needs (its help book), not the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target velmora
	$(BUILD)/src/app/velmora

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@for b in $(BUILD)-bench/bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$(basename "$$b")"; \
		QT_QPA_PLATFORM=offscreen "$$b" || exit 1; \
	done

# Every test, built with AddressSanitizer and UndefinedBehaviorSanitizer;
# the first report stops the test that made it. The few reports that lie
# wholly inside system libraries are listed, with reasons, in
# tests/asan.supp and tests/lsan.supp.
SANITIZE := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
check-asan: setup
	@cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$(CURDIR)/tests/asan.supp \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

# Every libFuzzer target (fuzz/CMakeLists.txt) for FUZZ_SECONDS each, from
# its seeds in fuzz/corpus/<target> and with its dictionary; new inputs go
# to $(BUILD)-fuzz/corpus/<target>, and a crash or hang stops the run with
# its input in $(BUILD)-fuzz/. One target alone: make fuzz FUZZ_TARGETS=datafile.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= numbertext importcsv importjson datafile
FUZZ_MAX_LEN_numbertext := 4096
FUZZ_MAX_LEN_importcsv := 32768
FUZZ_MAX_LEN_importjson := 32768
FUZZ_MAX_LEN_datafile := 32768
define fuzz_run
echo "== fuzz_$(1), $(FUZZ_SECONDS) s" && mkdir -p $(BUILD)-fuzz/corpus/$(1) && \
$(BUILD)-fuzz/fuzz_$(1) -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN_$(1)) -timeout=10 \
	-dict=fuzz/$(1).dict -artifact_prefix=$(BUILD)-fuzz/$(1)- -print_final_stats=1 \
	$(BUILD)-fuzz/corpus/$(1) fuzz/corpus/$(1)
endef
fuzz: setup
	@cmake -S fuzz -B $(BUILD)-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS)
	@$(foreach target,$(FUZZ_TARGETS),$(call fuzz_run,$(target)) && ) true

# The Debian package of the whole install, left in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
