"""Writes the trainer's music loops as WAV files.

Each track is a whole number of bars rendered into a ring buffer (see
synth.Loop), so the last sample runs straight into the first one when the
player repeats the file. Usage: music.py OUT_DIR
"""

import sys
from pathlib import Path

import numpy as np

import synth
from synth import RATE, note_hz


def seq(text):
    """Parse 'A4/1 C5/0.5 -/0.5' into (beat, note or None, beats) tuples."""
    out, beat = [], 0.0
    for token in text.split():
        name, length = token.split("/")
        length = float(length)
        out.append((beat, None if name == "-" else name, length))
        beat += length
    return out


def transpose(name, semitones):
    hz = note_hz(name) * 2 ** (semitones / 12.0)
    return hz


def chord_notes(root, quality):
    """Frequencies of a triad on a root like 'A3' ('min', 'maj', 'dim', '5')."""
    steps = {"min": (0, 3, 7), "maj": (0, 4, 7), "dim": (0, 3, 6), "5": (0, 7, 12)}[quality]
    return [transpose(root, s) for s in steps]


# ---------------------------------------------------------------- instruments

def lead_voice(hz, seconds, duty=0.25, vibrato=0.0, attack=0.004, release=0.06):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    freq = hz * (1.0 + vibrato * np.clip((t - 0.12) * 4, 0, 1) * np.sin(2 * np.pi * 5.5 * t))
    return synth.pulse(freq, n, duty) * synth.adsr(n, attack, 0.1, 0.7, release)


def bass_voice(hz, seconds, kind="tri"):
    n = int(seconds * RATE)
    if kind == "tri":
        wave = synth.triangle(hz, n)
    else:
        wave = synth.lowpass_fast(synth.pulse(hz, n, 0.5), 900.0)
    return wave * synth.adsr(n, 0.002, 0.05, 0.8, 0.02)


def bell_voice(hz, seconds):
    n = int(seconds * RATE)
    partials = [(1.0, 1.0, 1.0), (2.76, 0.45, 0.5), (5.4, 0.25, 0.25), (0.5, 0.3, 1.4)]
    out = np.zeros(n)
    for ratio, gain, decay in partials:
        out += synth.sine(hz * ratio, n) * gain * synth.exp_decay(n, seconds * decay)
    return synth.fade_edges(out, 0.002)


def pad_voice(hzs, seconds, cutoff=900.0, detune=0.006):
    n = int(seconds * RATE)
    out = np.zeros(n)
    for hz in hzs:
        for d in (-detune, detune):
            out += synth.saw(hz * (1 + d), n)
    out = synth.lowpass_fast(out / (2 * len(hzs)), cutoff)
    return out * synth.adsr(n, seconds * 0.3, 0.2, 0.9, seconds * 0.3)


def guitar_voice(hzs, seconds, mute=False, gain=6.0):
    """Distorted power chord; mute gives a short, dark chug."""
    n = int(seconds * RATE)
    out = np.zeros(n)
    for hz in hzs:
        out += synth.saw(hz * 1.003, n) + synth.pulse(hz * 0.997, n, 0.4)
    out = synth.drive(out / len(hzs), gain)
    out = synth.lowpass_fast(out, 900.0 if mute else 2600.0)
    env = synth.adsr(n, 0.002, 0.06 if mute else 0.3, 0.25 if mute else 0.75, 0.02)
    return out * env


def arp_voice(hzs, seconds, rate_beats, beat, duty=0.125):
    """Chip arpeggio: cycles the chord tones every rate_beats."""
    n = int(seconds * RATE)
    step = int(rate_beats * beat * RATE)
    idx = (np.arange(n) // step) % len(hzs)
    freq = np.asarray(hzs)[idx]
    return synth.pulse(freq, n, duty) * synth.adsr(n, 0.002, 0.05, 0.7, 0.02)


def place_melody(loop, notes, start_beat, voice, gain, gate=0.92):
    for beat, name, length in notes:
        if name is None:
            continue
        loop.add(start_beat + beat, voice(note_hz(name), loop.seconds(length) * gate), gain)


def master(loop, mix, peak_db=-6.0, warmth=1.2):
    """Glue the mix: gentle saturation, offset removal, fixed peak level.
    The music sits about 5 dB under the announcements and effects, which play
    over it at full level.

    The file starts a 32nd note before the first downbeat, so the seam lies
    between two hits where the sound is steady rather than on a drum attack.
    """
    mix = mix - mix.mean()
    mix = synth.drive(mix / np.max(np.abs(mix)), warmth)
    mix = np.roll(mix, loop.beat_samples // 8)
    return synth.normalise(mix, peak_db)


# --------------------------------------------------------------------- tracks

def training_mode():
    """150 BPM, A minor: bright pulse lead, bouncing bass, 16th arpeggios."""
    rng = np.random.default_rng(1501)
    loop = synth.Loop(150, 16)
    chords = ["A2 min", "F2 maj", "C3 maj", "G2 maj", "A2 min", "F2 maj", "G2 maj", "E2 maj",
              "F2 maj", "G2 maj", "A2 min", "A2 min", "F2 maj", "G2 maj", "E2 maj", "E2 maj"]
    for bar, chord in enumerate(chords):
        root, quality = chord.split()
        tones = chord_notes(root, quality)
        for eighth in range(8):
            hz = tones[0] * (2 if eighth % 2 else 1)
            loop.add(bar * 4 + eighth * 0.5, bass_voice(hz, loop.seconds(0.45), "pulse"), 0.34)
        upper = [h * 4 for h in tones]
        loop.add(bar * 4, arp_voice(upper, loop.seconds(4), 0.25, loop.beat), 0.07)
    melody_a = seq("E5/1 A5/0.5 G5/0.5 E5/1 D5/0.5 E5/0.5 "
                   "C5/1.5 A4/0.5 C5/1 D5/1 "
                   "E5/1 G5/0.5 E5/0.5 C5/1 E5/1 "
                   "D5/2 B4/1 G4/1 "
                   "E5/0.5 E5/0.5 A5/1 B5/0.5 A5/0.5 G5/1 "
                   "A5/1.5 G5/0.5 F5/1 E5/1 "
                   "D5/1 E5/0.5 F5/0.5 G5/1 B5/1 "
                   "G#5/2 E5/1 B4/1")
    melody_b = seq("A5/0.5 C6/0.5 A5/0.5 F5/0.5 C5/1 F5/1 "
                   "B5/0.5 D6/0.5 B5/0.5 G5/0.5 D5/1 G5/1 "
                   "C6/1.5 B5/0.5 A5/1 E5/1 "
                   "A5/3 -/1 "
                   "F5/0.5 G5/0.5 A5/1 C6/1 A5/1 "
                   "G5/0.5 A5/0.5 B5/1 D6/1 B5/1 "
                   "G#5/1 B5/1 E6/1 D6/1 "
                   "B5/1 G#5/1 E5/1 -/1")
    lead = lambda hz, s: lead_voice(hz, s, 0.25, vibrato=0.006)
    place_melody(loop, melody_a, 0, lead, 0.16)
    place_melody(loop, melody_b, 32, lead, 0.16)
    # echo of the lead an eighth later, quieter, as a second channel would
    echo_voice = lambda hz, s: lead_voice(hz, s, 0.5)
    place_melody(loop, melody_a, 0.75, echo_voice, 0.04)
    place_melody(loop, melody_b, 32.75, echo_voice, 0.04)
    k, s_, h = synth.kick(rng), synth.snare(rng), synth.hat(rng)
    for bar in range(16):
        b = bar * 4
        for beat in (0, 1.5, 2, 2.75):
            loop.add(b + beat, k, 0.55)
        for beat in (1, 3):
            loop.add(b + beat, s_, 0.32)
        for eighth in range(8):
            loop.add(b + eighth * 0.5, h, 0.12 if eighth % 2 else 0.07)
        if bar in (7, 15):
            for i in range(4):
                loop.add(b + 3 + i * 0.25, synth.snare(rng, 0.12, 220 + 25 * i), 0.18 + 0.04 * i)
    return master(loop, loop.buf)


def combo_mode():
    """168 BPM, E minor: 16th bass, off-beat stabs, four-on-the-floor drums."""
    rng = np.random.default_rng(1682)
    loop = synth.Loop(168, 16)
    chords = ["E2 min", "C2 maj", "D2 maj", "B1 maj"] * 3 + ["C2 maj", "D2 maj", "B1 maj", "B1 maj"]
    riff = [1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1]
    for bar, chord in enumerate(chords):
        root, quality = chord.split()
        tones = chord_notes(root, quality)
        for six in range(16):
            if riff[six]:
                hz = tones[0] * (2 if six % 4 == 2 else 1)
                loop.add(bar * 4 + six * 0.25, bass_voice(hz, loop.seconds(0.22), "pulse"), 0.36)
        stab = [h * 4 for h in tones]
        for off in (0.5, 1.5, 2.5, 3.5):
            loop.add(bar * 4 + off, arp_voice(stab, loop.seconds(0.2), 0.0625, loop.beat, 0.25), 0.1)
        # lead riff: chord tones climbing in 16ths, higher in the second half
        octave = 8 if bar >= 8 else 4
        order = [0, 1, 2, 1, 0, 2, 1, 2]
        for i, six in enumerate((0, 2, 3, 6, 8, 10, 11, 14)):
            hz = tones[order[i]] * octave * (2 if i == 7 else 1)
            loop.add(bar * 4 + six * 0.25, lead_voice(hz, loop.seconds(0.2), 0.125), 0.1)
    k = synth.kick(rng, 0.25, 180, 50, 1.6)
    s_ = synth.snare(rng, 0.18, 210, 1.3)
    h, oh = synth.hat(rng, 0.04), synth.hat(rng, open_hat=True)
    for bar in range(16):
        b = bar * 4
        for beat in range(4):
            loop.add(b + beat, k, 0.6)
            loop.add(b + beat + 0.5, oh, 0.06)
        if bar % 2:
            loop.add(b + 3.75, k, 0.45)
        for beat in (1, 3):
            loop.add(b + beat, s_, 0.38)
        for six in range(16):
            loop.add(b + six * 0.25, h, 0.1 if six % 2 else 0.05)
        if bar in (3, 7, 11, 15):
            for i in range(8):
                loop.add(b + 2 + i * 0.25, synth.snare(rng, 0.1, 200 + 18 * i, 1.4), 0.14 + 0.03 * i)
    return master(loop, loop.buf, warmth=1.6)


def fatality_menu():
    """80 BPM, D minor: low drone, slow toms, cold bells over a dark choir."""
    rng = np.random.default_rng(803)
    loop = synth.Loop(80, 8)
    n = loop.length
    # drone: two detuned saws on D1/D2 through a filter that breathes twice per
    # loop; both run whole cycles per loop so the seam stays smooth
    drone = (synth.saw(loop.whole_cycles(note_hz("D1") * 1.002), n)
             + synth.saw(loop.whole_cycles(note_hz("D2") * 0.998), n) * 0.6)
    sweep = 220 + 160 * (0.5 - 0.5 * np.cos(2 * np.pi * 2 * np.arange(n) / n))
    loop.buf += loop.circular(lambda x, c: synth.lowpass(x, c), drone, sweep) * 0.5
    chords = [("D3", "min"), ("Bb2", "maj"), ("G2", "min"), ("A2", "maj")] * 2
    for bar, (root, quality) in enumerate(chords):
        loop.add(bar * 4 - 0.5, pad_voice(chord_notes(root, quality), loop.seconds(4.6), 700.0), 0.35)
    bells = seq("D5/2 F5/1 E5/1 "
                "D5/3 A4/1 "
                "Bb4/2 A4/1 G4/1 "
                "C#5/4 "
                "D5/2 F5/1 A5/1 "
                "G#5/3 F5/1 "
                "E5/2 D5/1 C#5/1 "
                "D5/2 -/2")
    place_melody(loop, bells, 0, lambda hz, s: bell_voice(hz, max(s, 1.6)), 0.2, gate=1.0)
    boom = synth.kick(rng, 1.4, 90, 32, 0.6)
    t_lo, t_hi = synth.tom(rng, 70, 0.9), synth.tom(rng, 98, 0.7)
    for bar in range(8):
        b = bar * 4
        loop.add(b, boom, 0.7)
        loop.add(b + 2.5, t_lo, 0.35)
        loop.add(b + 3, t_hi, 0.3)
        if bar % 2:
            loop.add(b + 3.5, t_lo, 0.3)
        for eighth in range(8):
            loop.add(b + eighth * 0.5, synth.hat(rng, 0.03), 0.035)
    # a thin whistle in the last half, wavering around the minor second
    whistle = seq("-/16 A5/4 Bb5/4 A5/4 G#5/4")
    place_melody(loop, whistle, 0,
                 lambda hz, s: synth.fade_edges(
                     synth.sine(hz * (1 + 0.008 * np.sin(2 * np.pi * 4.5 * np.arange(int(s * RATE)) / RATE)),
                                int(s * RATE)) * synth.adsr(int(s * RATE), 0.6, 0.2, 0.8, 0.8), 0.01),
                 0.06, gate=1.0)
    wet = synth.circular_echo(loop.buf, loop.beat * 0.75, 0.45, 0.3)
    return master(loop, wet, warmth=1.4)


def brutality_menu():
    """140 BPM, E phrygian: chugging distorted riffs and double kicks."""
    rng = np.random.default_rng(1404)
    loop = synth.Loop(140, 16)
    e2 = note_hz("E2")
    chug = guitar_voice([e2 / 2, e2], loop.seconds(0.22), mute=True)
    power = {name: guitar_voice(chord_notes(name, "5"), loop.seconds(0.9))
             for name in ("E2", "F2", "G2", "Bb2", "A2")}
    riff_a = "c c c c F2 . c c c c G2 . c c E2 ."
    riff_b = "c c F2 . c c G2 . c c Bb2 . A2 . F2 ."
    for bar in range(16):
        pattern = (riff_a if (bar // 2) % 2 == 0 else riff_b).split()
        for six, step in enumerate(pattern):
            beat = bar * 4 + six * 0.25
            if step == "c":
                loop.add(beat, chug, 0.32)
            elif step != ".":
                loop.add(beat, power[step][: int(loop.seconds(0.45) * RATE)], 0.3)
    # bass doubles the low E on each beat
    for beat in range(64):
        loop.add(beat, bass_voice(note_hz("E1"), loop.seconds(0.9)), 0.3)
    # a screaming lead over the second half
    lead = seq("E5/1.5 F5/0.5 E5/1 B4/1 "
               "Bb4/2 A4/1 G4/1 "
               "E5/1.5 F5/0.5 G5/1 Bb5/1 "
               "A5/3 -/1 "
               "B5/1.5 Bb5/0.5 A5/1 G5/1 "
               "F5/2 E5/1 F5/1 "
               "G5/1 F5/1 E5/1 Bb4/1 "
               "B4/3 -/1")
    scream = lambda hz, s: synth.drive(lead_voice(hz, s, 0.33, vibrato=0.012), 3.0)
    place_melody(loop, lead, 32, scream, 0.12)
    k = synth.kick(rng, 0.18, 200, 55, 2.0)
    s_ = synth.snare(rng, 0.28, 180, 1.1)
    crash_n = int(1.6 * RATE)
    crash = synth.highpass(synth.noise(crash_n, rng), 3500.0) * synth.exp_decay(crash_n, 1.6)
    for bar in range(16):
        b = bar * 4
        double = bar % 4 == 3
        for six in range(16):
            if double or six in (0, 3, 6, 8, 10, 11, 14):
                loop.add(b + six * 0.25, k, 0.5)
        for beat in (1, 3):
            loop.add(b + beat, s_, 0.5)
        for eighth in range(8):
            loop.add(b + eighth * 0.5, synth.hat(rng, 0.05), 0.07)
        if bar % 4 == 0:
            loop.add(b, crash, 0.22)
    return master(loop, loop.buf, peak_db=-7.0, warmth=2.2)


def trainer_theme():
    """A short bright fanfare loop at 150 BPM on the training chords."""
    rng = np.random.default_rng(1505)
    loop = synth.Loop(150, 8)
    chords = ["C3 maj", "G2 maj", "A2 min", "F2 maj", "C3 maj", "G2 maj", "F2 maj", "G2 maj"]
    for bar, chord in enumerate(chords):
        root, quality = chord.split()
        tones = chord_notes(root, quality)
        for q in range(4):
            loop.add(bar * 4 + q, bass_voice(tones[0], loop.seconds(0.9)), 0.4)
        loop.add(bar * 4, arp_voice([h * 4 for h in tones], loop.seconds(4), 0.125, loop.beat), 0.07)
    melody = seq("G5/1 C6/1 E6/1.5 D6/0.5 "
                 "B5/2 G5/2 "
                 "A5/1 C6/1 E6/1 D6/1 "
                 "C6/2 A5/2 "
                 "E6/1 D6/0.5 C6/0.5 G5/1 C6/1 "
                 "D6/2 B5/2 "
                 "A5/1 C6/1 F6/1 E6/1 "
                 "D6/3 -/1")
    place_melody(loop, melody, 0, lambda hz, s: lead_voice(hz, s, 0.5, vibrato=0.008), 0.15)
    k, s_ = synth.kick(rng), synth.snare(rng)
    for bar in range(8):
        for beat in (0, 2, 2.5):
            loop.add(bar * 4 + beat, k, 0.5)
        for beat in (1, 3):
            loop.add(bar * 4 + beat, s_, 0.3)
        for eighth in range(8):
            loop.add(bar * 4 + eighth * 0.5, synth.hat(rng), 0.08)
    return master(loop, loop.buf)


TRACKS = {
    "training-mode": training_mode,
    "combo-mode": combo_mode,
    "fatality-menu": fatality_menu,
    "brutality-menu": brutality_menu,
    "trainer-theme": trainer_theme,
}


def main(argv):
    out_dir = Path(argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    only = set(argv[2:])
    for name, make in TRACKS.items():
        if only and name not in only:
            continue
        synth.write_wav(out_dir / f"{name}.wav", make())
        print(f"music: {name}.wav")


if __name__ == "__main__":
    main(sys.argv)
