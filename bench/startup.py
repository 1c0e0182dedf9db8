#!/usr/bin/env python3
"""Start-up time: from exec to the first visible window, Zorodiv against a bare Qt window.

Runs each program N times (default 5) on its own Xvfb display, polls the display for a mapped
window and prints the medians and their ratio. The program runs from a copy of its program
folder, so every run is a first start with a fresh config.json.

    bench/startup.py [--runs N] [--build build]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def first_window_ms(command, display, cwd=None):
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    start = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            # Any mapped window of the process (the splash has no title to search by).
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if found.stdout.strip():
                return (time.perf_counter() - start) * 1000.0
            if proc.poll() is not None:
                raise RuntimeError(f"{command[0]} ended before showing a window")
            if time.perf_counter() - start > 20:
                raise RuntimeError(f"{command[0]} showed no window in 20 s")
            time.sleep(0.002)
    finally:
        proc.kill()
        proc.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default="build")
    args = parser.parse_args()
    bare = os.path.abspath(os.path.join(args.build, "bench", "bare_window_bench"))
    program_dir = os.path.abspath(os.path.join(args.build, "Zorodiv"))

    display = ":87"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    try:
        bare_ms, ours_ms = [], []
        for _ in range(args.runs):
            bare_ms.append(first_window_ms([bare], display))
            with tempfile.TemporaryDirectory() as folder:
                copy = os.path.join(folder, "Zorodiv")
                shutil.copytree(program_dir, copy, ignore=shutil.ignore_patterns("config.json"))
                ours_ms.append(first_window_ms([os.path.join(copy, "Zorodiv")], display, cwd=copy))
            time.sleep(0.3)
    finally:
        xvfb.kill()
    bare_median = statistics.median(bare_ms)
    ours_median = statistics.median(ours_ms)
    print("bare Qt window   ms: " + " ".join(f"{v:.0f}" for v in bare_ms) + f"  median {bare_median:.0f}")
    print("Zorodiv splash   ms: " + " ".join(f"{v:.0f}" for v in ours_ms) + f"  median {ours_median:.0f}")
    print(f"ratio Zorodiv / bare: {ours_median / bare_median:.2f}  (goal <= 1.7)")


if __name__ == "__main__":
    main()
