#!/usr/bin/env python3
"""Builds the packaged assets into one flat folder.

Reads every manifest in --manifests, draws the pictures (finished art where
assetgen.art has a drawing for the name, a placeholder otherwise), synthesises
the sounds, checks and copies the particle lists (drawing the textures they
name), copies the font and writes "manifest.txt", a listing of everything made.
An asset whose recipe has not changed since the last run is kept as it is.
"""

from __future__ import annotations

import argparse
import hashlib
import json
import os
import shutil
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from assetgen import art, manifest, particles, pictures, sounds, textures  # noqa: E402

FONT_NAME = "fonts/arial.ttf"
LISTING_NAME = "manifest.txt"


def _tool_fingerprint() -> str:
    """Hash of the generator's own code and tools: a change redoes everything."""
    digest = hashlib.sha256()
    for path in sorted((Path(__file__).resolve().parent).rglob("*.py")):
        digest.update(path.name.encode())
        digest.update(path.read_bytes())
    digest.update(sounds.tools_version().encode())
    digest.update(pictures.cairo.cairo_version_string().encode())
    return digest.hexdigest()


def _write_atomically(path: Path, data: bytes) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    temporary = path.with_name(path.name + ".part")
    temporary.write_bytes(data)
    os.replace(temporary, path)


# Jobs run in worker processes: (kind, name, parameters) -> info for the listing.
def _run_job(job: tuple, out_dir: str, tmp_root: str) -> dict:
    kind, name, params = job
    target = Path(out_dir) / name
    if kind == "picture":
        finished = art.render(name, params[0], params[1])
        _write_atomically(target, finished if finished is not None
                          else pictures.render_placeholder(name, *params))
        return {"size": f"{params[0]}x{params[1]}"}
    if kind == "texture":
        _write_atomically(target, textures.render_texture(name))
        return {"size": "{}x{}".format(*textures.texture_size(name))}
    if kind == "sound":
        with tempfile.TemporaryDirectory(dir=tmp_root) as tmp:
            part = Path(tmp) / "out.mp3"
            seconds = sounds.render_sound(*params, Path(tmp), part, name)
            target.parent.mkdir(parents=True, exist_ok=True)
            os.replace(part, target)
        return {"size": f"{seconds:.3f} s"}
    if kind == "copy":
        _write_atomically(target, Path(params[0]).read_bytes())
        return {"size": "-"}
    raise ValueError(kind)


def plan_jobs(entries: dict, particle_dir: Path, font: Path) -> list[tuple]:
    """Every output file as a job, the longest first."""
    jobs = []
    used_textures = {}
    for name, entry in sorted(entries.items()):
        if isinstance(entry, manifest.Picture):
            jobs.append(("picture", name, (entry.width, entry.height, entry.colour)))
        elif isinstance(entry, manifest.Sound):
            jobs.append(("sound", name, (entry.preset, entry.seconds)))
        else:
            source = particle_dir / name
            texture = particles.check_emitter(source)
            used_textures.setdefault(texture, name)
            # The file itself: its bytes are the recipe.
            jobs.append(("copy", name, (str(source), hashlib.sha256(source.read_bytes()).hexdigest())))
    for texture, user in sorted(used_textures.items()):
        if texture in entries:
            raise manifest.ManifestError(f"{entries[texture].where}: '{texture}' is the particle "
                                         f"texture of '{user}' and cannot be listed as well")
        jobs.append(("texture", texture, ()))
    if not font.is_file():
        raise FileNotFoundError(f"font {font} not found; install fonts-liberation")
    jobs.append(("copy", FONT_NAME, (str(font), hashlib.sha256(font.read_bytes()).hexdigest())))
    jobs.sort(key=lambda job: (job[0] != "sound", job[2][0] != "tune" if job[0] == "sound" else 0))
    return jobs


def _recipe(job: tuple, fingerprint: str) -> str:
    return hashlib.sha256(json.dumps([fingerprint, list(job)]).encode()).hexdigest()


def _load_state(path: Path) -> dict:
    try:
        return json.loads(path.read_text())
    except (OSError, ValueError):
        return {}


def _remove_stale(out_dir: Path, keep: set[str]) -> None:
    for path in sorted(out_dir.rglob("*"), reverse=True):
        relative = path.relative_to(out_dir).as_posix()
        if path.is_file() and relative not in keep:
            path.unlink()
        elif path.is_dir() and not any(path.iterdir()):
            path.rmdir()


def _kind_label(kind: str, name: str) -> str:
    if kind == "copy":
        return "font" if name == FONT_NAME else "particles"
    return kind


def write_listing(out_dir: Path, jobs: list[tuple], infos: dict) -> None:
    lines = ["# Every packaged asset: kind | name | size (pixels or seconds) | bytes",
             "# Generated by the asset pipeline from assets/manifest/*.txt."]
    for kind, name, _ in sorted(jobs, key=lambda job: job[1]):
        size = (out_dir / name).stat().st_size
        lines.append(f"{_kind_label(kind, name)} | {name} | {infos[name]['size']} | {size}")
    # Always rewritten: the build tool tracks this file's time.
    (out_dir / LISTING_NAME).write_text("\n".join(lines) + "\n")


def build(manifest_dir: Path, particle_dir: Path, font: Path, out_dir: Path, state_file: Path,
          workers: int) -> tuple[int, int]:
    """Builds everything; gives (assets made, assets kept)."""
    pictures.check_font()
    sounds.check_tools()
    entries = manifest.load_folder(manifest_dir)
    jobs = plan_jobs(entries, particle_dir, font)
    fingerprint = _tool_fingerprint()
    state = _load_state(state_file)
    out_dir.mkdir(parents=True, exist_ok=True)
    infos, todo = {}, []
    for job in jobs:
        name = job[1]
        recipe = _recipe(job, fingerprint)
        known = state.get(name)
        if known and known.get("recipe") == recipe and (out_dir / name).is_file():
            infos[name] = known["info"]
        else:
            todo.append((job, recipe))
    tmp_root = state_file.parent / "tmp"
    tmp_root.mkdir(parents=True, exist_ok=True)
    if todo:
        with ProcessPoolExecutor(max_workers=max(1, min(workers, len(todo)))) as pool:
            futures = [(job, recipe, pool.submit(_run_job, job, str(out_dir), str(tmp_root)))
                       for job, recipe in todo]
            for job, recipe, future in futures:
                infos[job[1]] = future.result()
                state[job[1]] = {"recipe": recipe, "info": infos[job[1]]}
    shutil.rmtree(tmp_root, ignore_errors=True)
    names = {job[1] for job in jobs}
    _remove_stale(out_dir, names | {LISTING_NAME})
    state = {name: value for name, value in state.items() if name in names}
    _write_atomically(state_file, json.dumps(state, indent=1, sort_keys=True).encode())
    write_listing(out_dir, jobs, infos)
    return len(todo), len(jobs) - len(todo)


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifests", type=Path, required=True)
    parser.add_argument("--particles", type=Path, required=True)
    parser.add_argument("--font", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--state", type=Path, required=True, help="recipe cache (outside --out)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args(argv)
    started = time.monotonic()
    try:
        made, kept = build(args.manifests, args.particles, args.font, args.out, args.state, args.jobs)
    except (manifest.ManifestError, particles.ParticleError) as error:
        print(f"asset manifest error: {error}", file=sys.stderr)
        return 1
    except (sounds.SoundError, RuntimeError, FileNotFoundError) as error:
        print(f"asset pipeline failed: {error}", file=sys.stderr)
        return 1
    print(f"assets: {made} made, {kept} unchanged, {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
