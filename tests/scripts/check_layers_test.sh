#!/usr/bin/env bash
# scripts/check-layers against a small tree: each include that runs up or
# beside its layer is named once, in every kind of source file and in both
# forms of include; what a layer may use passes; build folders are not read.
set -euo pipefail
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# file | its one include | what the report says of it ("-" for nothing)
while IFS='|' read -r file include expected; do
  mkdir -p "$tmp/$(dirname "$file")"
  printf '#pragma once\n%s\n' "$include" >"$tmp/$file"
  echo "$file|$expected" >>"$tmp/.expected"
done <<'CASES'
game/globals.h|#include <cstdint>|-
game/navigation.h|#include "game/globals.h"|-
app/scene_table.h|#include "scenes/spa/spa_view.h"|-
platform/ads/ad.h|#include "platform/engine/engine.h"|-
platform/engine/engine.h|#include "node.h"|-
platform/engine/node.h|#include "game/globals.h"|includes "game/globals.h", above or beside its layer (platform/engine)
platform/engine/core/maths.hpp|#include "app/scene_table.h"|includes "app/scene_table.h", above or beside its layer
platform/engine/inline.inl|#include <game/navigation.h>|includes <game/navigation.h>, above or beside its layer (platform/engine)
platform/gl/device.cpp|#include <GLES2/gl2.h>|-
platform/sdl/window.cpp|#include <SDL.h>|-
game/sound.cpp|#include <SDL_mixer.h>|includes <SDL_mixer.h>, which only platform/sdl
game/table.cpp|#include "app/scene_table.h"|includes "app/scene_table.h", above or beside its layer (game)
scenes/activity/activity_layer.h|#include "game/navigation.h"|-
scenes/spa/spa_view.h|#include "scenes/activity/activity_layer.h"|-
scenes/spa/spa_touch.cpp|#include "spa_view.h"|-
scenes/spa/spa_ads.cpp|#include "platform/ads/ad.h"|-
scenes/spa/spa_next.cpp|#include "scenes/makeup/makeup_scene.h"|includes "scenes/makeup/makeup_scene.h", above or beside its layer (scenes/spa) (scenes open one another through game/navigation.h)
scenes/makeup/makeup_scene.h|#include "../spa/spa_view.h"|includes "../spa/spa_view.h", above or beside its layer (scenes/makeup)
scenes/title/draw.cpp|#include <GLES2/gl2.h>|includes <GLES2/gl2.h>, which only platform/gl, platform/sdl
scenes/loading/egl.cc|#include <EGL/egl.h>|includes <EGL/egl.h>, which only platform/gl
scenes/dressup/jni.c|#include <jni.h>|includes <jni.h>, which only platform/ads, tests
hosts/web/main.cpp|#include <emscripten.h>|-
hosts/headless/page.cpp|#include <emscripten/html5.h>|includes <emscripten/html5.h>, which only platform/web, hosts/web
hosts/session.cpp|#include "app/scene_table.h"|-
tests/gl/egl.h|#include <EGL/egl.h>|-
tests/spa/fixture.h|#include "scenes/spa/spa_view.h"|-
build/app/old.cpp|#include <emscripten.h>|-
build-asan/platform/engine/old.h|#include "game/globals.h"|-
node_modules/pkg/x.h|#include <SDL.h>|-
CASES

set +e
report=$("$script" --root "$tmp")
code=$?
set -e
[ "$code" = 1 ] || fail "exit $code, not 1, on a tree with upward includes: $report"
flagged=0
while IFS='|' read -r file expected; do
  lines=$(grep -c "^$file: " <<<"$report" || true)
  if [ "$expected" = - ]; then
    [ "$lines" = 0 ] || fail "$file is reported: $(grep "^$file: " <<<"$report")"
  else
    [ "$lines" = 1 ] || fail "$file: $lines lines, not 1, in: $report"
    grep -qF -- "$file: $expected" <<<"$report" || fail "$file: '$expected' not in: $report"
    flagged=$((flagged + 1))
  fi
done <"$tmp/.expected"
tail -n1 <<<"$report" | grep -qx "layers: $flagged upward include(s)" || fail "last line: $(tail -n1 <<<"$report")"

# Without them the tree passes.
while IFS='|' read -r file expected; do
  [ "$expected" = - ] || rm "$tmp/$file"
done <"$tmp/.expected"
"$script" --root "$tmp" >/dev/null || fail "a clean tree fails: $("$script" --root "$tmp")"

# The build's table: each scene's row names no other scene, and no row names a
# folder inside another it names (each is one link in a library's include root).
while read -r layer folders; do
  for f in $folders; do
    for g in $folders; do
      [ "$f" = "$g" ] || [[ "$f" != "$g"/* ]] || fail "$layer: $f inside $g"
    done
    if [[ $layer == scenes/* && $f == scenes/* && $f != "$layer" && $f != scenes/activity ]]; then
      fail "$layer may include $f"
    fi
  done
done < <("$script" --cmake)
"$script" --cmake | grep -q '^app .*scenes' || fail "app cannot see the scenes: $("$script" --cmake)"

set +e
err=$("$script" --tree 2>&1 >/dev/null)
[ $? = 2 ] || fail "an unknown argument does not exit 2"
set -e
grep -q "unknown arguments --tree" <<<"$err" || fail "unknown argument: $err"
echo ok
