# The Windows tool, cross-built in build/windows with the cached static Qt. Sourced by
# scripts/test, scripts/run and bench/run (after scripts/windows/qt.sh).
#   rc_windows_build SIMULATOR TARGET...   SIMULATOR: the Linux rc-receiver-sim the tests use
rc_windows_build() {
    local sim=$1 qt
    shift
    qt=$(rc_windows_qt) || return 1
    "$qt/bin/qt-cmake" -S . -B build/windows -DCMAKE_BUILD_TYPE=Release -DRC_TESTS=ON -DRC_BENCH=ON \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-toolchain.cmake" \
        -DRC_SIM_PROGRAM="$sim" >/dev/null || return 1
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build build/windows "${targets[@]}" -j"$(nproc)"
}
