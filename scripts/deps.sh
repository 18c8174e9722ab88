# Installs the Debian packages the build and the tests need, skipping apt when all are present.
# Sourced by every script that installs what it needs. The same names serve Debian 13 and 12;
# where they differ, an entry names the alternatives, "first|second", and the first one the
# archive offers is installed (one already installed counts as present).

# qt6-tools-dev and qt6-l10n-tools: the translation tools; qt6-translations-l10n: Qt's own
# Russian texts; dbus-daemon and at-spi2-core: the accessibility bus of the screen-reader tests;
# openbox: the window manager that frames the window in the window-placement test.
rc_packages=(g++ make cmake pkg-config qt6-base-dev qt6-serialport-dev libqt6serialport6
    qt6-qpa-plugins qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libgtest-dev
    fonts-dejavu-core fonts-dejavu-extra xvfb xdotool x11-utils dbus-daemon at-spi2-core openbox)

# The Windows build: the cross compiler, Qt's source tools, GoogleTest's source, Wine and the
# fonts Wine offers for "MS Sans Serif" and Tahoma.
rc_windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev googletest wine64 fonts-wine xvfb)

# The guest suite (scripts/guest): QEMU, the pristine root's debootstrap, mkfs.ext4 and socat
# for QMP's socket.
rc_guest_packages=(qemu-system-x86 debootstrap e2fsprogs socat)

# What only the tests need: ImageMagick, with which the guide's pictures are remade in one run
# (scripts/screenshot --guide), without it that test is skipped; shared-mime-info and xmllint
# (libxml2-utils), which check the table files' MIME type; poppler-utils, whose pdftotext and
# pdffonts read the settings sheet back.
rc_test_packages=(imagemagick shared-mime-info libxml2-utils poppler-utils)

# The clang runtime of the fuzz run and the sanitizers: the metapackage that follows the
# default clang (Debian 13: 19), or, in an archive without it, Debian 12's clang 14's own.
rc_clang_packages=(clang "libclang-rt-dev|libclang-rt-14-dev")

rc_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The first of the alternatives "a|b|..." that apt has a candidate for (after apt-get update).
rc_offered() {
    local p
    for p in ${1//|/ }; do
        apt-cache policy "$p" 2>/dev/null | grep -q '^  Candidate: [^(]' && { echo "$p"; return 0; }
    done
    echo "${1%%|*}" # none: apt names the missing package itself
}

rc_install_deps() {
    local missing=() entry p present
    for entry in "${rc_packages[@]}" "$@"; do
        present=
        for p in ${entry//|/ }; do rc_installed "$p" && present=1 && break; done
        [ -n "$present" ] || missing+=("$entry")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Нужны права root или sudo для установки: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    local names=()
    for entry in "${missing[@]}"; do names+=("$(rc_offered "$entry")"); done
    echo "Устанавливаю пакеты: ${names[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
        "${names[@]}"
}
