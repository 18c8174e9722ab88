#!/bin/sh
# Fails when two units of the tree depend on each other, directly or through other units. A unit
# is a header X.h with its X.cpp beside it (or either alone); a unit depends on the units whose
# headers its header or its source includes. Each circle is told as the chain of includes that
# closes it.
#   units-without-circles.sh SOURCE-DIR
set -eu
root=$1
cd "$root"
# Every header and source, build folders left out; then what each includes in quotes.
find . \( -path ./.git -o -path './build*' \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -print |
    sed 's|^\./||' | LC_ALL=C sort |
    while read -r file; do
        echo "file $file"
        sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*|include \1|p' "$file"
    done |
    awk '
    function unitOf(path) { sub(/\.(h|cpp)$/, "", path); return path }
    function dirOf(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "." }
    function baseOf(path) { sub(/^.*\//, "", path); return path }
    $1 == "file" {
        file = $2
        units[unitOf(file)] = 1
        if (file ~ /\.h$/) {
            named[baseOf(file)] = named[baseOf(file)] " " file
            headers[file] = 1
        }
        next
    }
    $1 == "include" { includes[++count] = file SUBSEP $2 }
    # The header an include names: beside the including file first, else the one header of
    # that name in the tree; none (a generated header) or several is no edge.
    function resolve(from, name,    beside, candidates, n) {
        beside = dirOf(from) == "." ? name : dirOf(from) "/" name
        if (beside in headers) return beside
        n = split(named[baseOf(name)], candidates, " ")
        return n == 1 ? candidates[1] : ""
    }
    END {
        for (i = 1; i <= count; i++) {
            split(includes[i], pair, SUBSEP)
            target = resolve(pair[1], pair[2])
            if (target == "") continue
            from = unitOf(pair[1]); to = unitOf(target)
            if (from == to || (from SUBSEP to) in edge) continue
            edge[from SUBSEP to] = pair[1] " includes " pair[2]
            out[from] = out[from] " " to
        }
        for (u in units) state[u] = 0
        for (u in units) if (state[u] == 0) visit(u, 0)
        exit circles > 0
    }
    # Depth first; a unit met again while still on the path closes a circle.
    function visit(u, depth,    next_, n, i, j, chain) {
        state[u] = 1
        path[depth] = u
        n = split(out[u], next_, " ")
        for (i = 1; i <= n; i++) {
            if (state[next_[i]] == 1) {
                chain = ""
                for (j = depth; j >= 0 && path[j] != next_[i]; j--) {}
                for (; j <= depth; j++)
                    chain = chain "\n  " edge[path[j] SUBSEP (j < depth ? path[j + 1] : next_[i])]
                printf "units in a circle:%s\n", chain
                circles++
            } else if (state[next_[i]] == 0) {
                visit(next_[i], depth + 1)
            }
        }
        state[u] = 2
    }'
