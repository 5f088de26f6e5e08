# The two commands: `make run` and `make test`. Each installs what is missing,
# configures CMake once, and builds.
#
# `make run` builds only the program (in build-app, where warnings do not stop
# the build); `make test` builds everything with warnings as errors and runs
# every suite twice: in the normal build, and in a clang build
# with AddressSanitizer and UndefinedBehaviorSanitizer that also holds the
# fuzz targets (each fuzzed for 20 s there). `make fuzz` fuzzes for longer,
# `make package` builds the .deb, `make bench` measures, `make tidy` lints.

BUILD := build
APP := build-app
SANITIZE := build-sanitize
BENCH := build-bench
JOBS := $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS := 300

.PHONY: run test build sanitize deps package fuzz bench tidy

run: deps $(APP)/CMakeCache.txt
	cmake --build $(APP) -j$(JOBS) --target tintora grab
	@sh scripts/run.sh $(APP)/app/tintora $(APP)/tests/tools/grab $(APP)/tintora.png

test: build sanitize
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)
	cd $(SANITIZE) && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j$(JOBS) -LE package

package: deps $(APP)/CMakeCache.txt
	cmake --build $(APP) -j$(JOBS)
	cd $(APP) && cpack
	@ls $(APP)/*.deb

fuzz: sanitize
	cd $(SANITIZE)/tests/fuzz && for target in typed_colour:typed field_value:field css_colour:css palette:palette discovery:discovery lsp_messages:lsp; do \
		name=$${target%%:*}; seeds=$${target##*:}; \
		QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/fuzz/lsan.supp \
			./fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=crashes/ corpus/$$seeds $(CURDIR)/tests/fuzz/seeds/$$seeds || exit 1; \
	done

bench:
	@sh scripts/install-deps.sh libbenchmark-dev
	@test -f $(BENCH)/CMakeCache.txt || cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release \
		-DTINTORA_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH) -j$(JOBS)
	@sh bench/run.sh $(BENCH)

tidy: build
	@sh scripts/install-deps.sh clang-tidy
	clang-tidy -p $(BUILD) --quiet colour/*.cpp palette/*.cpp toolkit/*.cpp accessibility/*.cpp \
		desktop/*.cpp picker/*.cpp ui/*.cpp app/*.cpp cli/*.cpp cli/lsp/*.cpp tests/*/*.cpp

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

sanitize: deps $(SANITIZE)/CMakeCache.txt
	cmake --build $(SANITIZE) -j$(JOBS)

deps:
	@sh scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTINTORA_WERROR=ON

$(APP)/CMakeCache.txt: | deps
	cmake -S . -B $(APP) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF

$(SANITIZE)/CMakeCache.txt: | deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DTINTORA_SANITIZE=ON -DTINTORA_FUZZ=ON -DTINTORA_WERROR=ON
