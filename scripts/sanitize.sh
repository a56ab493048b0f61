#!/usr/bin/env bash
# Builds the tests (and the programs they start) with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs them; any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 keeps the instrumented build and run quick enough for CI and the stacks readable.
# Warnings stay warnings here: GCC's flow warnings misfire on instrumented code, and the
# normal build already fails on a warning.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMO_WERROR=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"

# Only what the tests run: the test programs and the programs they start, not the
# benchmarks.
targets=$(ninja -C build-asan -t targets all |
    sed -n 's|^velmo/\(tst_[^:]*\): CXX_EXECUTABLE_LINKER.*|\1|p' | sort -u | tr '\n' ' ')
# shellcheck disable=SC2086
cmake --build build-asan -j"$(nproc)" --target $targets velmo bindlex velmo-print
built=$SECONDS

# Leaks are checked too: what Qt and fontconfig keep for the life of the process stays
# reachable and is not reported, so the run needs no suppressions. Should a library's own
# leak ever appear, suppress it by that library's frames only, with the reason beside it.
# intercept_tls_get_addr=0: this runtime's guess at a dynamically loaded library's
# thread-local block (libjpeg's, through Qt's JPEG plugin) can land on garbage, depending on
# nothing but the memory layout, and the leak check then crashes at exit ("Tracer caught
# signal 11"). Those blocks are then not scanned: anything held only there would show as a
# leak, not hide one.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j2
echo "sanitizer run: build $((built - started)) s, tests $((SECONDS - built)) s"
