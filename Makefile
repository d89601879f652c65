# The two commands of a fresh machine: `make run` starts the game, `make test` runs every test.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
PORT ?= 8080
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs: a short budget inside `make test`, a longer one for `make fuzz`.
FUZZ_SECONDS ?= 600
ARGS ?=
# The browser test, one file per engine (Chromium, Firefox ESR, WebKitGTK): Chromium and Firefox
# side by side where this Node.js can say so (the number of files at once otherwise follows the
# cores), then WebKitGTK.
WEB_TEST_CONCURRENCY = $(shell node --test-concurrency=2 -e '' >/dev/null 2>&1 && echo --test-concurrency=2)
# WebKitGTK's run alone is run once more when it fails, for a fault
# of WebKitGTK's (2.50, its JavaScriptCore): now and then, within the first second of a start, the
# program stops with "Out of bounds memory access" or writes where it never should, each time at
# another place (the designer data's number parsing in main, inside the C library's strtod, once in
# 20 runs of the WebKit suite; the font atlas, the first frames' drawing and sound). The checked build
# (`make web-soak`) shows it in about one start in nine in WebKit and in none of 40 in Chromium or
# Firefox on the same files, and the desktop build of the same start is clean under
# AddressSanitizer. It still shows with any one of the engine's compilers, its fast memory or its
# concurrent collector turned off, but in none of 80 starts with its compilers kept on the page's
# own thread (JSC_useConcurrentJIT=0), which the suite does not set: that is what players get.
# A fault that shows twice in a row still fails the test run, and the first failure stays in the
# log; a failure in Chromium or Firefox fails it at once.
WEB_SUITE = LUMORA_SITE=$(WEB_BUILD)/site LUMORA_NATIVE=$(BUILD)/lumora node --test $(WEB_TEST_CONCURRENCY)
# Debian's Emscripten finds the acorn module there.
WEB_ENV = NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs

.PHONY: run test check format-check include-check deps lab-deps build build-asan build-tsan build-fuzz fuzz \
        bench bench-web-deps check-data format clean web web-deps web-build web-soak serve

run: build
	./$(BUILD)/lumora $(ARGS)

# intercept_tls_get_addr=0: g++ 12's leak checker misreads the dynamic TLS of the graphics
# driver's threads on this glibc and crashes after a passing windowed test. The game's own
# thread-local data is static TLS of the program, which the checker still scans.
test: format-check include-check build build-asan build-tsan build-fuzz web-build lab-deps
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 SDL_AUDIODRIVER=dummy \
	  ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS)
	tools/run-fuzz.sh $(FUZZ_BUILD) 60
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j $(JOBS)
	$(WEB_SUITE) web/test/chromium.test.mjs web/test/firefox.test.mjs
	$(WEB_SUITE) web/test/webkit.test.mjs || { echo "lumora: WebKitGTK's suite failed (above); running it once more" >&2; $(WEB_SUITE) web/test/webkit.test.mjs; }
	LUMORA_SITE=$(WEB_BUILD)/site node --test tests/web/loading-screen.test.mjs
	LUMORA_NATIVE=$(BUILD)/lumora node --test lab/report/report.test.mjs

# The inner loop: build, then the normal test run (no sanitizers, fuzzing or browser).
check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every C++ file as clang-format would write it; `make format` rewrites them.
format-check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.h' '*.cpp')

# No include points up a layer (tools/check-includes.sh holds the rules and their exceptions).
include-check:
	tools/check-includes.sh

deps:
	@tools/install-deps.sh

# The level lab's report: its charting library and browser test (npm, pinned in lab/report/).
lab-deps:
	@tools/install-lab-deps.sh

# The build's compile_commands.json is linked at the root, where editors and clang-tidy look.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	ln -sfn $(BUILD)/compile_commands.json compile_commands.json
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLUMORA_SANITIZE=ON -DLUMORA_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_TSAN=ON -DLUMORA_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target thread_tests

# The fuzz targets, with clang's libFuzzer, AddressSanitizer and UBSan.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DLUMORA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: build-fuzz
	tools/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The browser build: the site in $(WEB_BUILD)/site/, index.html at its root.
web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target lumora_site

# The site and the portable tests built for Node.
web-build: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-deps:
	@tools/install-web-deps.sh

# The site built with every load and store checked against the heap, the stack guarded and the
# functions named in a stack, and its start run SOAK_RUNS times in SOAK_ENGINE
# (web/test/start-soak.mjs): how a fault of the program's memory at start is caught.
WEB_CHECKED_BUILD ?= build-web-checked
SOAK_ENGINE ?= webkit
SOAK_RUNS ?= 40
web-soak: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_CHECKED_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_EXE_LINKER_FLAGS=-sASSERTIONS=1 -sSAFE_HEAP=1 -sSTACK_OVERFLOW_CHECK=2 --profiling-funcs" >/dev/null
	$(WEB_ENV) cmake --build $(WEB_CHECKED_BUILD) -j $(JOBS) --target lumora_site
	node web/test/start-soak.mjs $(WEB_CHECKED_BUILD)/site --engine $(SOAK_ENGINE) --runs $(SOAK_RUNS)

serve: web
	node web/tools/serve.mjs $(WEB_BUILD)/site $(PORT)

# Lighthouse for the site's audit, exactly as locked, installed only here (never for `make test`),
# and only when the lock changed. It drives Debian's Chromium and downloads no browser.
bench-web-deps: web-deps
	@bash -c '. tools/install-lib.sh && npm_ci_locked bench/web --ignore-scripts'

bench: build lab-deps web bench-web-deps
	@echo "== node bench/web/lighthouse.mjs"; node bench/web/lighthouse.mjs $(WEB_BUILD)/site
	@echo "== node bench/measure-web.mjs --levels 5, then --cpu-throttle 4"
	@node bench/measure-web.mjs $(WEB_BUILD)/site --levels 5
	@node bench/measure-web.mjs $(WEB_BUILD)/site --levels 5 --cpu-throttle 4
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done
	@echo "== tools/measure-balance.sh"; tools/measure-balance.sh $(BUILD)/lumora
	@tools/measure-phone-frames.sh $(BUILD)/bench/desktop_frame_bench
	@echo "== tools/measure-game-frame.sh (1 thread, then 2)"; tools/measure-game-frame.sh $(BUILD); \
	  THREADS=2 tools/measure-game-frame.sh $(BUILD)
	@echo "== tools/measure-headless.sh"; JOBS=$(JOBS) tools/measure-headless.sh $(BUILD)/lumora
	@echo "== tools/measure-memory.sh"; tools/measure-memory.sh $(BUILD)
	@echo "== tools/measure-hitches.sh"; tools/measure-hitches.sh $(BUILD)/lumora

# The Debian package and an archive to unpack anywhere, in $(BUILD)/package/.
.PHONY: package
package: build lab-deps
	cd $(BUILD) && cpack

check-data: build
	./$(BUILD)/lumora --check-data data

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_CHECKED_BUILD)
