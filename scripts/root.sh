# Pristine minimal Debian roots, the stand-in for a new machine of a release: made by
# debootstrap once per machine and release (a few minutes) and kept as a tarball in /tmp
# (/tmp/fresh-root.tar for Debian 12, /tmp/fresh-root-SUITE.tar for the others), unpacked fresh
# for each use. Their apt sources are this machine's Debian entries with the release's name in
# place of this machine's. Sourced by scripts/package and scripts/test-other-release; needs root
# (debootstrap, mount, chroot).
#   rc_root_open SUITE [CACHE]  unpacks a pristine root of SUITE (bookworm, trixie) and prints
#                               its folder; with CACHE, apt's downloads are kept there between runs
#   rc_in_root ROOT COMMAND     runs the bash command line COMMAND in ROOT, in a clean environment
#   rc_root_unmount ROOT        unmounts what rc_root_open mounted in ROOT (its files stay)
#   rc_root_close ROOT          unmounts ROOT and removes it

# The release this machine runs (bookworm, trixie) and the other one of the two.
rc_this_release() { sed -n 's/^VERSION_CODENAME=//p' /etc/os-release; }
rc_other_release() {
    case $(rc_this_release) in
    bookworm) echo trixie ;;
    trixie) echo bookworm ;;
    *) return 1 ;;
    esac
}

# This machine's apt sources that name its release, for SUITE, into the folder DEST.
rc_root_sources() {
    local suite=$1 dest=$2 this f
    this=$(rc_this_release)
    rm -f "$dest"/sources.list "$dest"/sources.list.d/*
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && grep -q "^[^#]*\b$this\b" "$f" || continue
        sed "s/\b$this\b/$suite/g" "$f" >"$dest/${f#/etc/apt/}"
    done
}

rc_root_tarball() {
    local suite=$1 tarball=/tmp/fresh-root.tar
    [ "$suite" = bookworm ] || tarball=/tmp/fresh-root-$suite.tar
    if [ ! -f "$tarball" ]; then
        local mirror base=/tmp/rc-root-base.$$
        mirror=$(awk '/^URIs:/ {print $2; exit} /^deb / {print $2; exit}' \
            /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null)
        echo "Making a minimal Debian root ($suite) with debootstrap (once a machine, a few minutes)" >&2
        rm -rf "$base"
        debootstrap --variant=minbase "$suite" "$base" "${mirror:-http://deb.debian.org/debian}" \
            >"$base.log" 2>&1 || { tail -20 "$base.log" >&2; return 1; }
        rm -f "$base.log"
        rc_root_sources "$suite" "$base/etc/apt"
        tar -C "$base" -cf "$tarball.$$" . && mv "$tarball.$$" "$tarball"
        rm -rf "$base"
    fi
    echo "$tarball"
}

rc_root_open() {
    local suite=$1 cache=${2:-} tarball root m
    tarball=$(rc_root_tarball "$suite") || return 1
    root=$(mktemp -d "/tmp/rc-root-$suite.XXXXXX")
    tar -C "$root" -xf "$tarball"
    cp /etc/resolv.conf "$root/etc/" 2>/dev/null || true
    for m in proc sys dev dev/pts; do mount --bind "/$m" "$root/$m"; done
    if [ -n "$cache" ]; then
        mkdir -p "$cache/partial"
        mount --bind "$cache" "$root/var/cache/apt/archives"
    fi
    echo "$root"
}

rc_root_unmount() {
    local root=$1 m
    for m in var/cache/apt/archives dev/pts dev sys proc; do
        if mountpoint -q "$root/$m" 2>/dev/null; then umount "$root/$m"; fi
    done
}

rc_root_close() {
    local root=$1
    [ -n "$root" ] && [ -d "$root" ] || return 0
    rc_root_unmount "$root"
    rm -rf --one-file-system "$root"
}

rc_in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive /bin/bash -c "$*"
}
