#!/usr/bin/env python3
"""Computes the example filter files of this folder (python3 with mpmath).

Every filter is normalised to a cut-off (or centre) frequency of 1 rad/s and denormalised to
1 kHz by freqScale = 2*pi*1000. The files hold one number a line in the suite's number layout
(16 significant digits), lines ending in CR LF, and the end-of-file mark 0x1A.
"""

import os

import mpmath as mp

mp.mp.dps = 40
FREQ_SCALE = 2 * mp.pi * 1000
HERE = os.path.dirname(os.path.abspath(__file__))


def number_text(x):
    """A double-precision number as the programs of the suite write it, with its blank."""
    x = float(x)
    if x == 0:
        return " 0 "
    sign = "-" if x < 0 else " "
    mantissa, exponent = f"{abs(x):.15e}".split("e")
    digits = mantissa.replace(".", "").rstrip("0")
    point = int(exponent) + 1
    n = len(digits)
    if point <= 16 and point - n >= -16:
        if point <= 0:
            body = "." + "0" * -point + digits
        elif point < n:
            body = digits[:point] + "." + digits[point:]
        else:
            body = digits + "0" * (point - n)
    else:
        body = digits[0] + ("." + digits[1:] if n > 1 else "")
        e = point - 1
        body += "D" + ("+" if e >= 0 else "-") + f"{abs(e):02d}"
    return sign + body + " "


def write_tfile(name, response, approx, zeros, poles, sweep_scale, gain):
    items = [0, 0, response, approx, len(poles), len(zeros)]
    for root in zeros + poles:
        items += [mp.re(root), mp.im(root)]
    items += [sweep_scale, FREQ_SCALE] + [0] * 8 + [gain, 0]
    text = "".join(number_text(item) + "\r\n" for item in items) + "\x1a"
    with open(os.path.join(HERE, name), "w", newline="") as out:
        out.write(text)


def conjugate_pair(root):
    return [mp.mpc(mp.re(root), abs(mp.im(root))), mp.mpc(mp.re(root), -abs(mp.im(root)))]


def butterworth_pairs(order):
    """Upper half-plane poles of the normalised Butterworth prototype, lowest Q first."""
    angles = [(2 * k - 1) * mp.pi / (2 * order) for k in range(1, order // 2 + 1)]
    return [mp.mpc(-mp.sin(a), mp.cos(a)) for a in reversed(angles)]


def chebyshev_pairs(order, ripple_db):
    epsilon = mp.sqrt(10 ** (mp.mpf(ripple_db) / 10) - 1)
    a = mp.asinh(1 / epsilon) / order
    angles = [(2 * k - 1) * mp.pi / (2 * order) for k in range(1, order // 2 + 1)]
    return [mp.mpc(-mp.sinh(a) * mp.sin(t), mp.cosh(a) * mp.cos(t)) for t in reversed(angles)], epsilon


def elliptic_lowpass(order, ripple_db, stop_db):
    """Zeros and poles (upper half-plane ones, then for odd order the real pole) of a normalised
    elliptic low-pass, by the Jacobi elliptic functions."""
    ep = mp.sqrt(10 ** (mp.mpf(ripple_db) / 10) - 1)
    es = mp.sqrt(10 ** (mp.mpf(stop_db) / 10) - 1)
    k1 = ep / es
    k1p = mp.sqrt(1 - k1 ** 2)
    half = order // 2
    u = [mp.mpf(2 * i - 1) / order for i in range(1, half + 1)]
    K1p = mp.ellipk(k1p ** 2)
    kp = k1p ** order * mp.fprod(mp.ellipfun("sn", ui * K1p, m=k1p ** 2) for ui in u) ** 4
    k = mp.sqrt(1 - kp ** 2)
    K = mp.ellipk(k ** 2)
    # v0 solves sn(j v0 K, k) = j/ep scaled through the degree equation.
    K1 = mp.ellipk(k1 ** 2)
    v0 = -1j * mp.ellipf(mp.asin(1j / ep), k1 ** 2) / (order * K1)
    zeros = [1j / (k * mp.ellipfun("cd", ui * K, m=k ** 2)) for ui in u]
    poles = [1j * mp.ellipfun("cd", (ui - 1j * v0) * K, m=k ** 2) for ui in u]
    real_pole = mp.re(1j * mp.ellipfun("sn", 1j * v0 * K, m=k ** 2)) if order % 2 else None
    return zeros, poles, real_pole, ep


def lowpass_to_bandpass(pole, bandwidth):
    """The two band-pass poles of one prototype pole: roots of s^2 - p*B*s + 1."""
    root = mp.sqrt((pole * bandwidth) ** 2 - 4)
    return [(pole * bandwidth + root) / 2, (pole * bandwidth - root) / 2]


def lowpass_to_bandreject(pole, bandwidth):
    """The two band-reject poles of one prototype pole: roots of s^2 - (B/p)*s + 1."""
    b = bandwidth / pole
    root = mp.sqrt(b ** 2 - 4)
    return [(b + root) / 2, (b - root) / 2]


def upper(roots):
    return [r for r in roots if mp.im(r) > 0]


def magnitude(zeros, poles, gain, w):
    s = 1j * w
    return abs(gain * mp.fprod(s - z for z in zeros) / mp.fprod(s - p for p in poles))


def butterworth5():
    poles = [mp.mpc(-1, 0)]
    for pole in butterworth_pairs(5):
        poles += conjugate_pair(pole)
    assert abs(magnitude([], poles, 1, 1) - 1 / mp.sqrt(2)) < 1e-30
    write_tfile("butterworth5_lowpass.tfile", 0, 0, [], poles, 1, 1)


def chebyshev4_highpass():
    pairs, epsilon = chebyshev_pairs(4, 0.5)
    poles = []
    for pole in pairs:
        poles += conjugate_pair(1 / pole)
    zeros = [mp.mpc(0, 0)] * 4
    gain = 1 / mp.sqrt(1 + epsilon ** 2)
    assert abs(magnitude(zeros, poles, gain, 1) - gain) < 1e-30
    write_tfile("chebyshev4_highpass.tfile", 3, 1, zeros, poles, 2, gain)


def butterworth4_bandpass(bandwidth):
    poles = []
    for pole in butterworth_pairs(2):
        for root in upper(lowpass_to_bandpass(pole, bandwidth) +
                          lowpass_to_bandpass(mp.conj(pole), bandwidth)):
            poles += conjugate_pair(root)
    zeros = [mp.mpc(0, 0)] * 2
    gain = bandwidth ** 2
    assert abs(magnitude(zeros, poles, gain, 1) - 1) < 1e-30
    write_tfile("butterworth4_bandpass.tfile", 1, 0, zeros, poles, 1, gain)


def butterworth4_bandreject(bandwidth):
    poles = []
    for pole in butterworth_pairs(2):
        for root in upper(lowpass_to_bandreject(pole, bandwidth) +
                          lowpass_to_bandreject(mp.conj(pole), bandwidth)):
            poles += conjugate_pair(root)
    zeros = conjugate_pair(mp.mpc(0, 1)) * 2
    assert abs(magnitude(zeros, poles, 1, 0) - 1) < 1e-30
    write_tfile("butterworth4_bandreject.tfile", 2, 0, zeros, poles, 1, 1)


def elliptic5_lowpass(ripple_db, stop_db):
    upper_zeros, upper_poles, real_pole, ep = elliptic_lowpass(5, ripple_db, stop_db)
    zeros = []
    for zero in upper_zeros:
        zeros += conjugate_pair(zero)
    poles = [mp.mpc(real_pole, 0)]
    for pole in upper_poles:
        poles += conjugate_pair(pole)
    gain = mp.re(mp.fprod(-p for p in poles) / mp.fprod(-z for z in zeros))
    assert abs(magnitude(zeros, poles, gain, 0) - 1) < 1e-25
    assert abs(magnitude(zeros, poles, gain, 1) - 1 / mp.sqrt(1 + ep ** 2)) < 1e-25
    write_tfile("elliptic5_lowpass.tfile", 0, 2, zeros, poles, 1, gain)


if __name__ == "__main__":
    butterworth5()
    chebyshev4_highpass()
    butterworth4_bandpass(mp.mpf(1) / 4)
    butterworth4_bandreject(mp.mpf(1) / 2)
    elliptic5_lowpass(0.5, 50)
