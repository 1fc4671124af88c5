# The two commands a newcomer needs: `make demo` and `make test`. `make dist`
# makes the release zips (build/dist) alone.
# B moves every build folder (helpers and experiments use their own).
# DEPS is where the cross-built dependencies live: built once per machine, like
# the packages setup installs, and shared by every clone; its name carries a
# digest of the recipe (tools/setup.sh and the libwebp options it sources), so
# a changed recipe builds afresh.
B ?= build
DEPS_KEY := $(shell cat tools/setup.sh tools/webp-options.sh | sha256sum | cut -c1-12)
DEPS ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/cs-velmora/deps-$(DEPS_KEY)
CMAKE_COMMON = -G Ninja -DVELMORA_DEPS=$(abspath $(DEPS)) -Wno-dev

.PHONY: all setup build native tsan win64 win32 dist repro test demo bench fuzz clean

all: build

setup:
	@DEPS=$(abspath $(DEPS)) bash tools/setup.sh

native: setup
	@cmake -S . -B $(B)/native $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(B)/native

# The unit tests once more with clang's thread sanitizer, for the code that
# shares work between threads (tools/run-tests.sh runs those tests).
tsan: setup
	@cmake -S . -B $(B)/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
	@cmake --build $(B)/tsan --target unit_tests

CONFIGURE_WIN64 = cmake -S . -B $(B)/win64 $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-x86_64.cmake) >/dev/null
CONFIGURE_WIN32 = cmake -S . -B $(B)/win32 $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-i686.cmake) >/dev/null
RELEASED = Velmora MakeStockPackage

win64: setup
	@$(CONFIGURE_WIN64)
	@cmake --build $(B)/win64

win32: setup
	@$(CONFIGURE_WIN32)
	@cmake --build $(B)/win32

# Only the shipped programs are built for the zips; the guide and the licences
# come from docs/.
dist: setup
	@$(CONFIGURE_WIN64)
	@$(CONFIGURE_WIN32)
	@cmake --build $(B)/win64 --target $(RELEASED)
	@cmake --build $(B)/win32 --target $(RELEASED)
	@python3 tools/dist.py $(B)

# Two clean clones build the zips from scratch; they must come out the same.
repro: setup
	@bash tools/repro.sh $(B) $(abspath $(DEPS))

build: native win64 win32

test: build tsan
	@bash tools/run-tests.sh $(B)

demo: build dist
	@bash tools/demo.sh $(B)

bench: setup
	@cmake -S . -B $(B)/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(B)/bench --target velmora_bench
	@$(CONFIGURE_WIN64)
	@cmake --build $(B)/win64 --target Velmora FakeHl ProcessBench DecodeOnly
	@bash tools/bench.sh $(B)

fuzz: setup
	@DEPS=$(abspath $(DEPS)) bash tools/fuzz.sh $(B)

clean:
	rm -rf $(B)/native $(B)/tsan $(B)/win64 $(B)/win32 $(B)/bench $(B)/fuzz $(B)/dist
