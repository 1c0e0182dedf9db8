#!/usr/bin/env python3
"""Decoding and fitting every frame of an animated GIF: media_bench beside Pillow.

Runs media_bench's DecodeFit benchmarks (decode every frame, RGBA, premultiply, Lanczos3 to the
fitted size) and times the same work with Pillow (decode every frame, convert to RGBA, resize
with LANCZOS to the same size), for the move-row box and the preview box. Both are timed in
alternating rounds in one run, so a machine busy with other work slows both alike; it prints
the medians over all rounds and the median of the per-round ratios. Then it compares every
fitted frame of ours with Pillow's (PSNR of the premultiplied RGBA, worst frame and mean), for
that file and, without --media, for every other shipped GIF too.

    /usr/bin/python3 bench/pillow_media.py [BENCH_EXE] [--media FILE.gif] [--rounds N]
                                           [--repetitions N]

BENCH_EXE defaults to build/bench/media_bench; FILE defaults to the largest GIF in
assets/trainer-media. Needs Pillow (Debian: python3-pil; run it with /usr/bin/python3 when
another Python comes first in PATH).
"""
import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    from PIL import Image, ImageChops, ImageStat
except ImportError:
    sys.exit("Pillow is missing (Debian: apt-get install python3-pil; run with /usr/bin/python3)")

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BOXES = {"row": (164, 92), "preview": (388, 158)}


def largest_shipped_gif():
    folder = os.path.join(ROOT, "assets", "trainer-media")
    gifs = [os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".gif")]
    return max(gifs, key=os.path.getsize)


def fit_size(size, box):
    """The fitted size of the trainer, in integers: never enlarged; the limiting side takes the
    box's length, the other the floor or ceiling of its exact length with the smaller aspect
    error (the floor on a tie), at least 1."""
    (w, h), (bw, bh) = size, box
    if w <= bw and h <= bh:
        return w, h
    if bw * h >= w * bh:  # the height limits: |w/h - n/bh| compares as |w*bh - n*h|
        low, rest = divmod(bh * w, h)
        return max(1, low + 1 if 2 * rest > h else low), bh
    # the width limits: |w/h - bw/n| compares as |w*n - bw*h| / n
    low, rest = divmod(bw * h, w)
    if low == 0:
        return bw, 1
    return bw, low + 1 if (w - rest) * low < rest * (low + 1) else low


def pillow_decode_fit(path, box):
    with Image.open(path) as im:
        size = fit_size(im.size, box)
        frames = []
        for index in range(getattr(im, "n_frames", 1)):
            im.seek(index)
            frames.append(im.convert("RGBA").resize(size, Image.LANCZOS))
    return frames


def pillow_times_ms(path, box, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        pillow_decode_fit(path, box)
        times.append((time.perf_counter() - start) * 1000.0)
    return times


def ours_median_ms(exe, path):
    """The median of media_bench's own repetitions, per box."""
    out = subprocess.run(
        [exe, "--media", path, "--benchmark_filter=BM_DecodeFit", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for run in json.loads(out)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            place = run["run_name"].split("/")[1]
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
            medians[place] = run["real_time"] * scale
    return medians


def psnr(ours, theirs):
    """PSNR in dB over the premultiplied RGBA channels; inf for identical pictures."""
    a, b = ours.convert("RGBa"), theirs.convert("RGBa")
    if a.size != b.size:
        return float("-inf")
    squares = sum(ImageStat.Stat(ImageChops.difference(a, b)).sum2)
    mse = squares / (a.size[0] * a.size[1] * 4)
    return float("inf") if mse == 0 else 10 * math.log10(255 * 255 / mse)


def quality(exe, path):
    """Worst and mean PSNR of our fitted frames against Pillow's, per box."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([exe, "--media", path, "--write-frames", folder], check=True,
                       capture_output=True)
        result = {}
        for place, box in BOXES.items():
            theirs = pillow_decode_fit(path, box)
            values = []
            for index, frame in enumerate(theirs):
                with Image.open(os.path.join(folder, f"{place}-{index:03d}.png")) as ours:
                    values.append(psnr(ours, frame))
            result[place] = (min(values), statistics.mean(values), len(values))
        return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe", nargs="?", default=os.path.join(ROOT, "build", "bench", "media_bench"))
    parser.add_argument("--media", default=None)
    parser.add_argument("--rounds", type=int, default=5, help="alternating rounds (default 5)")
    parser.add_argument("--repetitions", type=int, default=15, help="Pillow timings per round")
    args = parser.parse_args()
    path = args.media or largest_shipped_gif()

    with Image.open(path) as im:
        frames, size = getattr(im, "n_frames", 1), im.size
    print(f"media: {os.path.basename(path)}, {frames} frames of {size[0]} x {size[1]}")
    pillow_decode_fit(path, BOXES["row"])  # warm the file cache
    ours = {place: [] for place in BOXES}
    pillow = {place: [] for place in BOXES}
    ratios = {place: [] for place in BOXES}
    for _ in range(args.rounds):
        round_ours = ours_median_ms(args.exe, path)
        for place, box in BOXES.items():
            round_pillow = statistics.median(pillow_times_ms(path, box, args.repetitions))
            ours[place].append(round_ours[place])
            pillow[place].append(round_pillow)
            ratios[place].append(round_ours[place] / round_pillow)

    scores = quality(args.exe, path)
    others = [] if args.media else sorted(
        os.path.join(ROOT, "assets", "trainer-media", n)
        for n in os.listdir(os.path.join(ROOT, "assets", "trainer-media"))
        if n.endswith(".gif") and os.path.join(ROOT, "assets", "trainer-media", n) != path)
    print(f"{args.rounds} rounds, each: media_bench's median of its repetitions, Pillow's of "
          f"{args.repetitions}; medians over the rounds")
    print(f"{'box':<16}{'fitted':>10}{'ours ms':>10}{'Pillow ms':>11}{'ours/Pillow':>13}"
          f"{'PSNR min':>11}{'mean dB':>9}")
    for place, box in BOXES.items():
        fitted = fit_size(size, box)
        worst, mean, _ = scores[place]
        print(f"{place + ' ' + str(box[0]) + 'x' + str(box[1]):<16}"
              f"{str(fitted[0]) + 'x' + str(fitted[1]):>10}"
              f"{statistics.median(ours[place]):>10.1f}{statistics.median(pillow[place]):>11.1f}"
              f"{statistics.median(ratios[place]):>13.2f}{worst:>11.1f}{mean:>9.1f}")
    if others:
        print("PSNR against Pillow of the other shipped GIFs (worst frame / mean, dB):")
        for other in others:
            cells = [f"{place} {worst:.1f} / {mean:.1f}"
                     for place, (worst, mean, _) in quality(args.exe, other).items()]
            print(f"  {os.path.basename(other):<28}" + "   ".join(cells))


if __name__ == "__main__":
    main()
