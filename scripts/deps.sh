# Installs the Debian packages the build and the tests need, skipping apt when all are present.
# Sourced by scripts/run and scripts/test.

# qt6-tools-dev and qt6-l10n-tools: the translation tools; qt6-translations-l10n: Qt's own
# Russian texts; dbus-daemon and at-spi2-core: the accessibility bus of the screen-reader tests.
rc_packages=(g++ make cmake pkg-config qt6-base-dev qt6-serialport-dev libqt6serialport6
    qt6-qpa-plugins qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgtest-dev
    fonts-dejavu-core fonts-dejavu-extra xvfb xdotool x11-utils dbus-daemon at-spi2-core)

# The Windows build: the cross compiler, Qt's source tools, GoogleTest's source, Wine and the
# fonts Wine offers for "MS Sans Serif" and Tahoma.
rc_windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev googletest wine64 fonts-wine xvfb)

rc_install_deps() {
    local missing=() p
    for p in "${rc_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Нужны права root или sudo для установки: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Устанавливаю пакеты: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
}
