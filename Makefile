# The two commands: `make run` and `make test`. Each installs what is missing,
# configures CMake once, and builds.

BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps package

run: build
	@sh scripts/run.sh $(BUILD)/app/tintora $(BUILD)/tests/grab $(BUILD)/tintora.png

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

package: build
	cd $(BUILD) && cpack
	@ls $(BUILD)/*.deb

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

deps:
	@sh scripts/install-deps.sh

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
