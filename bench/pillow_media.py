#!/usr/bin/env python3
"""Decoding and fitting every frame of an animated GIF: media_bench beside Pillow.

Runs media_bench's DecodeFit benchmarks (decode every frame, RGBA, premultiply, Lanczos3 to the
fitted size) and times the same work with Pillow (decode every frame, convert to RGBA, resize
with LANCZOS to the same size), for the move-row box and the preview box. Prints both medians
and their ratio.

    python3 bench/pillow_media.py [BENCH_EXE] [--media FILE.gif] [--repetitions N]

BENCH_EXE defaults to build/bench/media_bench; FILE defaults to the largest GIF in
assets/trainer-media. Needs Pillow (Debian: python3-pil).
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

try:
    from PIL import Image
except ImportError:
    sys.exit("Pillow is missing (Debian: apt-get install python3-pil)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BOXES = {"row": (164, 92), "preview": (388, 158)}


def largest_shipped_gif():
    folder = os.path.join(ROOT, "assets", "trainer-media")
    gifs = [os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".gif")]
    return max(gifs, key=os.path.getsize)


def fit_size(size, box):
    """The fitted size of the trainer: never enlarged; the limiting side takes the box's length,
    the other the floor or ceiling of its exact length with the closer aspect (floor on a tie)."""
    (w, h), (bw, bh) = size, box
    if w <= bw and h <= bh:
        return w, h
    aspect = w / h

    def closer(exact, error):
        low, high = math.floor(exact), math.ceil(exact)
        return max(1, high if error(high) < error(low) else low)

    if bw / bh >= aspect:
        return closer(bh * aspect, lambda n: abs(aspect - n / bh)), bh
    return bw, closer(bw / aspect, lambda n: 0 if n == 0 else abs(aspect - bw / n))


def pillow_decode_fit(path, box):
    with Image.open(path) as im:
        size = fit_size(im.size, box)
        frames = []
        for index in range(getattr(im, "n_frames", 1)):
            im.seek(index)
            frames.append(im.convert("RGBA").resize(size, Image.LANCZOS))
    return frames


def pillow_median_ms(path, box, repetitions):
    pillow_decode_fit(path, box)  # warm the file cache
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        pillow_decode_fit(path, box)
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times)


def ours_median_ms(exe, path, repetitions):
    out = subprocess.run(
        [exe, "--media", path, "--benchmark_filter=BM_DecodeFit",
         "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            place = run["run_name"].split("/")[1]
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
            medians[place] = run["real_time"] * scale
    return medians


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe", nargs="?", default=os.path.join(ROOT, "build", "bench", "media_bench"))
    parser.add_argument("--media", default=None)
    parser.add_argument("--repetitions", type=int, default=15)
    args = parser.parse_args()
    path = args.media or largest_shipped_gif()

    with Image.open(path) as im:
        frames, size = getattr(im, "n_frames", 1), im.size
    print(f"media: {os.path.basename(path)}, {frames} frames of {size[0]} x {size[1]}")
    ours = ours_median_ms(args.exe, path, args.repetitions)
    print(f"{'box':<16}{'fitted':>10}{'ours ms':>10}{'Pillow ms':>11}{'ours/Pillow':>13}")
    for place, box in BOXES.items():
        fitted = fit_size(size, box)
        pillow = pillow_median_ms(path, box, args.repetitions)
        print(f"{place + ' ' + str(box[0]) + 'x' + str(box[1]):<16}"
              f"{str(fitted[0]) + 'x' + str(fitted[1]):>10}"
              f"{ours[place]:>10.1f}{pillow:>11.1f}{ours[place] / pillow:>13.2f}")


if __name__ == "__main__":
    main()
