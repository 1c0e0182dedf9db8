"""Prints levels of audio files: duration, peak, loudness and, for loops, how
well the end meets the start. MP3 files are decoded with mpg123, which drops
the encoder's delay and padding as a gapless player does.

Usage: check.py [--loop] FILE...
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

import synth
from synth import RATE


def load(path):
    if path.suffix.lower() == ".wav":
        return synth.read_wav(path)
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "decoded.wav"
        subprocess.run(["mpg123", "-q", "-w", str(wav), str(path)], check=True)
        return synth.read_wav(wav)


def db(x):
    return 20 * np.log10(max(x, 1e-9))


def rms(x):
    return float(np.sqrt(np.mean(x * x))) if len(x) else 0.0


def report(path, loop):
    x = load(path)
    peak = float(np.max(np.abs(x)))
    line = (f"{path.name:28s} {len(x) / RATE:6.2f} s  peak {db(peak):6.2f} dBFS  "
            f"rms {db(rms(x)):6.1f} dBFS  size {path.stat().st_size / 1024:6.1f} KB")
    if loop:
        edge = int(0.05 * RATE)
        steps = np.abs(np.diff(x))
        seam = abs(x[0] - x[-1])
        line += (f"\n{'':28s} first 50 ms {db(rms(x[:edge])):6.1f} dB, last 50 ms {db(rms(x[-edge:])):6.1f} dB, "
                 f"seam step {seam:.4f} (99th pct of steps {np.percentile(steps, 99):.4f})")
    flag = "" if peak < 10 ** (-0.3 / 20) else "  <-- PEAK TOO HIGH"
    print(line + flag)
    return not flag


def main(argv):
    loop = "--loop" in argv
    ok = all([report(Path(a), loop) for a in argv[1:] if a != "--loop"])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main(sys.argv)
