#!/usr/bin/env python3
"""Writes the program's sounds: mono, signed 16-bit little-endian PCM at 44100 Hz,
the format the mixer opens its device with (it converts nothing)."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100


def click_beep(duration_s=0.06, frequency_hz=1760.0, amplitude=0.45):
    """A short sine beep with a fast attack and an exponential decay: no click at either end."""
    count = int(RATE * duration_s)
    attack = int(RATE * 0.002)
    samples = []
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, i / attack) * math.exp(-t / (duration_s / 4))
        envelope *= min(1.0, (count - i) / attack)
        value = amplitude * envelope * math.sin(2 * math.pi * frequency_hz * t)
        samples.append(int(round(value * 32767)))
    return samples


def write_wav(path, samples):
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    target = root / "x" / "resources" / "sound" / "menu_click_beep.wav"
    write_wav(target, click_beep())
    print(target)


if __name__ == "__main__":
    main()
