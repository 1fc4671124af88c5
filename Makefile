# The two commands a newcomer needs: `make demo` and `make test`.
# B moves every build folder (helpers and experiments use their own);
# DEPS is the cache of the cross-built dependencies.
B ?= build
DEPS ?= build/deps
CMAKE_COMMON = -G Ninja -DVELMORA_DEPS=$(abspath $(DEPS)) -Wno-dev

.PHONY: all setup build native win64 win32 test demo bench fuzz clean

all: build

setup:
	@DEPS=$(abspath $(DEPS)) bash tools/setup.sh

native: setup
	@cmake -S . -B $(B)/native $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(B)/native

win64: setup
	@cmake -S . -B $(B)/win64 $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-x86_64.cmake) >/dev/null
	@cmake --build $(B)/win64

win32: setup
	@cmake -S . -B $(B)/win32 $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-i686.cmake) >/dev/null
	@cmake --build $(B)/win32

build: native win64 win32

test: build
	@bash tools/run-tests.sh $(B)

demo: build
	@bash tools/demo.sh $(B)

bench: setup
	@cmake -S . -B $(B)/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(B)/bench --target velmora_bench
	@$(B)/bench/tests/velmora_bench

fuzz: setup
	@bash tools/fuzz.sh $(B)

clean:
	rm -rf $(B)/native $(B)/win64 $(B)/win32 $(B)/bench $(B)/fuzz
