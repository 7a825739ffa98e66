#!/usr/bin/env python3
# Integrated loudness (ITU-R BS.1770: K-weighted, gated 400 ms blocks) of raw
# mono 32-bit float samples at 44100 Hz, as SDL's disk audio driver writes
# them; with two files (music, then effects) also how far the second sits over
# the first. The same measure as tests/audio/balance_test.cpp, for the real
# program's output:
#   for f in $(seq 6 6 20000); do echo "$f Z tap"; done >z6.txt
#   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=music.raw \
#       build/vorlumen --seed 3 --debug --no-focus-pause --input z6.txt --sound-volume 0
#   (again with SDL_DISKAUDIOFILE=effects.raw and --music-volume 0)
#   tools/loudness.py music.raw effects.raw
import array
import math
import sys

RATE = 44100.0


def biquad(b0, b1, b2, a1, a2):
    """A filter section, direct form I, as a function of one sample."""
    x1 = x2 = y1 = y2 = 0.0

    def run(x):
        nonlocal x1, x2, y1, y2
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x, y1, y
        return y

    return run


def k_weighting():
    """The high shelf (+4 dB over about 1.7 kHz) and the 38 Hz high pass, for this rate."""
    k = math.tan(math.pi * 1681.974450955533 / RATE)
    q = 0.7071752369554196
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = biquad((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                   2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    k = math.tan(math.pi * 38.13547087602444 / RATE)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    high_pass = biquad(1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    return lambda x: high_pass(shelf(x))


def lufs_of(path):
    """Integrated loudness of the file and its length in seconds."""
    samples = array.array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    weigh = k_weighting()
    step = int(RATE) // 10
    squares, acc = [], 0.0
    for i, x in enumerate(samples):
        y = weigh(x)
        acc += y * y
        if (i + 1) % step == 0:
            squares.append(acc)
            acc = 0.0
    blocks = [sum(squares[i:i + 4]) / (4 * step) for i in range(len(squares) - 3)]

    def loudness(z):
        return -0.691 + 10 * math.log10(z)

    def gated_mean(gate):
        kept = [z for z in blocks if z > 0 and loudness(z) > gate]
        return sum(kept) / len(kept) if kept else 0.0

    relative = loudness(gated_mean(-70)) - 10
    return loudness(gated_mean(relative)), len(samples) / RATE


if len(sys.argv) not in (2, 3):
    sys.exit("usage: loudness.py FILE.raw [EFFECTS.raw]")
results = [lufs_of(p) for p in sys.argv[1:]]
for path, (lufs, seconds) in zip(sys.argv[1:], results):
    print("%s: %.1f LUFS over %.0f s" % (path, lufs, seconds))
if len(results) == 2:
    print("the second %.1f LU over the first" % (results[1][0] - results[0][0]))
