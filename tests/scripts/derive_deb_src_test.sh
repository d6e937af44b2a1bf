#!/usr/bin/env bash
# scripts/derive-deb-src against small apt trees: the source entries mirror the
# machine's own Debian entries, and there are none where it has none.
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() { APT_SOURCES_ROOT=$1 OS_CODENAME=bookworm "$script"; }

# deb822 entries: a disabled one and another release's are left out.
mkdir -p "$tmp/a/sources.list.d"
cat >"$tmp/a/sources.list.d/debian.sources" <<'SRC'
Types: deb
# a comment
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb
URIs: http://other.example/nodes
Suites: nodistro
Components: main
SRC
out=$(run "$tmp/a")
[ "$(grep -c '^Types: deb-src$' <<<"$out")" = 1 ] || fail "one stanza expected: $out"
grep -qx 'URIs: http://mirror.example/debian' <<<"$out" || fail "mirror kept: $out"
grep -qx 'Suites: bookworm bookworm-updates' <<<"$out" || fail "suites kept: $out"
grep -qx 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' <<<"$out" || fail "key kept: $out"

# One-line entries, with options.
mkdir -p "$tmp/b/sources.list.d"
cat >"$tmp/b/sources.list" <<'SRC'
# deb http://commented.example/debian bookworm main
deb [arch=amd64 signed-by=/k.gpg] http://one.example/debian bookworm-security main
deb-src http://one.example/debian bookworm main
SRC
out=$(run "$tmp/b")
grep -qx 'URIs: http://one.example/debian' <<<"$out" || fail "one-line uri: $out"
grep -qx 'Suites: bookworm-security' <<<"$out" || fail "one-line suite: $out"
grep -qx 'Signed-By: /k.gpg' <<<"$out" || fail "one-line key: $out"
grep -q commented <<<"$out" && fail "comment taken: $out"

# Nothing Debian: nothing printed.
mkdir -p "$tmp/c/sources.list.d"
[ -z "$(run "$tmp/c")" ] || fail "empty tree printed something"
echo ok
