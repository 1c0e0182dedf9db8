"""Small numpy synthesiser shared by the music and effect generators.

Everything works on float64 mono buffers at RATE samples per second. Voices
are plain oscillators (pulse, triangle, saw, sine, noise) shaped by simple
envelopes; drums are short synthesised hits. Loops are rendered into a ring
buffer, so a note that rings past the end of the loop continues at its start
and the loop joins itself without a cut.
"""

import wave

import numpy as np

RATE = 44100


def note_hz(name):
    """Frequency of a note name such as 'A4', 'C#3' or 'Eb2'."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semitone = names[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        semitone += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)



# ---------------------------------------------------------------- oscillators

def phase_of(freq, n):
    """Running phase (in cycles) of a constant or per-sample frequency."""
    if np.isscalar(freq):
        return np.arange(n) * (freq / RATE)
    return np.cumsum(np.asarray(freq, dtype=np.float64) / RATE)


def _blep(ph, dt):
    """Band-limiting correction around a step at phase 0 (poly-BLEP)."""
    out = np.zeros_like(ph)
    lo = ph < dt
    t = ph[lo] / dt[lo]
    out[lo] = t + t - t * t - 1.0
    hi = ph > 1.0 - dt
    t = (ph[hi] - 1.0) / dt[hi]
    out[hi] = t * t + t + t + 1.0
    return out


def _step(freq, n):
    return np.broadcast_to(np.abs(np.asarray(freq, dtype=np.float64)) / RATE, (n,)).copy()


def pulse(freq, n, duty=0.5):
    """Pulse wave with softened edges, so high notes do not alias harshly."""
    ph = phase_of(freq, n) % 1.0
    dt = np.clip(_step(freq, n), 1e-6, 0.5)
    out = np.where(ph < duty, 1.0, -1.0)
    out += _blep(ph, dt)
    out -= _blep((ph - duty) % 1.0, dt)
    return out - (2.0 * duty - 1.0)  # centred: no offset for narrow pulses


def triangle(freq, n, steps=16):
    """Triangle wave, quantised to a few levels like an old sound chip."""
    ph = phase_of(freq, n) % 1.0
    tri = 4.0 * np.abs(ph - 0.5) - 1.0
    if steps:
        tri = np.round(tri * steps / 2) / (steps / 2)
    return tri


def saw(freq, n):
    ph = phase_of(freq, n) % 1.0
    dt = np.clip(_step(freq, n), 1e-6, 0.5)
    return 2.0 * ph - 1.0 - _blep(ph, dt)


def sine(freq, n):
    return np.sin(2 * np.pi * phase_of(freq, n))


def noise(n, rng):
    return rng.uniform(-1.0, 1.0, n)


def chip_noise(n, rng, hold=4):
    """Noise held over a few samples, the grainy kind of old sound chips."""
    raw = rng.uniform(-1.0, 1.0, n // hold + 1)
    return np.repeat(raw, hold)[:n]


# ------------------------------------------------------------------ envelopes

def adsr(n, attack=0.005, decay=0.08, sustain=0.6, release=0.05, gate=None):
    """Attack-decay-sustain-release envelope over n samples.

    gate is the held length in seconds (default: the whole note less the
    release); the release then falls to zero by the end of the buffer.
    """
    total = n / RATE
    if gate is None:
        gate = max(total - release, 0.0)
    t = np.arange(n) / RATE
    env = np.where(t < attack, t / max(attack, 1e-9), 1.0)
    dec = np.clip((t - attack) / max(decay, 1e-9), 0.0, 1.0)
    env = np.where(t >= attack, 1.0 - (1.0 - sustain) * dec, env)
    rel = np.clip((t - gate) / max(release, 1e-9), 0.0, 1.0)
    level_at_gate = env[min(int(gate * RATE), n - 1)] if n else 0.0
    env = np.where(t >= gate, level_at_gate * (1.0 - rel), env)
    return env


def exp_decay(n, seconds):
    """Exponential fall to about -60 dB after the given seconds."""
    t = np.arange(n) / RATE
    return np.exp(-6.9 * t / max(seconds, 1e-9))


def fade_edges(x, seconds=0.003):
    """Short raised-cosine fades at both ends, so a one-shot never clicks."""
    n = min(int(seconds * RATE), len(x) // 2)
    if n > 0:
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n))
        x[:n] *= ramp
        x[-n:] *= ramp[::-1]
    return x


# -------------------------------------------------------------------- filters

def lowpass(x, cutoff):
    """One-pole low-pass; cutoff in Hz, constant or per sample."""
    cut = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    a = 1.0 - np.exp(-2.0 * np.pi * cut / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def lowpass_fast(x, cutoff, circular=False):
    """One-pole low-pass with a constant cutoff, applied in the frequency
    domain. With circular=True the filter wraps around the buffer's ends, as a
    loop needs; otherwise the buffer is padded so no tail wraps."""
    a = 1.0 - np.exp(-2.0 * np.pi * cutoff / RATE)
    pad = 0 if circular else RATE // 4
    n = len(x) + pad
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    response = a / (1.0 - (1.0 - a) * np.exp(-2j * np.pi * freqs / RATE))
    return np.fft.irfft(np.fft.rfft(x, n) * response, n)[:len(x)]


def highpass(x, cutoff, circular=False):
    return x - lowpass_fast(x, cutoff, circular)


def drive(x, amount):
    """Soft saturation; amount 1 is gentle, 5 and up is heavy."""
    return np.tanh(x * amount) / np.tanh(amount)


# ---------------------------------------------------------------------- drums

def kick(rng, length=0.32, top=150.0, bottom=45.0, punch=1.0):
    n = int(length * RATE)
    t = np.arange(n) / RATE
    freq = bottom + (top - bottom) * np.exp(-t / 0.035)
    body = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * exp_decay(n, length)
    click = noise(n, rng) * exp_decay(n, 0.012) * 0.35 * punch
    return fade_edges(drive(body + click, 1.5 * punch), 0.001)


def snare(rng, length=0.22, tone=190.0, bright=1.0):
    n = int(length * RATE)
    body = triangle(tone, n, steps=0) * exp_decay(n, 0.08) * 0.6
    rattle = highpass(noise(n, rng), 1200.0 * bright) * exp_decay(n, length) * 0.9
    return fade_edges(body + rattle, 0.001)


def hat(rng, length=0.06, open_hat=False):
    n = int((0.25 if open_hat else length) * RATE)
    sig = highpass(chip_noise(n, rng, hold=1), 6000.0)
    return fade_edges(sig * exp_decay(n, n / RATE), 0.001)


def tom(rng, pitch=110.0, length=0.5):
    n = int(length * RATE)
    t = np.arange(n) / RATE
    freq = pitch * (1.0 + 0.6 * np.exp(-t / 0.05))
    body = np.sin(2 * np.pi * np.cumsum(freq) / RATE) * exp_decay(n, length)
    return fade_edges(body + noise(n, rng) * exp_decay(n, 0.02) * 0.2, 0.001)


# ----------------------------------------------------------------- arranging

class Loop:
    """A ring buffer of whole bars into which notes and hits are placed."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        beat_samples = RATE * self.beat
        if abs(beat_samples - round(beat_samples)) > 1e-6:
            raise ValueError("tempo must give a whole number of samples per beat")
        self.beat_samples = int(round(beat_samples))
        self.beats_per_bar = beats_per_bar
        self.bars = bars
        self.length = self.beat_samples * beats_per_bar * bars
        self.buf = np.zeros(self.length)

    def at(self, beat):
        """Sample index of a position given in beats from the loop start."""
        return int(round(beat * self.beat_samples)) % self.length

    def add(self, beat, sound, gain=1.0):
        """Mix a sound in at a beat position; its tail wraps to the start."""
        start = self.at(beat)
        sound = np.asarray(sound) * gain
        pos = 0
        while pos < len(sound):
            take = min(len(sound) - pos, self.length - start)
            self.buf[start:start + take] += sound[pos:pos + take]
            pos += take
            start = 0

    def seconds(self, beats):
        return beats * self.beat

    def whole_cycles(self, hz):
        """The frequency nearest hz that fits a whole number of cycles into
        the loop, for voices that sound through the seam."""
        return round(hz * self.length / RATE) * RATE / self.length

    def circular(self, process, x, *args):
        """Run a stateful filter as if the loop had been playing already: it
        first sees the loop's last second, whose output is then dropped."""
        lead = min(RATE, len(x))
        wrapped = [np.concatenate([a[-lead:], a]) for a in (x,) + args]
        return process(*wrapped)[lead:]


def circular_echo(x, delay_s, feedback, mix, repeats=6):
    """Echo on a loop: delayed copies roll around the ring buffer."""
    out = x.copy()
    shift = int(delay_s * RATE)
    gain = mix
    for k in range(1, repeats + 1):
        out += np.roll(x, shift * k) * gain
        gain *= feedback
    return out


def normalise(x, peak_db=-1.0):
    peak = np.max(np.abs(x))
    if peak == 0:
        return x
    return x * (10 ** (peak_db / 20.0) / peak)


def write_wav(path, x, channels=1):
    """Write float samples (mono, or shape (n, 2) for stereo) as 16-bit PCM."""
    data = np.clip(np.asarray(x), -1.0, 1.0)
    pcm = np.round(data * 32767.0).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    """Read a 16-bit mono or stereo WAV at RATE as mono float samples."""
    with wave.open(str(path), "rb") as w:
        if w.getframerate() != RATE or w.getsampwidth() != 2:
            raise ValueError(f"{path}: expected 16-bit audio at {RATE} Hz")
        raw = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        x = raw.astype(np.float64) / 32768.0
        if w.getnchannels() == 2:
            x = x.reshape(-1, 2).mean(axis=1)
    return x
