#!/usr/bin/env python3
"""The benchmark summary's window verdicts on small runs of its own: the
engine set against the fastest way the one-draw-call floor sends its quads,
turn by turn, and the window's peak memory beside the headless and browser
figures, with MISSED where a goal is missed.

bench_summary_test.py SUMMARIZE.py
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SUMMARIZE = sys.argv.pop(1) if len(sys.argv) > 1 else None


def frame(name, rep, ms, **counters):
    return dict(name=name, run_name=name, run_type="iteration", repetition_index=rep, real_time=ms,
                time_unit="ms", median_frame_ms=ms, **counters)


def stress(engine, limits, n=50000):
    """Turns of the engine and of each way of the floor: lists of frame ms."""
    runs = [frame(f"BM_StressEngine/gl/{n}/min_time:3.000/real_time", i, ms) for i, ms in enumerate(engine)]
    for way, times in limits.items():
        runs += [frame(f"BM_StressGlLimit/{way}/{n}/min_time:3.000/real_time", i, ms, fill_ms=1.5)
                 for i, ms in enumerate(times)]
    return runs


class Summary(unittest.TestCase):
    def summarize(self, runs, browser_mib=None, headless_mib=120.0):
        with tempfile.TemporaryDirectory() as d:
            paths = []
            for i, part in enumerate(runs):
                paths.append(os.path.join(d, f"run{i}.json"))
                with open(paths[-1], "w") as f:
                    json.dump({"context": {}, "benchmarks": part}, f)
            stats = os.path.join(d, "stats.txt")
            with open(stats, "w") as f:
                f.write(f"stats: frames 10, peak rss {headless_mib} MiB\n")
            one_line = os.path.join(d, "one-line.txt")
            with open(one_line, "w") as f:
                f.write("one-line script 0.0500 s\n")
            if browser_mib is not None:
                with open(os.path.join(d, "bench-web-memory.json"), "w") as f:
                    json.dump({"peakMiB": browser_mib}, f)
            done = subprocess.run([sys.executable, SUMMARIZE, os.path.join(d, "out.json"), stats, one_line] + paths,
                                  capture_output=True, text=True)
            return done.stdout

    def line(self, text, words):
        found = [l for l in text.splitlines() if words in l]
        self.assertTrue(found, f"no line with {words!r} in:\n{text}")
        return found[0]

    def test_the_floor_is_the_fastest_way_and_the_ratio_pairs_the_turns(self):
        cases = [
            # engine turns, floor turns by way, the way taken, the verdict's start
            ([50, 52, 51], {"rewritten": [60, 61, 59], "orphaned": [49, 50, 50]}, "orphaned", "ok"),
            ([60, 62, 61], {"two_in_turn": [50, 51, 49], "instanced": [55, 54, 56]}, "two_in_turn", "MISSED by"),
        ]
        for engine, limits, way, verdict in cases:
            with self.subTest(way=way):
                text = self.summarize([stress(engine, limits)])
                ratio = self.line(text, "engine / one-draw-call limit")
                self.assertIn(f"({way},", ratio)
                self.assertIn(f"goal <= 1.05: {verdict}", ratio)
                self.assertIn(f"the fastest ({way})", text)

    def test_a_missing_floor_or_peer_is_missed_not_skipped(self):
        text = self.summarize([stress([50, 51], {})])
        self.assertIn("MISSED (no limit run)", self.line(text, "engine / one-draw-call limit"))
        self.assertIn("MISSED (no peer run)", self.line(text, "engine / best peer"))

    def test_window_memory_stands_beside_the_headless_and_browser_figures(self):
        memory = {"name": "BM_WindowJourneyMemory/iterations:1", "run_type": "iteration", "real_time": 1,
                  "time_unit": "ms", "label": "GLES2 llvmpipe", "window_rss_MiB": 89.0, "device_textures_MiB": 34.5,
                  "atlas_pages": 3, "cpu_pictures_MiB": 34.4}
        for peak, verdict in ((206.0, "MISSED at 206"), (150.0, "ok")):
            with self.subTest(peak=peak):
                text = self.summarize([[dict(memory, peak_rss_MiB=peak)]], browser_mib=80.5, headless_mib=114.5)
                window = self.line(text, "whole journey in the window")
                self.assertIn(f"goal <= 160: {verdict}", window)
                self.assertIn("held on the CPU (packed, or decoded and waiting) 34.4", window)
                self.assertIn("114.5 MiB", self.line(text, "whole journey in its own process"))
                self.assertIn("80.5 MiB", self.line(text, "whole journey in the browser"))


if __name__ == "__main__":
    unittest.main()
