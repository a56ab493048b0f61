#!/usr/bin/env bash
# The code checks CI runs over the project's own sources (what git tracks, nothing
# generated): clang-format, clang-tidy and cppcheck, in the versions of Debian 12, as
# another version formats and finds differently. Any difference or finding fails.
#   scripts/lint.sh [format] [tidy] [cppcheck]      (all three by default)
# clang-tidy reads build/compile_commands.json and the generated headers: run
# scripts/build.sh first. TIDY_FILES, a regular expression, narrows clang-tidy's files.
# scripts/setup.sh --lint installs the tools.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=${BUILD_DIR:-build}
jobs=${LINT_JOBS:-2}
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(format tidy cppcheck)

# The tool's binary when it is the wanted version, else a clear failure.
pinned() {
    local tool=$1 want=$2 bin version
    bin=$(command -v "$tool-${want%%.*}" || command -v "$tool" || true)
    if [ -z "$bin" ]; then
        echo "lint: $tool $want is not installed (scripts/setup.sh --lint)" >&2
        exit 1
    fi
    version=$("$bin" --version | grep -o '[0-9][0-9.]*' | head -n1)
    case $version in
    "$want" | "$want".*) echo "$bin" ;;
    *)
        echo "lint: $bin is version $version; these checks are pinned to $want (Debian 12's)" >&2
        exit 1
        ;;
    esac
}

# The sources of the project: its programs, libraries, tests and benchmarks.
sources() {
    git ls-files -- '*.cpp' '*.h' | grep -v '^tests/data/'
}

need_build() {
    if [ ! -f "$build/compile_commands.json" ]; then
        echo "lint: $build/compile_commands.json is missing: run scripts/build.sh first" >&2
        exit 1
    fi
}

for step in "${steps[@]}"; do
    started=$SECONDS
    case $step in
    format)
        bin=$(pinned clang-format 14)
        sources | xargs -d '\n' "$bin" --dry-run --Werror
        ;;
    tidy)
        bin=$(pinned clang-tidy 14)
        need_build
        dirs='(platform|bundle|bindlex|velmo|tests|bench)'
        # The programs' sources; the tests' would double the step's time.
        tidied='(platform|bundle|bindlex|velmo|bench)'
        mapfile -t files < <(sources | grep -E "^$tidied/.*\\.cpp\$" | sed "s|^|$repo/|")
        if [ -n "${TIDY_FILES:-}" ]; then
            mapfile -t files < <(printf '%s\n' "${files[@]}" | grep -E "$TIDY_FILES" || true)
        fi
        # clang 14 with libstdc++ 12 cannot instantiate libqpdf's JSON class under C++20
        # (a vector of an incomplete type in a defaulted destructor; GCC can): the sources
        # that reach libqpdf's headers are read as C++17, which they keep to.
        qpdf_headers=$(git grep -l 'include <qpdf/' -- '*.h' | xargs -r -n1 basename | paste -sd'|')
        qpdf_users='include <qpdf/'
        [ -n "$qpdf_headers" ] && qpdf_users="$qpdf_users|include \"($qpdf_headers)\""
        cpp20=() cpp17=()
        for f in "${files[@]}"; do
            if grep -qE "$qpdf_users" "$f"; then cpp17+=("$f"); else cpp20+=("$f"); fi
        done
        # The .clang-tidy beside the sources names the checks; only the project's own
        # headers are looked into, not Qt's or the build's generated ones.
        tidy() {
            [ $# -gt 1 ] || return 0
            printf '%s\n' "${@:2}" | xargs -r -d '\n' -P "$jobs" -n 4 "$bin" -quiet -p "$build" \
                --header-filter="^$repo/$dirs/" $1
        }
        # Both sets run whatever the first finds, so one run lists every finding.
        status=0
        tidy "" "${cpp20[@]}" >"$build/clang-tidy.log" 2>&1 || status=1
        tidy --extra-arg=-std=c++17 "${cpp17[@]}" >>"$build/clang-tidy.log" 2>&1 || status=1
        if [ $status -ne 0 ]; then
            sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E 'warning:|error:' | sort -u >&2 ||
                cat "$build/clang-tidy.log" >&2
            echo "lint: clang-tidy found the above (full output in $build/clang-tidy.log)" >&2
            exit 1
        fi
        ;;
    cppcheck)
        bin=$(pinned cppcheck 2.10)
        # The sources themselves, each folder of headers on the include path: no build
        # needed, and nothing generated read. Qt's macros are in .cppcheck-suppressions.
        mapfile -t includes < <(sources | grep '\.h$' | xargs -d '\n' -n1 dirname | sort -u | sed 's/^/-I/')
        mapfile -t files < <(sources | grep '\.cpp$')
        "$bin" "${includes[@]}" --std=c++20 --library=qt -DQT_NO_KEYWORDS -D__linux__ -D__GNUC__ \
            --enable=style,performance,portability --inline-suppr \
            --suppressions-list=.cppcheck-suppressions --error-exitcode=1 -j "$jobs" --quiet \
            --template='{file}:{line}: {severity} ({id}): {message}' "${files[@]}"
        ;;
    *)
        echo "usage: $0 [format] [tidy] [cppcheck]" >&2
        exit 2
        ;;
    esac
    echo "lint: $step passed in $((SECONDS - started)) s"
done
