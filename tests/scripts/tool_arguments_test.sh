#!/usr/bin/env bash
# The project's tools refuse what they do not take in one plain line that names
# it and gives what they take, and exit 1, before they build anything.
set -euo pipefail
root=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

# tool and arguments | words the line holds
while IFS='|' read -r command words; do
  read -r -a argv <<<"$command"
  set +e
  err=$("$root/${argv[0]}" "${argv[@]:1}" 2>&1 >/dev/null)
  code=$?
  set -e
  [ "$code" = 1 ] || fail "$command: exit $code, not 1 ($err)"
  [ "$(wc -l <<<"$err")" = 1 ] || fail "$command: more than one line: $err"
  grep -qF -- "${words# }" <<<"$err" || fail "$command: '${words# }' not in: $err"
done <<'CASES'
fuzz/run --fast | unknown option '--fast' (options: --seconds N
fuzz/run fuzz_pictures | unknown target 'fuzz_pictures' (targets: fuzz_plist
fuzz/run --seconds ten | --seconds wants a whole number, got 'ten'
fuzz/run --jobs | --jobs needs a value
scripts/web --release | unknown argument '--release' (the one option is --debug)
scripts/gallery --all | unknown option '--all'
scripts/gallery a b | one folder at most
CASES
echo ok
