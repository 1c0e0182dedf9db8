"""Writes the trainer's cues and move sounds as WAV files.

Usage: effects.py WORK_DIR
The spoken parts (speech-*.wav, made by make-sounds.sh with espeak-ng and sox)
are read from WORK_DIR; every result is written there as NAME.wav.
"""

import sys
from pathlib import Path

import numpy as np

import synth
from synth import RATE, note_hz


def samples(seconds):
    return int(round(seconds * RATE))


def mix_at(base, sound, seconds, gain=1.0):
    """Add sound into base starting at the given time, growing base if needed."""
    start = samples(seconds)
    end = start + len(sound)
    if end > len(base):
        base = np.concatenate([base, np.zeros(end - len(base))])
    base[start:end] += sound * gain
    return base


def sweep(start_hz, end_hz, n, curve=1.0):
    """Per-sample frequency gliding exponentially from start to end."""
    k = np.linspace(0.0, 1.0, n) ** curve
    return start_hz * (end_hz / start_hz) ** k


def whoosh(rng, seconds, low_hz, high_hz, peak_at=0.5, curve=1.0):
    """Air rush: noise whose filter opens towards peak_at and closes again."""
    n = samples(seconds)
    pos = np.linspace(0.0, 1.0, n)
    shape = np.where(pos < peak_at, pos / peak_at, (1.0 - pos) / (1.0 - peak_at)) ** curve
    cutoff = low_hz + (high_hz - low_hz) * shape
    air = synth.lowpass(synth.noise(n, rng), cutoff)
    air = synth.highpass(air, low_hz * 0.5)
    return air * shape


def thud(rng, seconds=0.25, pitch=90.0):
    return synth.kick(rng, seconds, pitch * 2.2, pitch, 1.8)


def crackle(rng, seconds, density=900.0, bright=5000.0):
    """Sparse clicks that thin out: ice or fire crackling."""
    n = samples(seconds)
    fade = synth.exp_decay(n, seconds)
    clicks = (rng.random(n) < density / RATE * fade) * rng.uniform(-1, 1, n)
    return synth.highpass(synth.lowpass(clicks, bright * 1.5), bright * 0.3) * 3.0


def glass_pings(rng, seconds, count):
    """Short high inharmonic rings, like shards of ice or links of a chain."""
    out = np.zeros(samples(seconds))
    for _ in range(count):
        hz = rng.uniform(1500, 3500)
        length = rng.uniform(0.08, 0.25)
        n = samples(length)
        ring = (synth.sine(hz, n) + 0.5 * synth.sine(hz * 2.41, n) + 0.3 * synth.sine(hz * 3.9, n))
        ring *= synth.exp_decay(n, length)
        out = mix_at(out, synth.fade_edges(ring, 0.001), rng.uniform(0, seconds * 0.7), rng.uniform(0.1, 0.3))
    return out[: samples(seconds)]


def finish(x, peak_db=-1.5, tail=0.05):
    """Pad a little silence, remove offset, fade the ends and set the peak."""
    x = np.concatenate([x - np.mean(x), np.zeros(samples(tail))])
    return synth.normalise(synth.fade_edges(x, 0.004), peak_db)


# ----------------------------------------------------------------------- cues

def fail(rng):
    """Two falling low buzzes."""
    out = np.zeros(0)
    for i, name in enumerate(("A2", "E2")):
        n = samples(0.2 if i == 0 else 0.3)
        hz = note_hz(name)
        tone = synth.pulse(hz, n, 0.3) + synth.pulse(hz * 1.01, n, 0.5) * 0.6
        tone = synth.lowpass_fast(synth.drive(tone, 2.0), 1800.0)
        out = mix_at(out, tone * synth.adsr(n, 0.004, 0.05, 0.8, 0.05), i * 0.17)
    return finish(out, peak_db=-7.0)  # a dense buzz: as loud as the rest at a lower peak


def success_chime(rng):
    """A rising major arpeggio of bells with a sparkle on top."""
    out = np.zeros(0)
    for i, name in enumerate(("C6", "E6", "G6", "C7", "E7")):
        n = samples(1.1)
        hz = note_hz(name)
        bell = (synth.sine(hz, n) + 0.4 * synth.sine(hz * 2.0, n) * synth.exp_decay(n, 0.4)
                + 0.2 * synth.sine(hz * 3.0, n) * synth.exp_decay(n, 0.2))
        bell += 0.25 * synth.pulse(hz, n, 0.25) * synth.exp_decay(n, 0.12)
        out = mix_at(out, synth.fade_edges(bell * synth.exp_decay(n, 1.1), 0.002), i * 0.075, 0.5)
    out = mix_at(out, glass_pings(rng, 0.9, 10) * 0.5, 0.3)
    return finish(out)


# ---------------------------------------------------------------- move sounds

def hadouken(rng):
    """A charge that swells, then the fireball roars away."""
    charge_n = samples(0.35)
    charge = synth.pulse(sweep(180, 700, charge_n, 0.7), charge_n, 0.25)
    charge *= np.linspace(0.05, 0.5, charge_n)
    charge = synth.lowpass_fast(charge, 2500.0)
    out = mix_at(np.zeros(0), charge, 0.0)
    blast_n = samples(0.9)
    roar = synth.lowpass(synth.chip_noise(blast_n, rng, 3), sweep(3500, 500, blast_n, 0.6))
    growl = synth.drive(synth.saw(sweep(110, 55, blast_n), blast_n), 3.0) * 0.4
    body = (roar + growl) * synth.exp_decay(blast_n, 0.9) * np.clip(np.linspace(0, 40, blast_n), 0, 1)
    out = mix_at(out, body, 0.3)
    out = mix_at(out, whoosh(rng, 0.7, 300, 5000, 0.2), 0.3, 0.8)
    out = mix_at(out, crackle(rng, 0.6, 600, 4000) * 0.3, 0.35)
    return finish(out)


def shoryuken(rng):
    """A rising swoosh that bursts at the top."""
    n = samples(0.6)
    rise = whoosh(rng, 0.6, 250, 7000, 0.85, 0.8)
    tone = synth.pulse(sweep(150, 1400, n, 1.4), n, 0.5) * np.linspace(0.1, 0.45, n)
    tone = synth.lowpass_fast(tone, 3000.0)
    out = mix_at(np.zeros(0), rise + tone, 0.0)
    burst_n = samples(0.5)
    burst = synth.lowpass(synth.noise(burst_n, rng), sweep(8000, 600, burst_n)) * synth.exp_decay(burst_n, 0.45)
    out = mix_at(out, burst, 0.52, 0.9)
    out = mix_at(out, thud(rng, 0.3, 70), 0.52, 0.6)
    out = mix_at(out, crackle(rng, 0.4, 900, 4500) * 0.35, 0.55)
    return finish(out)


def hurricane_kick(rng):
    """A whirl: air rushing past in fast turns that speed up, then slow."""
    seconds = 1.3
    n = samples(seconds)
    t = np.arange(n) / RATE
    turn_rate = 7.0 + 6.0 * np.sin(np.pi * t / seconds)
    spin = 0.5 + 0.5 * np.sin(2 * np.pi * np.cumsum(turn_rate) / RATE)
    cutoff = 600 + 3800 * spin ** 2
    air = synth.lowpass(synth.noise(n, rng), cutoff) * (0.3 + 0.7 * spin)
    hum = synth.triangle(220 + 120 * spin, n, steps=0) * 0.25 * spin
    env = np.sin(np.pi * t / seconds) ** 0.5
    out = (air + hum) * env
    for k in range(3):
        out = mix_at(out, thud(rng, 0.18, 110 + 15 * k), 0.3 + k * 0.32, 0.35)
    return finish(out)


def chain_rattle(rng, seconds):
    out = np.zeros(samples(seconds))
    for k in range(14):
        link = glass_pings(rng, 0.12, 1) + crackle(rng, 0.12, 3000, 7000) * 0.2
        out = mix_at(out, link, k * seconds / 16, 0.7)
    return out[: samples(seconds)]


def get_over_here(rng, speech):
    """The spear flies out rattling its chain, then the call."""
    out = whoosh(rng, 0.35, 400, 6500, 0.3)
    out = mix_at(out, chain_rattle(rng, 0.45), 0.02, 0.6)
    out = mix_at(out, thud(rng, 0.2, 140), 0.33, 0.5)
    out = mix_at(out, speech, 0.38, 1.0 / max(np.max(np.abs(speech)), 1e-9))
    return finish(out)


def fatality(rng, speech):
    """A deep boom, the ice cracking, and the verdict spoken over it."""
    out = synth.kick(rng, 1.6, 80, 28, 1.2) * 0.9
    freeze_n = samples(1.2)
    frost = synth.highpass(synth.noise(freeze_n, rng), 5000.0) * np.linspace(0.0, 0.25, freeze_n)
    out = mix_at(out, frost, 0.0)
    out = mix_at(out, crackle(rng, 1.0, 350, 5000) * 0.8, 0.25)
    out = mix_at(out, glass_pings(rng, 1.2, 16) * 0.9, 1.1)
    out = mix_at(out, thud(rng, 0.5, 60), 1.1, 0.6)
    out = mix_at(out, speech, 0.2, 1.1 / max(np.max(np.abs(speech)), 1e-9))
    return finish(out)


def liu_kang_kick(rng):
    """A fiery streak through the air ending in a solid hit."""
    out = whoosh(rng, 0.45, 500, 7000, 0.7, 0.7)
    n = samples(0.45)
    flame = synth.lowpass(synth.chip_noise(n, rng, 5), sweep(1200, 3500, n)) * np.linspace(0.1, 0.6, n)
    out = out + flame
    out = mix_at(out, crackle(rng, 0.5, 800, 3500) * 0.4, 0.05)
    out = mix_at(out, thud(rng, 0.35, 75), 0.42, 1.0)
    hit_n = samples(0.15)
    out = mix_at(out, synth.highpass(synth.noise(hit_n, rng), 1500) * synth.exp_decay(hit_n, 0.15), 0.42, 0.7)
    return finish(out)


def bicycle_kick(rng):
    """A flurry of kicks, each with its swish, ending in a heavier one."""
    out = np.zeros(0)
    at = 0.0
    for k in range(6):
        gap = 0.16 - 0.012 * k
        out = mix_at(out, whoosh(rng, gap, 600, 5000, 0.6), at, 0.5)
        last = k == 5
        out = mix_at(out, thud(rng, 0.35 if last else 0.16, 70 if last else 100 + 8 * k), at + gap * 0.8,
                     1.0 if last else 0.6)
        hit_n = samples(0.08)
        out = mix_at(out, synth.highpass(synth.noise(hit_n, rng), 2000) * synth.exp_decay(hit_n, 0.08),
                     at + gap * 0.8, 0.4)
        at += gap
    return finish(out)


def main(argv):
    work = Path(argv[1])
    made = {
        "fail": fail(np.random.default_rng(11)),
        "success-chime": success_chime(np.random.default_rng(12)),
        "hadouken": hadouken(np.random.default_rng(21)),
        "shoryuken": shoryuken(np.random.default_rng(22)),
        "hurricane-kick": hurricane_kick(np.random.default_rng(23)),
        "get-over-here": get_over_here(np.random.default_rng(24), synth.read_wav(work / "speech-get-over-here.wav")),
        "fatality": fatality(np.random.default_rng(25), synth.read_wav(work / "speech-fatality.wav")),
        "liu-kang-kick": liu_kang_kick(np.random.default_rng(26)),
        "bicycle-kick": bicycle_kick(np.random.default_rng(27)),
    }
    for name, x in made.items():
        synth.write_wav(work / f"{name}.wav", x)
        print(f"effect: {name}.wav")


if __name__ == "__main__":
    main(sys.argv)
