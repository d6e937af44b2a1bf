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

# As apt reads them: CRLF line ends, comments after a value, disabled stanzas
# in any spelling, and a key written inline over lines.
mkdir -p "$tmp/d/sources.list.d"
printf '%s\r\n' \
  'Types: deb' 'URIs: http://crlf.example/debian' 'Suites: bookworm # the release' \
  'Components: main contrib # and no more' 'Signed-By:' ' -----BEGIN PGP PUBLIC KEY BLOCK-----' ' .' \
  ' mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD3K87ZM18gzyQZJD+w' ' -----END PGP PUBLIC KEY BLOCK-----' \
  '' 'Types: deb' 'URIs: http://false.example/debian' 'Suites: bookworm' 'Components: main' 'Enabled: False  ' \
  '' 'Types: deb' 'URIs: http://no.example/debian' 'Suites: bookworm' 'Components: main' 'enabled: no ' \
  >"$tmp/d/sources.list.d/debian.sources"
out=$(run "$tmp/d")
[ "$(grep -c '^Types: deb-src$' <<<"$out")" = 1 ] || fail "disabled stanzas left out: $out"
grep -q $'\r' <<<"$out" && fail "carriage returns copied: $out"
grep -qx 'URIs: http://crlf.example/debian' <<<"$out" || fail "CRLF stanza read: $out"
grep -qx 'Suites: bookworm' <<<"$out" || fail "suite comment stripped: $out"
grep -qx 'Components: main contrib' <<<"$out" || fail "components comment stripped: $out"
key=$(sed -n '/^Signed-By:$/,$p' <<<"$out")
[ "$(wc -l <<<"$key")" = 5 ] || fail "inline key kept whole: $out"
grep -qx ' -----END PGP PUBLIC KEY BLOCK-----' <<<"$key" || fail "inline key's end kept: $out"
printf 'deb http://note.example/debian bookworm main contrib # a note\r\n' >"$tmp/d/sources.list"
out=$(run "$tmp/d")
grep -qx 'URIs: http://note.example/debian' <<<"$out" || fail "one-line CRLF entry: $out"
grep -q '^Components: main contrib$' <<<"$out" || fail "one-line comment stripped: $out"

# Nothing Debian: nothing printed.
mkdir -p "$tmp/c/sources.list.d"
[ -z "$(run "$tmp/c")" ] || fail "empty tree printed something"
echo ok
