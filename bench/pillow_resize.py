#!/usr/bin/env python3
"""Pillow next to our picture pipeline on the same picture and size.

Times Pillow (decode + RGBA + Lanczos resize to 385 x 257, and the resize alone), then runs
pictures_bench on the same file and prints both medians and their ratios.

    /usr/bin/python3 bench/pillow_resize.py [--bench build/bench/pictures_bench] [--picture FILE]

Without --picture it uses assets/segagenesis.png, or asks pictures_bench to generate a
comparable picture when the asset is missing. Without --bench only Pillow is timed.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

try:
    from PIL import Image
except ImportError:
    sys.exit("Pillow is missing: install python3-pil (and run this with /usr/bin/python3)")

SIZE = (385, 257)
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def median_ms(action, repeats):
    action()  # warm-up
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        action()
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times)


def pillow_figures(path, repeats):
    def decode():
        with Image.open(path) as image:
            return image.convert("RGBA")

    decoded = decode()
    resize_only = median_ms(lambda: decoded.resize(SIZE, Image.LANCZOS), repeats)
    decode_and_resize = median_ms(lambda: decode().resize(SIZE, Image.LANCZOS), repeats)
    return decode_and_resize, resize_only


def our_figures(bench, path):
    out = subprocess.run(
        [bench, "--picture", path, "--benchmark_format=json",
         "--benchmark_filter=BM_CachedScaledImage|BM_NewSizeFromSource|BM_ResizeOnly"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}
    for row in json.loads(out)["benchmarks"]:
        if row.get("aggregate_name") == "median":
            medians[row["run_name"].split("/")[0]] = row["real_time"] * scale[row["time_unit"]]
    return medians


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", help="path of the pictures_bench executable")
    parser.add_argument("--picture", help="picture file (default: assets/segagenesis.png)")
    parser.add_argument("--repeats", type=int, default=25)
    args = parser.parse_args()

    path = args.picture or os.path.join(ROOT, "assets", "segagenesis.png")
    if not os.path.exists(path):
        if not args.bench:
            sys.exit("no picture: give --picture, or --bench to generate one")
        path = os.path.join(tempfile.gettempdir(), "zorodiv-bench-picture.png")
        subprocess.run([args.bench, "--write-picture", path], check=True)

    with Image.open(path) as image:
        print(f"picture: {path} ({image.width} x {image.height}, {image.mode}) -> {SIZE[0]} x {SIZE[1]}")
    pil_full, pil_resize = pillow_figures(path, args.repeats)
    print(f"Pillow {Image.__version__}: decode + Lanczos resize median {pil_full:.2f} ms")
    print(f"Pillow {Image.__version__}: Lanczos resize alone    median {pil_resize:.2f} ms")
    if not args.bench:
        return

    ours = our_figures(args.bench, path)
    cached = ours["BM_CachedScaledImage"]
    new_size = ours["BM_NewSizeFromSource"]
    resize = ours["BM_ResizeOnly"]
    print(f"ours: cached size             median {cached * 1000:.2f} us")
    print(f"ours: new size (decoded once) median {new_size:.2f} ms (resize alone {resize:.2f} ms)")
    print(f"ratio new size / Pillow decode + resize: {new_size / pil_full:.2f}")
    print(f"ratio new size / Pillow resize alone:    {new_size / pil_resize:.2f}")


if __name__ == "__main__":
    main()
