#!/usr/bin/env python3
"""Merges the benchmark runs into one JSON file and prints the figures as
ratios against their limits and peers, with the goals.

summarize.py OUT.json JOURNEY_STATS.txt ONE_LINE_WALL.txt RUN.json...
Repeated benchmarks count by their median.
"""
import json
import re
import sys

SCENES = ["LoadingScreen", "HelloWorldScene", "spa_view", "MakeUpScene", "dressup_view"]


def load(path):
    with open(path) as f:
        return json.load(f)


def by_name(runs):
    out = {b.get("run_name", b["name"]): b for b in runs if b.get("run_type") != "aggregate"}
    for b in runs:
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = b
    return out


def find(bench, prefix):
    for name, b in bench.items():
        if name.startswith(prefix):
            return b
    return None


def ms(b):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * unit


ENGINE_NS_PER_SPRITE = 40
JOURNEY_FRAME_MS = 0.5
CREATION_FRAME_MS = 2.0
COLD_OVER_DECODE = 1.1
WARMUP_DONE_S = 10.1


def verdict(ok, figure=None):
    if ok:
        return "ok"
    return "MISSED" if figure is None else f"MISSED at {figure:.3g}"


def main():
    out_path, stats_path, one_line_path = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = [load(p) for p in sys.argv[4:]]
    stats = open(stats_path).read().strip()
    merged = dict(runs[0])
    merged["benchmarks"] = [b for run in runs for b in run["benchmarks"]]
    merged["journey_stats"] = stats
    with open(out_path, "w") as f:
        json.dump(merged, f, indent=1)
    b = by_name(merged["benchmarks"])
    lines = []
    say = lines.append

    say("1. Sprite stress scene (10,000 sprites, OpenGL window)")
    engine, raw, sfml = find(b, "BM_StressEngine/"), find(b, "BM_StressSdlRaw"), find(b, "BM_StressSfml")
    if engine and raw and sfml and not any(x.get("error_occurred") for x in (engine, raw, sfml)):
        e, r, s = ms(engine), ms(raw), ms(sfml)
        say(f"   engine {e:.2f} ms/frame, raw SDL2 {r:.2f}, SFML {s:.2f}")
        say(f"   engine / raw SDL2 = {e / r:.3f} (goal <= 1.15: {verdict(e / r <= 1.15)}); "
            f"engine / SFML = {e / s:.3f} (goal < 1: {verdict(e < s)})")
    else:
        say("   skipped (no display)")
    say("")
    say("1b. Engine work per sprite on the stress scene, without a device (the scene's own pose schedule left out)")
    for count in (1000, 10000, 50000):
        cpu = find(b, f"BM_StressEngineCpu/{count}")
        if not cpu:
            continue
        per = cpu["engine_ns_per_sprite"]
        goal = f" (goal <= {ENGINE_NS_PER_SPRITE:.0f}: {verdict(per <= ENGINE_NS_PER_SPRITE, per)})" \
            if count >= 10000 else ""
        say(f"   {count:6d} sprites: {per:6.1f} ns/sprite{goal}; frame {ms(cpu):.3f} ms "
            f"(update {cpu['update_ms']:.3f}, draw list {cpu['build_ms']:.3f}, of which game {cpu['game_ms']:.3f})")
    for count in (10000, 50000):
        still = find(b, f"BM_StressEngineCpuStill/{count}")
        if still:
            say(f"   {count:6d} sprites held still: {still['engine_ns_per_sprite']:.1f} ns/sprite")

    say("")
    say("1c. Scene-graph work in bulk (linear in the count)")
    for name, what in (("BM_RemoveChildren/50000", "removing 50,000 children one by one"),
                       ("BM_ActionsEndingTogether/5000", "5,000 actions of a node ending in one frame"),
                       ("BM_OneShotSchedules/4000", "4,000 one-shot schedules made and fired"),
                       ("BM_ReorderOne/10000", "one child of 10,000 reordered, then sorted")):
        g = find(b, name)
        if g:
            say(f"   {what}: {ms(g):.3f} ms")

    say("")
    say("2-4. Per scene: overdraw of the heaviest frame, engine work per frame (journey), creation")
    say(f"   {'scene':16} {'overdraw':>8} {'engine ms':>9} {'cold ms':>8} {'decode ms':>9} {'cold/dec':>8} "
        f"{'warm ms':>8} {'switch cold':>11} {'switch warm':>11}")
    missed = []
    for scene in SCENES:
        f = find(b, f"BM_SceneFrame/{scene}")
        cold, warm = find(b, f"BM_SceneCreate/{scene}/cold"), find(b, f"BM_SceneCreate/{scene}/warm")
        dec = find(b, f"BM_ScenePngDecode/{scene}")
        if not (f and cold and warm and dec):
            continue
        ratio = ms(cold) / ms(dec)
        say(f"   {scene:16} {f['overdraw']:8.2f} {f['engine_ms']:9.3f} {ms(cold):8.2f} {ms(dec):9.2f} "
            f"{ratio:8.2f} {ms(warm):8.3f} {f['cold_switch_ms']:11.2f} {f['warm_switch_ms']:11.3f}")
        checks = [("overdraw <= 4", f["overdraw"] <= 4, f["overdraw"]),
                  (f"engine < {JOURNEY_FRAME_MS} ms in every frame", f["engine_ms"] < JOURNEY_FRAME_MS,
                   f["engine_ms"]),
                  (f"creation frame < {CREATION_FRAME_MS} ms",
                   max(f["cold_switch_ms"], f["warm_switch_ms"]) < CREATION_FRAME_MS,
                   max(f["cold_switch_ms"], f["warm_switch_ms"])),
                  (f"cold/decode <= {COLD_OVER_DECODE}", ratio <= COLD_OVER_DECODE, ratio),
                  ("warm switch < 8 ms", f["warm_switch_ms"] < 8, f["warm_switch_ms"])]
        missed += [f"{scene} {name}: {verdict(ok, figure)}" for name, ok, figure in checks if not ok]
    say(f"   goals: overdraw <= 4, engine < {JOURNEY_FRAME_MS} ms in every journey frame, creation frame < "
        f"{CREATION_FRAME_MS} ms, cold/decode <= {COLD_OVER_DECODE}, warm switch < 8 ms: "
        + ("ok" if not missed else "; ".join(missed)))
    d = find(b, "BM_JourneyDecodes")
    if d:
        again, after = d["decoded_again"], d["main_thread_after_warmup"]
        say(f"   journey decodes {d['decodes']:.0f} pictures, {d['main_thread']:.0f} on the main thread, "
            f"{after:.0f} of them after the warm-up ended, {again:.0f} decoded twice "
            f"(goal 0 and 0: {verdict(again == 0 and after == 0, again + after)})")
    w = find(b, "BM_WarmupDone")
    if w:
        done = w["done_s"]
        shown = "never" if done < 0 else f"{done:.2f} s"
        say(f"   launch warm-up done at {shown} on 2 cores (goal before the loading screen's "
            f"{WARMUP_DONE_S} s end: {verdict(0 <= done < WARMUP_DONE_S, done)})")

    say("")
    say("4b. Window frame rate at each scene's heaviest frame (OpenGL window, 768 x 1024, held still)")
    shown = False
    for scene in SCENES:
        w = find(b, f"BM_WindowScene/{scene}/")
        if not w or w.get("error_occurred"):
            continue
        if not shown:
            renderer = next((x.get("label") for x in merged["benchmarks"]
                             if x["name"].startswith("BM_WindowScene/") and x.get("label")), "")
            if renderer:
                say(f"   renderer: {renderer}")
            say(f"   {'scene':16} {'frame':>6} {'overdraw':>8} {'quads':>6} {'ms/frame':>8} {'fps':>6} "
                f"{'worst ms':>8}  goal 60 fps")
            shown = True
        t = ms(w)
        say(f"   {scene:16} {w['frame']:6.0f} {w['overdraw']:8.2f} {w['quads']:6.0f} {t:8.2f} {1000 / t:6.0f} "
            f"{w['worst_ms']:8.2f}  {verdict(t <= 1000 / 60)}")
    if not shown:
        say("   skipped (no display)")

    say("")
    say("5. Memory (MiB): resident while the scene shows, and the pictures its nodes hold")
    for scene in SCENES:
        m = find(b, f"BM_Memory/{scene}")
        if m:
            say(f"   {scene:16} rss {m['peak_rss_MiB']:7.1f}  scene textures {m['scene_textures_MiB']:6.1f}")
    m = find(b, "BM_Memory/journey")
    if m:
        say(f"   journey          peak rss {m['peak_rss_MiB']:.1f}, all textures uploaded {m['device_textures_MiB']:.1f}")
    match = re.search(r"peak rss ([0-9.]+) MiB", stats)
    if match:
        peak = float(match.group(1))
        say(f"   whole journey in its own process: {peak:.1f} MiB (goal < 200: {verdict(peak < 200)})")

    say("")
    say("6. Headless runner, whole journey")
    say(f"   {stats}")
    one_line = re.search(r"one-line script ([0-9.]+) s", open(one_line_path).read())
    if one_line:
        wall = float(one_line.group(1))
        say(f"   one-line script as a whole process: {wall:.3f} s wall, median of 11 "
            f"(goal < 0.1 s: {verdict(wall < 0.1, wall)})")
    j = find(b, "BM_JourneyHeadless")
    if j:
        say(f"   in process: {ms(j):.0f} ms for {j['frames']:.0f} frames = {j['frames/s']:.0f} frames/s")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
