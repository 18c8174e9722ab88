# The Windows tool, cross-built in build/windows with the cached static Qt. Sourced by
# scripts/test, scripts/run, scripts/screenshot, scripts/package and bench/wine (after
# scripts/windows/qt.sh).
#   rc_windows_build SIMULATOR TARGET...   SIMULATOR: the Linux rc-receiver-sim the tests use
rc_windows_build() {
    local sim=$1 qt
    shift
    qt=$(rc_windows_qt) || return 1
    # The static Qt's plugins (the platform, the style) are linked into each program only when
    # their packages are included: Debian's qt6-base 6.8 sources turn that off by default
    # (debian/patches/enable_skip_plugins.patch), and 6.8's programs then find no "windows"
    # platform. 6.4.2's sources include them anyway; OFF is Qt's own default.
    "$qt/bin/qt-cmake" -S . -B build/windows -DCMAKE_BUILD_TYPE=Release -DRC_TESTS=ON -DRC_BENCH=ON \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/scripts/windows/mingw-toolchain.cmake" \
        -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
        -DRC_SIM_PROGRAM="$sim" >/dev/null || return 1
    local targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build build/windows "${targets[@]}" -j"$(nproc)"
}
