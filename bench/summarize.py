#!/usr/bin/env python3
"""Merges the benchmark runs into one JSON file and prints the figures as
ratios against their limits and peers, with the goals.

summarize.py OUT.json JOURNEY_STATS.txt ONE_LINE_WALL.txt RUN.json...
Repeated benchmarks count by their median.
"""
import json
import os
import re
import sys

SCENES = ["LoadingScreen", "HelloWorldScene", "spa_view", "MakeUpScene", "dressup_view"]


def load(path):
    """A run's JSON; a run that died part way (its file cut short or missing)
    counts as empty, and the summary says so."""
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        print(f"note: {path} could not be read ({e.__class__.__name__}); its figures are missing")
        return {"benchmarks": []}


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


ENGINE_NS_PER_SPRITE = 30
ENGINE_NS_PER_PARTICLE = 25
WINDOW_OVER_LIMIT = 1.05
WINDOW_PEAK_MIB = 160
LIMIT_WAYS = ("rewritten", "two_in_turn", "orphaned", "instanced")
JOURNEY_FRAME_MS = 0.5
CREATION_FRAME_MS = 2.0
COLD_OVER_DECODE = 1.1
WARMUP_DONE_S = 10.1


def verdict(ok, figure=None):
    if ok:
        return "ok"
    return "MISSED" if figure is None else f"MISSED at {figure:.3g}"


def frame_ms(r):
    """A window run's frame time: the median frame where the run measured one
    (bursts of other work on the machine move it less than the mean)."""
    return r["median_frame_ms"] if "median_frame_ms" in r else ms(r)


def repetitions(runs, prefix, figure=frame_ms):
    """Each repetition's figure (ms) of the first benchmark named with the
    prefix, by repetition index; errored runs are left out."""
    out = {}
    name = None
    for r in runs:
        if r.get("run_type") == "aggregate" or r.get("error_occurred"):
            continue
        run = r.get("run_name", r["name"])
        if not run.startswith(prefix) or (name and run != name):
            continue
        name = run
        out[r.get("repetition_index", len(out))] = figure(r)
    return out


def repetitions_of(runs, name, figure):
    """Each repetition's figure of the benchmark with exactly this name."""
    return {r.get("repetition_index", i): figure(r) for i, r in enumerate(runs)
            if r.get("run_type") != "aggregate" and not r.get("error_occurred")
            and r.get("run_name", r["name"]) == name}


def cpu_ms(r):
    return r.get("process_cpu_ms", 0.0)


def median(values):
    v = sorted(values)
    n = len(v)
    return (v[n // 2] + v[(n - 1) // 2]) / 2 if n else None


def paired_ratio(a, b):
    """Median of a over median of b, with the spread of the ratios of the
    repetitions that ran in the same turn (same index)."""
    pairs = [a[i] / b[i] for i in a if i in b]
    if not pairs:
        return None
    return median(list(a.values())) / median(list(b.values())), min(pairs), max(pairs)


def window_goals(runs, say):
    """The window figures: the sprite stress scene against its peers, and each
    scene's heaviest frame through the GL renderer against SDL's renderer."""
    say("1w. Sprite stress scene in the window (768 x 1024), engine through the GL renderer;")
    say("    median frame of each turn, ratios of the medians with the spread of the turns")
    peers = {"raw SDL2": "BM_StressSdlRaw/{n}/", "SFML": "BM_StressSfml/{n}/",
             "SFML batched": "BM_StressSfmlBatched/{n}/"}
    shown = False
    for n in (10000, 50000):
        gl = repetitions(runs, f"BM_StressEngine/gl/{n}/")
        sdl = repetitions(runs, f"BM_StressEngine/sdl/{n}/")
        times = {label: repetitions(runs, pattern.format(n=n)) for label, pattern in peers.items()}
        times = {label: t for label, t in times.items() if t}
        if not gl:
            continue
        shown = True
        best = min(times, key=lambda label: median(list(times[label].values()))) if times else None
        figures = ", ".join(f"{label} {median(list(t.values())):.2f}" for label, t in times.items())
        engine_sdl = f", engine through SDL's renderer {median(list(sdl.values())):.2f}" if sdl else ""
        say(f"   {n} sprites: engine {median(list(gl.values())):.2f} ms/frame{engine_sdl}; {figures or 'no peer ran'}")
        ratio = paired_ratio(gl, times[best]) if best else None
        if not best:
            say("   engine / best peer: MISSED (no peer run)")
        elif ratio:
            r, lo, hi = ratio
            say(f"   engine / best peer ({best}) = {r:.3f} (turns {lo:.3f}-{hi:.3f}; "
                f"goal <= 0.9: {verdict(r <= 0.9)}{'' if r <= 0.9 else f' by {r - 0.9:.3f}'})")
        # The floor is the fastest of the ways the limit sends its quads.
        limits = {way: repetitions(runs, f"BM_StressGlLimit/{way}/{n}/") for way in LIMIT_WAYS}
        limits = {way: t for way, t in limits.items() if t}
        if limits:
            say("   one-draw-call limit by upload: " + ", ".join(
                f"{way} {median(list(t.values())):.2f}" for way, t in limits.items()))
        way = min(limits, key=lambda w: median(list(limits[w].values()))) if limits else None
        floor = paired_ratio(gl, limits[way]) if way else None
        fill = repetitions(runs, f"BM_StressGlLimit/{way}/{n}/", lambda r: r.get("fill_ms", 0)) if way else {}
        if fill and median(list(fill.values())) > 0:
            say(f"   the fastest ({way}) computes each frame's quads while the rasteriser draws the last: "
                f"{median(list(fill.values())):.2f} ms of its frame")
        if floor:
            r, lo, hi = floor
            say(f"   engine / one-draw-call limit ({way}, {median(list(limits[way].values())):.2f} ms) = {r:.3f} "
                f"(turns {lo:.3f}-{hi:.3f}; goal <= {WINDOW_OVER_LIMIT}: {verdict(r <= WINDOW_OVER_LIMIT)}"
                f"{'' if r <= WINDOW_OVER_LIMIT else f' by {r - WINDOW_OVER_LIMIT:.3f}'})")
        else:
            say(f"   engine / one-draw-call limit: MISSED (no limit run)")
        if not best:
            continue
        pattern = peers[best].format(n=n)
        cpu = paired_ratio(repetitions(runs, f"BM_StressEngine/gl/{n}/", cpu_ms), repetitions(runs, pattern, cpu_ms))
        if cpu and cpu[0] > 0:
            say(f"   process CPU per frame (rasteriser threads included), engine / {best} = {cpu[0]:.3f} "
                f"(turns {cpu[1]:.3f}-{cpu[2]:.3f})")
    if not shown:
        say("   skipped (no display, or a window run failed)")

    say("")
    say("4w. Each scene's heaviest frame held still in the window: GL renderer against SDL's renderer;")
    say("    median frame of each turn, ratios of the medians with the spread of the turns")
    shown = False
    floors = {}
    for scene in SCENES:
        gl = repetitions(runs, f"BM_WindowScene/{scene}/gl/")
        sdl = repetitions(runs, f"BM_WindowScene/{scene}/sdl/")
        ratio = paired_ratio(gl, sdl) if gl and sdl else None
        if not ratio:
            continue
        if not shown:
            say(f"   {'scene':16} {'GL ms':>7} {'SDL ms':>7} {'GL/SDL':>7} {'turns':>13}  {'goal <= 0.7':14} "
                f"{'GL fps':>6}  goal 60 fps")
            shown = True
        r, lo, hi = ratio
        gl_ms = median(list(gl.values()))
        floors[scene] = (find(by_name(runs), f"BM_WindowScene/{scene}/gl/"),
                         find(by_name(runs), f"BM_WindowScene/{scene}/sdl/"))
        goal = verdict(r <= 0.7) + ("" if r <= 0.7 else f" by {r - 0.7:.3f}")
        cpu = paired_ratio(repetitions(runs, f"BM_WindowScene/{scene}/gl/", cpu_ms),
                           repetitions(runs, f"BM_WindowScene/{scene}/sdl/", cpu_ms))
        cpu_text = f"  process CPU GL/SDL {cpu[0]:.3f}" if cpu and cpu[0] > 0 else ""
        say(f"   {scene:16} {gl_ms:7.2f} {median(list(sdl.values())):7.2f} {r:7.3f} "
            f"{lo:6.3f}-{hi:6.3f}  {goal:14} {1000 / gl_ms:6.0f}  {verdict(gl_ms <= 1000 / 60)}{cpu_text}")
    if not shown:
        say("   skipped (no display, or a window run failed)")
    else:
        # What drawing costs above the floor (clear, present, read back) that
        # every renderer pays alike.
        parts = []
        for scene, (g, d) in floors.items():
            if not (g and d and "empty_frame_ms" in g and "empty_frame_ms" in d):
                continue
            gd, dd = frame_ms(g) - g["empty_frame_ms"], frame_ms(d) - d["empty_frame_ms"]
            parts.append(f"{scene} {gd:.2f}/{dd:.2f} ms = {gd / dd:.2f}" if dd > 0 else f"{scene} -")
            floor = f"{g['empty_frame_ms']:.2f}/{d['empty_frame_ms']:.2f}"
            parts[-1] += f" (floor {floor}, draw calls {g['draw_calls']:.0f}/{d['draw_calls']:.0f})"
        if parts:
            say("   drawing above an empty frame, GL/SDL: " + "; ".join(parts[:1]))
            for p in parts[1:]:
                say("      " + p)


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

    failed = os.environ.get("GLIMMER_BENCH_FAILED", "").split()
    if failed:
        say("window runs that failed (name:exit code): " + ", ".join(failed))
    window_goals(merged["benchmarks"], say)
    say("")
    say("1b. Engine work per sprite on the stress scene, without a device (the scene's own pose schedule left out);")
    say("    the median of interleaved repetitions")
    loads = [r.get("context", {}).get("load_avg") for r in runs if r.get("context", {}).get("load_avg")]
    if loads:
        say("    load average while the runs started: " + "; ".join(" ".join(f"{x:.1f}" for x in l) for l in loads))
    per_sprite = lambda r: r["engine_ns_per_sprite"]
    for count in (1000, 10000, 50000):
        reps = repetitions_of(merged["benchmarks"], f"BM_StressEngineCpu/{count}", per_sprite)
        cpu = find(b, f"BM_StressEngineCpu/{count}")
        if not reps or not cpu:
            continue
        per = median(list(reps.values()))
        goal = f" (goal <= {ENGINE_NS_PER_SPRITE:.0f}: {verdict(per <= ENGINE_NS_PER_SPRITE, per)})" \
            if count >= 10000 else ""
        say(f"   {count:6d} sprites: {per:6.1f} ns/sprite (turns {min(reps.values()):.1f}-{max(reps.values()):.1f}){goal}; "
            f"frame {ms(cpu):.3f} ms (update {cpu['update_ms']:.3f}, draw list {cpu['build_ms']:.3f}, "
            f"of which game {cpu['game_ms']:.3f})")
    for count in (10000, 50000):
        reps = repetitions_of(merged["benchmarks"], f"BM_StressEngineCpuStill/{count}", per_sprite)
        if reps:
            say(f"   {count:6d} sprites held still: {median(list(reps.values())):.1f} ns/sprite")
    per_particle = lambda r: r["engine_ns_per_particle"]
    for count in (4000, 20000):
        reps = repetitions_of(merged["benchmarks"], f"BM_ParticlesEngineCpu/{count}", per_particle)
        if not reps:
            continue
        per = median(list(reps.values()))
        say(f"   {count:6d} particles: {per:6.1f} ns per live particle (turns {min(reps.values()):.1f}-"
            f"{max(reps.values()):.1f}; goal <= {ENGINE_NS_PER_PARTICLE}: "
            f"{verdict(per <= ENGINE_NS_PER_PARTICLE, per)})")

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
    w = find(b, "BM_WindowJourneyMemory")
    if w and not w.get("error_occurred"):
        peak = w["peak_rss_MiB"]
        say(f"   whole journey in the window (GL renderer, {w.get('label', '')}): peak rss {peak:.1f} MiB "
            f"(goal <= {WINDOW_PEAK_MIB}: {verdict(peak <= WINDOW_PEAK_MIB, peak)}); the window alone before the game "
            f"{w['window_rss_MiB']:.1f}, pictures on the device {w['device_textures_MiB']:.1f} "
            f"in {w['atlas_pages']:.0f} atlas pages and their own textures"
            + (f", pictures held on the CPU (packed, or decoded and waiting) {w['cpu_pictures_MiB']:.1f}"
               if "cpu_pictures_MiB" in w else ""))
    else:
        say(f"   whole journey in the window: MISSED (no run)")
    browser = os.path.join(os.path.dirname(out_path), "bench-web-memory.json")
    try:
        with open(browser) as f:
            web = json.load(f)
        say(f"   whole journey in the browser (JS heap + module memory, from scripts/bench-web): "
            f"{web['peakMiB']:.1f} MiB")
    except (OSError, ValueError, KeyError):
        say("   whole journey in the browser: not measured yet (scripts/bench-web writes it)")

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
    # A window run that failed (or skipped with an error) is a failed benchmark.
    errored = sorted({r.get("run_name", r["name"]) for r in merged["benchmarks"] if r.get("error_occurred")
                      and not r.get("error_message", "").startswith("no instancing")})
    if errored:
        say("")
        say("runs that reported an error: " + "; ".join(
            f"{name} ({next(r.get('error_message', '') for r in merged['benchmarks'] if r.get('run_name', r['name']) == name)})"
            for name in errored))
    print("\n".join(lines))
    return 1 if failed or errored else 0


if __name__ == "__main__":
    sys.exit(main())
