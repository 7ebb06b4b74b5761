#!/usr/bin/env python3
"""Synthesises every sound of the game as a mono 16-bit 22050 Hz WAV file.

    scripts/make_sounds.py OUT_DIR [--report]

The build runs it into build/assets/sounds, so no audio file lives in the
repository. Every random draw comes from a generator seeded with the sound's
name, so each run writes the same bytes. --report prints the length, peak and
RMS level of each file.

The effects are short and punchy; the five music tracks are loops of a few
bars whose note tails wrap round to the start, so they repeat without a seam.
"""

import array
import math
import os
import random
import sys
import wave

SR = 22050
TAU = 2.0 * math.pi

# ---------------------------------------------------------------- basics


def silence(seconds):
    return [0.0] * int(round(seconds * SR))


def mix_into(dest, src, start=0, gain=1.0, wrap=False):
    """Adds src into dest at sample `start`; with wrap the tail goes round."""
    n = len(dest)
    if wrap:
        for i, v in enumerate(src):
            dest[(start + i) % n] += v * gain
    else:
        end = min(n, start + len(src))
        for i in range(max(0, start), end):
            dest[i] += src[i - start] * gain


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def polyblep(t, dt):
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def envelope(n, attack, decay, sustain, release):
    """Attack/decay/sustain/release over n samples (times in seconds)."""
    a = max(1, int(attack * SR))
    d = max(1, int(decay * SR))
    r = max(1, int(release * SR))
    out = [0.0] * n
    hold_end = max(0, n - r)
    for i in range(n):
        if i < a:
            v = i / a
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / d
        else:
            v = sustain
        if i >= hold_end:
            v *= 1.0 - (i - hold_end) / r
        out[i] = v
    return out


def exp_decay(n, seconds):
    k = math.exp(-1.0 / max(1e-4, seconds * SR))
    out = [0.0] * n
    v = 1.0
    for i in range(n):
        out[i] = v
        v *= k
    return out


class Svf:
    """State-variable filter (trapezoidal, stable at any cutoff)."""

    def __init__(self, cutoff, q=0.707):
        self.k = 1.0 / q
        self.ic1 = self.ic2 = 0.0
        self.set(cutoff)

    def set(self, cutoff):
        cutoff = min(max(cutoff, 20.0), SR * 0.45)
        g = math.tan(math.pi * cutoff / SR)
        self.a1 = 1.0 / (1.0 + g * (g + self.k))
        self.a2 = g * self.a1
        self.a3 = g * self.a2

    def step(self, x):
        v3 = x - self.ic2
        v1 = self.a1 * self.ic1 + self.a2 * v3
        v2 = self.ic2 + self.a2 * self.ic1 + self.a3 * v3
        self.ic1 = 2.0 * v1 - self.ic1
        self.ic2 = 2.0 * v2 - self.ic2
        return v2, v1, x - self.k * v1 - v2  # low, band, high


def filtered(samples, cutoff, q=0.707, mode=0, sweep=None):
    """Runs samples through the filter; sweep(i) may move the cutoff."""
    f = Svf(cutoff, q)
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        if sweep is not None and i % 16 == 0:
            f.set(sweep(i))
        out[i] = f.step(x)[mode]
    return out


LOW, BAND, HIGH = 0, 1, 2


def one_pole(samples, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / SR)
    y = 0.0
    out = [0.0] * len(samples)
    for i, x in enumerate(samples):
        y += a * (x - y)
        out[i] = y
    return out


def noise(n, rng):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def scale(samples, gain):
    return [v * gain for v in samples]


def times(a, b):
    return [x * y for x, y in zip(a, b)]


# ---------------------------------------------------------------- oscillators


def saw(freqs):
    """Band-limited sawtooth following a per-sample frequency list."""
    out = [0.0] * len(freqs)
    t = 0.0
    for i, f in enumerate(freqs):
        dt = f / SR
        out[i] = 2.0 * t - 1.0 - polyblep(t, dt)
        t += dt
        if t >= 1.0:
            t -= 1.0
    return out


def pulse(freqs, duty=0.5):
    out = [0.0] * len(freqs)
    t = 0.0
    for i, f in enumerate(freqs):
        dt = f / SR
        t2 = t + duty
        if t2 >= 1.0:
            t2 -= 1.0
        a = 2.0 * t - 1.0 - polyblep(t, dt)
        b = 2.0 * t2 - 1.0 - polyblep(t2, dt)
        out[i] = 0.5 * (a - b)
        t += dt
        if t >= 1.0:
            t -= 1.0
    return out


def sine(freqs, phase=0.0):
    out = [0.0] * len(freqs)
    p = phase
    for i, f in enumerate(freqs):
        out[i] = math.sin(p)
        p += TAU * f / SR
    return out


def triangle_chip(freqs):
    """A stepped 16-level triangle, like an old console's bass voice."""
    out = [0.0] * len(freqs)
    t = 0.0
    for i, f in enumerate(freqs):
        v = 4.0 * t - 1.0 if t < 0.5 else 3.0 - 4.0 * t
        out[i] = math.floor(v * 7.5 + 0.5) / 7.5
        t += f / SR
        if t >= 1.0:
            t -= 1.0
    return out


def steady(freq, n):
    return [freq] * n


def glide(f0, f1, n, curve=1.0):
    """Exponential frequency sweep from f0 to f1 over n samples."""
    if n <= 1:
        return [f0] * n
    r = math.log(f1 / f0)
    return [f0 * math.exp(r * (i / (n - 1)) ** curve) for i in range(n)]


def vibrato(freqs, rate, depth, delay=0.0):
    d0 = int(delay * SR)
    out = list(freqs)
    for i in range(d0, len(out)):
        ramp = min(1.0, (i - d0) / (0.15 * SR))
        out[i] *= 1.0 + depth * ramp * math.sin(TAU * rate * i / SR)
    return out


def fm_bell(freq, seconds, ratio=3.5, index=3.0, decay=0.6):
    n = int(seconds * SR)
    out = [0.0] * n
    kc = TAU * freq / SR
    km = kc * ratio
    amp = exp_decay(n, decay)
    idx = exp_decay(n, decay * 0.35)
    for i in range(n):
        out[i] = amp[i] * math.sin(kc * i + index * idx[i] * math.sin(km * i))
    return out


def karplus(freq, seconds, rng, brightness=0.5, decay=0.996):
    n = int(seconds * SR)
    period = max(2, int(SR / freq))
    buf = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    # a softer pick: smooth the initial burst
    for _ in range(2):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    out = [0.0] * n
    idx = 0
    b = brightness
    for i in range(n):
        cur = buf[idx]
        nxt = buf[(idx + 1) % period]
        buf[idx] = decay * (b * cur + (1.0 - b) * 0.5 * (cur + nxt))
        out[i] = cur
        idx = (idx + 1) % period
    return out


# ---------------------------------------------------------------- drums


def kick(rng, seconds=0.32, top=140.0, bottom=45.0, punch=1.0):
    n = int(seconds * SR)
    freqs = [bottom + (top - bottom) * math.exp(-i / (0.035 * SR)) for i in range(n)]
    body = times(sine(freqs), exp_decay(n, seconds * 0.4))
    click = filtered(times(noise(n, rng), exp_decay(n, 0.004)), 3000.0, mode=LOW)
    return [math.tanh(1.6 * (b + punch * 0.6 * c)) for b, c in zip(body, click)]


def snare(rng, seconds=0.22, tone=185.0):
    n = int(seconds * SR)
    body = times(sine(glide(tone * 1.4, tone, n, 0.3)), exp_decay(n, 0.05))
    rattle = filtered(noise(n, rng), 5200.0, q=0.6, mode=BAND)
    rattle = times(rattle, exp_decay(n, 0.07))
    return [0.6 * b + 1.1 * r for b, r in zip(body, rattle)]


def hat(rng, open_=False):
    seconds = 0.35 if open_ else 0.06
    n = int(seconds * SR)
    hiss = filtered(noise(n, rng), 7000.0, q=0.8, mode=HIGH)
    return times(hiss, exp_decay(n, 0.12 if open_ else 0.018))


def tom(rng, freq, seconds=0.35):
    n = int(seconds * SR)
    body = times(sine(glide(freq * 1.5, freq, n, 0.25)), exp_decay(n, 0.12))
    skin = times(filtered(noise(n, rng), freq * 4, q=1.5, mode=BAND), exp_decay(n, 0.03))
    return [b + 0.3 * s for b, s in zip(body, skin)]


def chip_noise_drum(rng, seconds, period, decay):
    """A noise burst held in steps, like an old console's noise channel."""
    n = int(seconds * SR)
    out = [0.0] * n
    v = 0.0
    for i in range(n):
        if i % period == 0:
            v = 1.0 if rng.random() < 0.5 else -1.0
        out[i] = v
    return times(out, exp_decay(n, decay))


# ---------------------------------------------------------------- output


def finish(samples, peak=0.89, fade_in=0.002, fade_out=0.01):
    """Removes DC, fades the edges and normalises to `peak` (never clips)."""
    if not samples:
        return samples
    mean = sum(samples) / len(samples)
    out = [v - mean for v in samples]
    fi = int(fade_in * SR)
    fo = int(fade_out * SR)
    for i in range(min(fi, len(out))):
        out[i] *= i / fi
    for i in range(min(fo, len(out))):
        out[-1 - i] *= i / fo
    top = max(abs(v) for v in out) or 1.0
    return [v * peak / top for v in out]


def finish_loop(samples, peak=0.8):
    """Like finish, but keeps the loop seamless: no fades, soft saturation."""
    mean = sum(samples) / len(samples)
    top = max(abs(v - mean) for v in samples) or 1.0
    drive = 1.3
    out = [math.tanh(drive * (v - mean) / top) for v in samples]
    top = max(abs(v) for v in out) or 1.0
    return [v * peak / top for v in out]


def write_wav(path, samples):
    pcm = array.array("h", (int(round(max(-1.0, min(1.0, v)) * 32767)) for v in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


# ---------------------------------------------------------------- effects


def make_click(rng):
    n = int(0.07 * SR)
    tick = times(filtered(noise(n, rng), 3500.0, q=1.2, mode=BAND), exp_decay(n, 0.004))
    blip = times(sine(glide(2600.0, 1800.0, n)), exp_decay(n, 0.012))
    thock = times(sine(steady(620.0, n)), exp_decay(n, 0.02))
    return finish([1.2 * t + 0.6 * b + 0.35 * h for t, b, h in zip(tick, blip, thock)], peak=0.8)


def bell_note(freq, seconds, decay):
    """A struck bell: the fundamental with inharmonic partials that die sooner."""
    n = int(seconds * SR)
    out = [0.0] * n
    partials = ((1.0, 1.0, 1.0), (2.0, 0.45, 0.6), (2.76, 0.35, 0.4), (5.4, 0.18, 0.22), (8.93, 0.08, 0.12))
    for ratio, amp, life in partials:
        f = freq * ratio
        if f > SR * 0.45:
            continue
        k = TAU * f / SR
        env = exp_decay(n, decay * life)
        for i in range(n):
            out[i] += amp * env[i] * math.sin(k * i)
    attack = int(0.002 * SR)
    for i in range(attack):
        out[i] *= i / attack
    return out


def make_coin(rng):
    out = silence(0.65)
    mix_into(out, bell_note(midi_hz(83), 0.12, 0.25), 0, 0.8)            # B5
    mix_into(out, bell_note(midi_hz(88), 0.57, 0.32), int(0.075 * SR))    # E6
    return finish(out, peak=0.85)


def make_jump(rng):
    n = int(0.3 * SR)
    freqs = vibrato(glide(220.0, 760.0, n, 0.6), 28.0, 0.02)
    tone = pulse(freqs, 0.3)
    tone = filtered(tone, 2400.0, mode=LOW)
    env = envelope(n, 0.004, 0.12, 0.55, 0.12)
    whoosh = times(filtered(noise(n, rng), 1500.0, q=0.7, mode=BAND,
                            sweep=lambda i: 800.0 + 3000.0 * i / n), exp_decay(n, 0.08))
    return finish([0.8 * t * e + 0.25 * w for t, e, w in zip(tone, env, whoosh)], peak=0.85)


def make_shot(rng):
    n = int(0.38 * SR)
    thud = kick(rng, 0.38, top=170.0, bottom=48.0, punch=1.3)
    smack = times(filtered(noise(n, rng), 1800.0, q=0.9, mode=BAND), exp_decay(n, 0.018))
    slap = times(filtered(noise(n, rng), 5000.0, q=0.7, mode=HIGH), exp_decay(n, 0.006))
    return finish([1.0 * t + 0.7 * s + 0.35 * h for t, s, h in zip(thud, smack, slap)], peak=0.89)


def make_touch_ball(rng):
    n = int(0.14 * SR)
    tap = times(sine(glide(210.0, 110.0, n, 0.5)), exp_decay(n, 0.035))
    scuff = times(filtered(noise(n, rng), 1200.0, q=0.8, mode=BAND), exp_decay(n, 0.01))
    return finish([t + 0.45 * s for t, s in zip(tap, scuff)], peak=0.6)


def make_ex(rng):
    seconds = 1.7
    n = int(seconds * SR)
    roar = filtered(noise(n, rng), 3500.0, q=0.9, mode=LOW,
                    sweep=lambda i: 180.0 + 3800.0 * math.exp(-i / (0.18 * SR)))
    roar = times(roar, envelope(n, 0.003, 0.25, 0.45, 1.2))
    roar = times(roar, exp_decay(n, 0.55))
    boom = times(sine(glide(90.0, 28.0, n, 0.4)), exp_decay(n, 0.35))
    crackle = [0.0] * n
    for _ in range(90):
        at = int(rng.random() ** 1.8 * (n - 400))
        amp = rng.uniform(0.2, 0.8) * (1.0 - at / n)
        length = rng.randint(20, 120)
        for i in range(length):
            crackle[at + i] += amp * rng.uniform(-1.0, 1.0) * (1.0 - i / length)
    crackle = filtered(crackle, 2500.0, mode=HIGH)
    return finish([1.0 * r + 1.1 * b + 0.35 * c for r, b, c in zip(roar, boom, crackle)], peak=0.89)


def make_power_up(rng):
    out = silence(1.0)
    notes = [60, 64, 67, 72, 76, 79, 84, 88]
    step = 0.055
    for k, note in enumerate(notes):
        length = 0.16 if k < len(notes) - 1 else 0.55
        n = int(length * SR)
        tone = pulse(vibrato(steady(midi_hz(note), n), 7.0, 0.008), 0.25 if k % 2 else 0.5)
        tone = filtered(tone, 4000.0, mode=LOW)
        env = envelope(n, 0.003, 0.05, 0.6, 0.08 if k < len(notes) - 1 else 0.4)
        mix_into(out, times(tone, env), int(k * step * SR), 0.55)
        mix_into(out, times(sine(steady(midi_hz(note + 12), n)), exp_decay(n, 0.1)), int(k * step * SR), 0.2)
    n = int(0.6 * SR)
    shimmer = filtered(noise(n, rng), 6000.0, q=2.0, mode=BAND,
                       sweep=lambda i: 4000.0 + 4000.0 * i / n)
    mix_into(out, times(shimmer, envelope(n, 0.1, 0.2, 0.5, 0.3)), int(0.3 * SR), 0.15)
    return finish(out, peak=0.85)


def brass(freq, seconds, rng, bright=1.0):
    n = int(seconds * SR)
    freqs = vibrato(steady(freq, n), 5.5, 0.006, delay=0.15)
    detuned = [f * 1.004 for f in freqs]
    tone = [a + b for a, b in zip(saw(freqs), saw(detuned))]
    env = envelope(n, 0.03, 0.12, 0.8, 0.12)
    cutoff = [400.0 + bright * 3200.0 * e for e in env]
    tone = filtered(tone, 1000.0, q=0.9, mode=LOW, sweep=lambda i: cutoff[i])
    return times(tone, env)


def make_win(rng):
    out = silence(2.4)
    beat = 0.13
    melody = [(67, 0, 1), (67, 1, 1), (67, 2, 1), (72, 3, 3), (76, 6, 2), (79, 8, 9)]
    for note, at, length in melody:
        mix_into(out, brass(midi_hz(note), length * beat + 0.15, rng), int(at * beat * SR), 0.5)
    final = 8 * beat
    for note in (48, 55, 64):  # the held chord under the last note
        mix_into(out, brass(midi_hz(note), 9 * beat + 0.2, rng, 0.6), int(final * SR), 0.35)
    for at in (0, 1, 2, 3, 6):
        mix_into(out, snare(rng, 0.18), int(at * beat * SR), 0.25)
    mix_into(out, kick(rng), int(final * SR), 0.6)
    crash = times(filtered(noise(int(1.3 * SR), rng), 6000.0, q=0.5, mode=HIGH), exp_decay(int(1.3 * SR), 0.4))
    mix_into(out, crash, int(final * SR), 0.3)
    return finish(out, peak=0.85, fade_out=0.2)


def formant_voice(freqs, formants, rng, breath=0.15):
    """A voice: a buzzy source through a few vowel resonances."""
    n = len(freqs)
    src = saw(freqs)
    hiss = noise(n, rng)
    src = [s + breath * h for s, h in zip(src, hiss)]
    out = [0.0] * n
    for centre, q, gain in formants:
        band = filtered(src, centre, q=q, mode=BAND)
        for i in range(n):
            out[i] += gain * band[i]
    return out


def make_brov(rng):
    seconds = 0.95
    n = int(seconds * SR)
    contour = [95.0 * (1.0 + 0.35 * math.sin(math.pi * min(1.0, i / (0.7 * n)))) for i in range(n)]
    contour = vibrato(contour, 6.0, 0.03)
    voice = formant_voice(contour, ((420.0, 4.0, 1.0), (900.0, 5.0, 0.6), (2400.0, 6.0, 0.2)), rng, 0.3)
    growl = [0.55 + 0.45 * math.sin(TAU * 31.0 * i / SR) for i in range(n)]
    env = envelope(n, 0.05, 0.2, 0.85, 0.3)
    sub = times(sine([f * 0.5 for f in contour]), env)
    return finish([v * g * e + 0.25 * s for v, g, e, s in zip(voice, growl, env, sub)], peak=0.89)


def make_pallum(rng):
    seconds = 0.55
    n = int(seconds * SR)
    contour = []
    for i in range(n):
        t = i / n
        if t < 0.25:
            f = 480.0 * (1100.0 / 480.0) ** (t / 0.25)
        else:
            f = 1100.0 * (650.0 / 1100.0) ** ((t - 0.25) / 0.75)
        contour.append(f)
    contour = vibrato(contour, 11.0, 0.025)
    voice = formant_voice(contour, ((900.0, 3.0, 1.0), (1700.0, 4.0, 0.7), (3000.0, 5.0, 0.3)), rng, 0.1)
    env = envelope(n, 0.01, 0.1, 0.75, 0.2)
    return finish(times(voice, env), peak=0.85)


def make_dorrik(rng):
    seconds = 2.8
    n = int(seconds * SR)
    out = [0.0] * n
    vowels = ((700.0, 1200.0), (550.0, 1700.0), (800.0, 1300.0), (400.0, 2100.0))
    for _ in range(26):
        start = int(rng.uniform(0.0, 0.45) * SR)
        length = n - start - int(rng.uniform(0.0, 0.5) * SR)
        base = rng.uniform(150.0, 380.0)
        rise = rng.uniform(1.1, 1.5)
        freqs = [base * (1.0 + (rise - 1.0) * min(1.0, i / (0.5 * SR))) for i in range(length)]
        freqs = vibrato(freqs, rng.uniform(4.0, 7.0), rng.uniform(0.01, 0.04))
        f1, f2 = rng.choice(vowels)
        voice = formant_voice(freqs, ((f1, 3.0, 1.0), (f2, 4.0, 0.5)), rng, 0.6)
        env = envelope(length, rng.uniform(0.15, 0.5), 0.3, rng.uniform(0.6, 0.9), rng.uniform(0.4, 0.9))
        mix_into(out, times(voice, env), start, rng.uniform(0.5, 1.0))
    roar = filtered(noise(n, rng), 1100.0, q=0.6, mode=BAND)
    swell = envelope(n, 0.6, 0.5, 0.75, 1.2)
    for i in range(n):
        out[i] = out[i] * swell[i] + 0.5 * roar[i] * swell[i]
    for _ in range(14):  # a few claps in the crowd
        at = int(rng.uniform(0.3, 2.2) * SR)
        m = int(0.03 * SR)
        clap = times(filtered(noise(m, rng), 1500.0, q=1.0, mode=BAND), exp_decay(m, 0.008))
        mix_into(out, clap, at, 2.0)
    return finish(out, peak=0.85, fade_out=0.3)


def make_music_sting(rng):
    out = silence(1.7)
    for k, note in enumerate((60, 64, 67)):
        mix_into(out, brass(midi_hz(note + 12), 0.12, rng), int(k * 0.09 * SR), 0.45)
    hit = 0.27
    for note in (48, 60, 64, 67, 72):
        mix_into(out, brass(midi_hz(note), 1.3, rng, 0.8), int(hit * SR), 0.3)
    mix_into(out, kick(rng), int(hit * SR), 0.7)
    m = int(1.2 * SR)
    mix_into(out, times(filtered(noise(m, rng), 6500.0, q=0.5, mode=HIGH), exp_decay(m, 0.35)), int(hit * SR), 0.3)
    return finish(out, peak=0.85, fade_out=0.25)


# ---------------------------------------------------------------- music

MAJOR = (0, 2, 4, 5, 7, 9, 11)
MINOR = (0, 2, 3, 5, 7, 8, 10)
DORIAN = (0, 2, 3, 5, 7, 9, 10)
PHRYGIAN = (0, 1, 3, 5, 7, 8, 10)
MIXOLYDIAN = (0, 2, 4, 5, 7, 9, 10)


class Song:
    """A loop of bars; parts are mixed into their own buffers with wrap-round."""

    def __init__(self, bpm, bars, tonic, mode, chords):
        self.bpm = bpm
        self.bars = bars
        self.tonic = tonic  # midi note of the key's root
        self.mode = mode
        self.chords = chords  # scale degree (0-based) of each bar's chord
        self.beat = 60.0 / bpm
        self.length = int(round(bars * 4 * self.beat * SR))
        self.parts = {}

    def at(self, beats):
        return int(round(beats * self.beat * SR))

    def part(self, name):
        return self.parts.setdefault(name, [0.0] * self.length)

    def add(self, name, samples, beats, gain=1.0):
        mix_into(self.part(name), samples, self.at(beats), gain, wrap=True)

    def degree(self, d, octave=0):
        """Midi note of scale degree d (may run past an octave)."""
        steps = len(self.mode)
        return self.tonic + 12 * (octave + d // steps) + self.mode[d % steps]

    def chord(self, bar, size=3):
        root = self.chords[bar % len(self.chords)]
        return [self.degree(root + 2 * k) for k in range(size)]

    def echo(self, name, delay_beats, feedback, wet):
        """A feedback echo run twice round the loop so it carries over the seam."""
        buf = self.part(name)
        d = self.at(delay_beats)
        n = self.length
        line = [0.0] * n
        for _ in range(2):
            for i in range(n):
                line[i] = buf[i] + feedback * line[(i - d) % n]
        self.parts[name] = [b + wet * line[(i - d) % n] for i, b in enumerate(buf)]

    def render(self, gains):
        out = [0.0] * self.length
        for name, gain in gains.items():
            if name in self.parts:
                for i, v in enumerate(self.parts[name]):
                    out[i] += gain * v
        return finish_loop(out)


def drum_pattern(song, rng, steps, kit):
    """steps: {instrument: 16-step string per bar}; 'x' hit, 'o' soft hit."""
    for bar in range(song.bars):
        for inst, pattern in steps.items():
            pattern = pattern[bar % len(pattern)] if isinstance(pattern, list) else pattern
            for s, ch in enumerate(pattern):
                if ch in "xo":
                    vel = 1.0 if ch == "x" else 0.5
                    vel *= rng.uniform(0.9, 1.0)
                    song.add("drums", kit[inst](), bar * 4 + s / 4.0, vel)


def melody_line(song, rng, rhythms, octave, leap=2):
    """A melody from a few rhythmic motifs: strong beats land on chord tones,
    the rest move by step through the scale. Returns (note, start, beats)."""
    notes = []
    steps = len(song.mode)
    degree = song.chords[0] + 2 * rng.randint(0, 2)
    for bar in range(song.bars):
        rhythm = rhythms[bar % len(rhythms)]
        root = song.chords[bar % len(song.chords)]
        tones = [root + 2 * k for k in range(3)]
        t = 0.0
        for length in rhythm:
            if length < 0:  # a rest
                t += -length
                continue
            strong = abs(t - round(t)) < 1e-6 and int(round(t)) % 2 == 0
            if strong:
                # nearest chord tone (in any octave) to where the line is
                candidates = [c + steps * o for c in tones for o in (-1, 0, 1)]
                degree = min(candidates, key=lambda c: (abs(c - degree), rng.random()))
            else:
                degree += rng.choice((-1, 1, 1, -leap, leap)) if rng.random() < 0.8 else 0
            degree = max(-2, min(degree, 2 * steps - 1))
            notes.append((song.degree(degree, octave), bar * 4 + t, length))
            t += length
    return notes


def bass_voice(freq, seconds, rng, kind):
    n = int(seconds * SR)
    if kind == "saw":
        tone = [0.7 * a + 0.5 * b for a, b in zip(saw(steady(freq, n)), sine(steady(freq * 0.5, n)))]
        env = envelope(n, 0.004, 0.12, 0.6, 0.03)
        tone = filtered(tone, 600.0, q=1.2, mode=LOW, sweep=lambda i: 250.0 + 1400.0 * env[i])
    elif kind == "pulse":
        tone = pulse(steady(freq, n), 0.25)
        env = envelope(n, 0.002, 0.08, 0.7, 0.02)
        tone = filtered(tone, 900.0, q=0.9, mode=LOW)
    elif kind == "round":
        tone = [a + 0.3 * b for a, b in zip(sine(steady(freq, n)), sine(steady(freq * 2, n)))]
        env = envelope(n, 0.008, 0.2, 0.7, 0.05)
        tone = [math.tanh(1.5 * v) for v in tone]
    elif kind == "chip":
        tone = triangle_chip(steady(freq, n))
        env = envelope(n, 0.001, 0.05, 0.9, 0.01)
    else:  # "grit": a driven saw for the tense track
        tone = saw(steady(freq, n))
        tone = [math.tanh(2.5 * v) for v in tone]
        env = envelope(n, 0.003, 0.15, 0.5, 0.03)
        tone = filtered(tone, 500.0, q=2.0, mode=LOW, sweep=lambda i: 200.0 + 1100.0 * env[i])
    return times(tone, env)


def chord_voice(freq, seconds, rng, kind):
    n = int(seconds * SR)
    if kind == "pad":
        tone = [a + b + c for a, b, c in zip(saw(steady(freq * 0.997, n)), saw(steady(freq, n)),
                                              saw(steady(freq * 1.004, n)))]
        tone = filtered(tone, 1400.0, q=0.7, mode=LOW)
        env = envelope(n, 0.25, 0.3, 0.8, 0.3)
    elif kind == "organ":
        lfo = [1.0 + 0.003 * math.sin(TAU * 5.8 * i / SR) for i in range(n)]
        tone = [0.0] * n
        for harmonic, amp in ((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.2)):
            if freq * harmonic < SR * 0.45:
                part = sine([freq * harmonic * l for l in lfo])
                tone = [t + amp * p for t, p in zip(tone, part)]
        env = envelope(n, 0.01, 0.05, 0.9, 0.06)
    elif kind == "stab":
        tone = pulse(steady(freq, n), 0.35)
        env = envelope(n, 0.003, 0.15, 0.3, 0.05)
        tone = filtered(tone, 2500.0, q=0.8, mode=LOW, sweep=lambda i: 600.0 + 2800.0 * env[i])
    elif kind == "strings":
        freqs = vibrato(steady(freq, n), 5.0, 0.004)
        tone = [a + b for a, b in zip(saw(freqs), saw([f * 1.006 for f in freqs]))]
        tone = filtered(tone, 1800.0, q=0.6, mode=LOW)
        env = envelope(n, 0.4, 0.2, 0.85, 0.4)
    else:  # "keys": a soft electric piano
        return fm_bell(freq, seconds, ratio=1.0, index=1.5, decay=0.5)
    return times(tone, env)


def lead_voice(freq, seconds, rng, kind):
    n = int(seconds * SR)
    if kind == "bell":
        return fm_bell(freq, seconds + 0.3, ratio=3.5, index=2.2, decay=0.4)
    if kind == "square":
        freqs = vibrato(steady(freq, n), 6.0, 0.01, delay=0.12)
        tone = filtered(pulse(freqs, 0.5), 3000.0, mode=LOW)
        env = envelope(n, 0.005, 0.08, 0.7, 0.05)
    elif kind == "flute":
        freqs = vibrato(steady(freq, n), 5.0, 0.012, delay=0.1)
        tone = [a + 0.15 * b for a, b in zip(sine(freqs), sine([f * 2 for f in freqs]))]
        breath = filtered(noise(n, rng), freq * 2.0, q=2.0, mode=BAND)
        tone = [t + 0.2 * b for t, b in zip(tone, breath)]
        env = envelope(n, 0.04, 0.1, 0.8, 0.08)
    elif kind == "chip":
        freqs = vibrato(steady(freq, n), 7.0, 0.012, delay=0.08)
        tone = pulse(freqs, 0.125)
        env = envelope(n, 0.001, 0.1, 0.65, 0.02)
    else:  # "pluck"
        return karplus(freq, seconds + 0.4, rng, brightness=0.6, decay=0.995)
    return times(tone, env)


def drum_kit(rng, style):
    if style == "chip":
        return {
            "k": lambda: times(triangle_chip(glide(180.0, 50.0, int(0.12 * SR), 0.5)), exp_decay(int(0.12 * SR), 0.05)),
            "s": lambda: chip_noise_drum(rng, 0.15, 3, 0.05),
            "h": lambda: chip_noise_drum(rng, 0.04, 1, 0.01),
        }
    return {
        "k": lambda: kick(rng),
        "s": lambda: snare(rng),
        "h": lambda: hat(rng),
        "H": lambda: hat(rng, True),
        "t": lambda: tom(rng, 110.0),
        "T": lambda: tom(rng, 75.0),
    }


def play_notes(song, part, notes, voice, gain, gate=0.9):
    for note, start, beats in notes:
        song.add(part, voice(midi_hz(note), beats * song.beat * gate), start, gain)


def music1(rng):
    # The menu's bright theme: C major, a bell melody over soft keys.
    song = Song(100, 4, 60, MAJOR, (0, 4, 5, 3))  # I V vi IV
    for bar in range(song.bars):
        root = song.degree(song.chords[bar], -2)
        start = 0.0
        for offset, length in ((0, 0.75), (12, 0.25), (0, 0.5), (7, 0.5), (0, 0.75), (12, 0.25), (7, 0.5), (12, 0.5)):
            song.add("bass", bass_voice(midi_hz(root + offset), length * song.beat * 0.9, rng, "round"), bar * 4 + start)
            start += length
        for k, note in enumerate(song.chord(bar)):
            for beat in (0.0, 1.5, 2.5):
                song.add("chords", chord_voice(midi_hz(note), 1.0 * song.beat, rng, "keys"), bar * 4 + beat + 0.01 * k)
    rhythms = [(1.0, 0.5, 0.5, 1.0, 1.0), (0.5, 0.5, 1.0, 1.5, -0.5), (1.0, 0.5, 0.5, 1.0, 1.0), (1.5, 0.5, 2.0)]
    play_notes(song, "lead", melody_line(song, rng, rhythms, 1), lambda f, s: lead_voice(f, s, rng, "bell"), 0.8)
    kit = drum_kit(rng, "acoustic")
    drum_pattern(song, rng, {"k": "x.......x.o.....", "s": "....x.......x...", "h": "x.o.x.o.x.o.x.oo"}, kit)
    song.echo("lead", 0.75, 0.35, 0.3)
    return song.render({"bass": 0.55, "chords": 0.22, "lead": 0.35, "drums": 0.5})


def music2(rng):
    # A driving level track: A minor at 140, square lead and pulse bass in sixteenths.
    song = Song(140, 6, 57, MINOR, (0, 5, 2, 6, 0, 4))  # i VI III VII i v
    for bar in range(song.bars):
        root = song.degree(song.chords[bar], -2)
        for s in range(16):
            note = root + (12 if s % 4 == 2 else 0)
            song.add("bass", bass_voice(midi_hz(note), 0.22 * song.beat, rng, "pulse"), bar * 4 + s / 4.0,
                     1.0 if s % 4 == 0 else 0.7)
        for k, note in enumerate(song.chord(bar)):
            for beat in (0.0, 0.75, 2.0, 2.75):
                song.add("chords", chord_voice(midi_hz(note + 12), 0.5 * song.beat, rng, "stab"), bar * 4 + beat)
    rhythms = [(0.5, 0.5, 0.5, 0.5, 1.0, 1.0), (0.75, 0.75, 0.5, 2.0), (0.5, 0.5, 1.0, 0.5, 0.5, 1.0)]
    play_notes(song, "lead", melody_line(song, rng, rhythms, 1, leap=3), lambda f, s: lead_voice(f, s, rng, "square"), 0.7)
    kit = drum_kit(rng, "acoustic")
    drum_pattern(song, rng, {"k": "x.....x.x.......", "s": ["....x.......x...", "....x.......x.xx"],
                             "h": "x.x.x.x.x.x.x.x.", "H": "..............x."}, kit)
    song.echo("lead", 0.5, 0.25, 0.2)
    return song.render({"bass": 0.45, "chords": 0.18, "lead": 0.3, "drums": 0.55})


def music3(rng):
    # A laid-back groove: D dorian at 90, organ chords, flute lead, swung hats.
    song = Song(90, 4, 62, DORIAN, (0, 3, 0, 4))  # i IV i v
    swing = 0.08
    for bar in range(song.bars):
        root = song.degree(song.chords[bar], -2)
        for start, offset, length in ((0, 0, 0.75), (0.75, 0, 0.25), (1.5, 7, 0.5), (2.0, 10, 0.5),
                                      (2.75, 12, 0.5), (3.5, 7, 0.5)):
            song.add("bass", bass_voice(midi_hz(root + offset), length * song.beat, rng, "saw"), bar * 4 + start)
        for k, note in enumerate(song.chord(bar, 4)):
            for beat, length in ((0.5, 0.4), (1.5, 0.9), (3.0, 0.4)):
                song.add("chords", chord_voice(midi_hz(note), length * song.beat, rng, "organ"), bar * 4 + beat)
    rhythms = [(1.5, 0.5, 1.0, -1.0), (0.5, 0.5, 0.5, 0.5, 2.0), (1.0, 1.0, 0.5, 1.5), (3.0, -1.0)]
    play_notes(song, "lead", melody_line(song, rng, rhythms, 1), lambda f, s: lead_voice(f, s, rng, "flute"), 0.9, gate=1.0)
    kit = drum_kit(rng, "acoustic")
    for bar in range(song.bars):
        for s in range(8):
            song.add("drums", kit["h"](), bar * 4 + s * 0.5 + (swing if s % 2 else 0), 0.6 if s % 2 else 0.9)
    drum_pattern(song, rng, {"k": "x.....x...x.....", "s": "....x.......x..o"}, kit)
    song.echo("lead", 1.5, 0.3, 0.35)
    return song.render({"bass": 0.5, "chords": 0.12, "lead": 0.4, "drums": 0.5})


def music4(rng):
    # A quick bright chase: F major at 160, old-console voices and fast arpeggios.
    song = Song(160, 8, 65, MAJOR, (0, 3, 4, 0, 5, 3, 1, 4))  # I IV V I vi IV ii V
    for bar in range(song.bars):
        root = song.degree(song.chords[bar], -2)
        for s in range(8):
            note = root + (0, 12, 7, 12)[s % 4]
            song.add("bass", bass_voice(midi_hz(note), 0.45 * song.beat, rng, "chip"), bar * 4 + s / 2.0)
        tones = song.chord(bar)
        for s in range(16):
            note = tones[s % 3] + 12
            song.add("chords", lead_voice(midi_hz(note), 0.22 * song.beat, rng, "chip"), bar * 4 + s / 4.0)
    rhythms = [(1.0, 1.0, 0.5, 0.5, 1.0), (1.5, 0.5, 2.0), (0.5, 0.5, 0.5, 0.5, 1.0, 1.0), (2.0, 1.0, 1.0)]
    play_notes(song, "lead", melody_line(song, rng, rhythms, 2), lambda f, s: lead_voice(f, s, rng, "square"), 0.6)
    kit = drum_kit(rng, "chip")
    drum_pattern(song, rng, {"k": "x...x...x...x...", "s": "....x.......x...", "h": "..x...x...x...x."}, kit)
    return song.render({"bass": 0.4, "chords": 0.14, "lead": 0.42, "drums": 0.4})


def music5(rng):
    # A tense stretch: E phrygian at 115, gritty bass, strings, plucked lead, toms.
    song = Song(115, 4, 64, PHRYGIAN, (0, 1, 0, 6))  # i bII i bvii
    for bar in range(song.bars):
        root = song.degree(song.chords[bar], -2)
        for s in range(16):
            if s in (0, 3, 6, 8, 10, 11, 14):
                song.add("bass", bass_voice(midi_hz(root + (12 if s == 11 else 0)), 0.22 * song.beat, rng, "grit"),
                         bar * 4 + s / 4.0)
        for note in song.chord(bar):
            song.add("chords", chord_voice(midi_hz(note), 4 * song.beat, rng, "strings"), bar * 4)
    rhythms = [(0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0), (0.75, 0.75, 0.5, 2.0), (0.5, 0.5, 1.0, 0.5, 0.5, 1.0),
               (1.0, 1.0, 2.0)]
    play_notes(song, "lead", melody_line(song, rng, rhythms, 0, leap=1), lambda f, s: lead_voice(f, s, rng, "pluck"), 0.8)
    kit = drum_kit(rng, "acoustic")
    drum_pattern(song, rng, {"k": "x..x..x...x.....", "s": "........x.......",
                             "t": ["..............x.", "..............xx"], "T": "...............x",
                             "h": "..x...x...x...x."}, kit)
    song.echo("lead", 0.75, 0.4, 0.3)
    return song.render({"bass": 0.5, "chords": 0.14, "lead": 0.45, "drums": 0.5})


SOUNDS = {
    "Click": make_click,
    "Coin": make_coin,
    "Jump": make_jump,
    "Shot": make_shot,
    "TouchBall": make_touch_ball,
    "Ex": make_ex,
    "PowerUp": make_power_up,
    "Win": make_win,
    "Brov": make_brov,
    "Pallum": make_pallum,
    "Dorrik": make_dorrik,
    "Music": make_music_sting,
    "Music1": music1,
    "Music2": music2,
    "Music3": music3,
    "Music4": music4,
    "Music5": music5,
}


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    out_dir = args[0]
    report = "--report" in argv
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    for name, make in SOUNDS.items():
        samples = make(random.Random("dribble-dash-" + name))
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, samples)
        total += os.path.getsize(path)
        if report:
            peak = max(abs(v) for v in samples)
            rms = math.sqrt(sum(v * v for v in samples) / len(samples))
            print("%-10s %6.2f s  peak %5.1f dBFS  rms %5.1f dBFS" %
                  (name, len(samples) / SR, 20 * math.log10(peak), 20 * math.log10(rms)))
    if report:
        print("total %.2f MB" % (total / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
