# Builds a static Qt for Windows x64 from Debian's qt6-base source, once per machine.
# Sourced by scripts/test, scripts/run, scripts/screenshot, scripts/package and bench/wine;
# rc_windows_qt prints the install prefix.
# The cache lives outside the clone and is keyed by the Qt version and the options,
# so later runs (and CI on the same machine) reuse it.

# The version is the machine's own Qt's (Debian 12: 6.4.2, Debian 13: 6.8.2): the cross build
# takes its host tools from it (-qt-host-path /usr), which must be of the same version, and its
# source is the qt6-base that the release's archive holds. Empty when qt6-base-dev is missing.
rc_qt_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//'
}

# The configure options for VERSION, one a line. One list for every version.
# -no-feature-tabletevent: Debian's source leaves out the Wintab header that the windows plugin
# needs for it. -no-feature-directwrite3: without Direct2D the DirectWrite 3 font database is not
# built, yet the plugin links against it (both in 6.4 and 6.8).
rc_qt_options() {
    local version=$1 option options=(-xplatform win32-g++ -static -static-runtime -release
        -opensource -confirm-license -nomake examples -nomake tests -qt-host-path /usr
        -qt-zlib -qt-pcre -qt-libpng -no-opengl -no-feature-network -no-feature-sql -no-dbus
        -no-feature-printsupport -no-feature-testlib -no-direct2d -no-freetype -no-harfbuzz
        -no-libjpeg -no-gif -no-ico -no-feature-tabletevent -no-feature-directwrite3)
    # What one version needs beside them, appended, with the reason (the list, in its order, is
    # part of the cache key).
    case $version in
    6.8.*)
        # 6.8's configure turns -no-freetype and -no-harfbuzz into settings nothing reads any
        # more, and would build both in: the features themselves are named off, as 6.4 has them.
        # Its Windows font database compiles only with DirectWrite and Direct2D both on: without
        # Direct2D it declares a DirectWrite font loader that it never defines, and without
        # DirectWrite it still names DirectWrite's types. So 6.8 keeps Direct2D.
        for option in "${options[@]}"; do
            [ "$option" = -no-direct2d ] || printf '%s\n' "$option"
        done
        printf '%s\n' -no-feature-freetype -no-feature-harfbuzz
        ;;
    *) printf '%s\n' "${options[@]}" ;;
    esac
}

rc_qt_cache_root() {
    echo "${RC_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rc-configurator}"
}

# The cache key of VERSION: the version and its options, in their order.
rc_qt_key() {
    { echo "$1"; rc_qt_options "$1"; } | sha256sum | cut -c1-12
}

# Where the static Qt of VERSION is installed.
rc_qt_prefix() {
    echo "$(rc_qt_cache_root)/qt-$1-win64-$(rc_qt_key "$1")"
}

# Qt's build folder for VERSION, its source and the source package beside it.
rc_qt_work() {
    echo "$(rc_qt_cache_root)/build-qt-$1"
}

# A deb-src list made from the machine's own apt sources, for a private apt run.
rc_qt_private_sources() {
    local out=$1 f
    : >"$out"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        grep -q '^Types:.*\bdeb\b' "$f" || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
        echo >>"$out"
    done
    local lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list) oneline=
    for f in "${lists[@]}"; do
        [ -f "$f" ] || continue
        oneline+=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f")$'\n'
    done
    printf '%s' "$oneline" >"${out%.sources}.list"
}

#   rc_qt_fetch_source WORK VERSION   the qt6-base source of VERSION, unpacked into WORK/src
rc_qt_fetch_source() {
    local work=$1 version=$2
    mkdir -p "$work/apt/parts" "$work/apt/lists/partial"
    rc_qt_private_sources "$work/apt/parts/src.sources"
    mv "$work/apt/parts/src.list" "$work/apt/src.list"
    local opts=(-o Dir::Etc::SourceList="$work/apt/src.list"
        -o Dir::Etc::SourceParts="$work/apt/parts" -o Dir::State::Lists="$work/apt/lists"
        -o APT::Sandbox::User=root)
    apt-get "${opts[@]}" update -q >"$work/apt-update.log" 2>&1 ||
        { cat "$work/apt-update.log" >&2; return 1; }
    (cd "$work" && apt-get "${opts[@]}" source --download-only qt6-base \
        >apt-source.log 2>&1) || { cat "$work/apt-source.log" >&2; return 1; }
    ls "$work"/qt6-base_"$version"*.dsc >/dev/null 2>&1 ||
        { echo "apt предлагает не ту версию qt6-base (нужна $version)" >&2; return 1; }
    (cd "$work" && rm -rf src && dpkg-source --no-check -x qt6-base_"$version"*.dsc src >/dev/null)
}

# Prints the prefix of a static Qt for Windows, building it first when the cache lacks it.
rc_windows_qt() {
    local version prefix work log options
    version=$(rc_qt_version)
    [ -n "$version" ] || {
        echo "Qt для Windows собирается под Qt этой машины, а qt6-base-dev не установлен" >&2
        return 1
    }
    prefix=$(rc_qt_prefix "$version")
    if [ -x "$prefix/bin/qt-cmake" ] && [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return 0
    fi
    work=$(rc_qt_work "$version")
    log="$work/build.log"
    mapfile -t options < <(rc_qt_options "$version")
    mkdir -p "$work"
    # One build at a time on the machine: a second run waits for the first and takes its Qt,
    # never building into the same folders beside it.
    local lock
    exec {lock}>"$work.lock"
    flock "$lock"
    if [ -x "$prefix/bin/qt-cmake" ] && [ -f "$prefix/.complete" ]; then
        exec {lock}>&-
        echo "$prefix"
        return 0
    fi
    echo "Собираю Qt $version для Windows (один раз на машину, около 25 минут): $log" >&2
    local start=$SECONDS here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    [ -d "$work/src" ] || rc_qt_fetch_source "$work" "$version" || return 1
    rm -rf "$work/build" "$prefix"
    mkdir -p "$work/build"
    (cd "$work/build" &&
        ../src/configure -prefix "$prefix" "${options[@]}" -- \
            -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$log" 2>&1 &&
        cmake --build . --parallel "$(nproc)" >>"$log" 2>&1 &&
        cmake --install . >>"$log" 2>&1) || {
        tail -40 "$log" >&2
        echo "Сборка Qt для Windows не удалась: $log" >&2
        return 1
    }
    touch "$prefix/.complete"
    echo "Qt для Windows собрана за $(((SECONDS - start) / 60)) мин." >&2
    rm -rf "$work/build"
    exec {lock}>&-
    echo "$prefix"
}
