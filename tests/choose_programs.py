#!/usr/bin/env python3
"""Runs design1, design2 and coeffs on the filter files that choose writes.

Usage: choose_programs.py CHOOSE DESIGN1 DESIGN2 COEFFS

For a grid of requirements of every response type and approximation (odd and even orders,
narrow and wide bands) each program must run to its end without error. The sections that
design1 and design2 print, multiplied out, must have the requirement's response (the 50-digit
reference of choose_reference.py) within 1e-3 dB wherever it is above its peak - 50 dB, up to
the cascade's level, which their gain sweep sets: their seven-digit coefficients move a notch's
zeros enough to pass 1e-3 dB further down its sides. coeffs' numerator over its denominator,
with overallGain and sixteen digits, must have it at its level wherever it is above its
peak - 60 dB.
"""

import math
import os
import re
import subprocess
import sys
import tempfile

import mpmath as mp

sys.argv, programs = sys.argv[:1] + [sys.argv[1], ""], sys.argv[1:]
import choose_reference as ref  # noqa: E402  (reads CHOOSE from sys.argv)

CHOOSE, DESIGN1, DESIGN2, COEFFS = programs
NUMBER = r"-?(?:\d+\.?\d*|\.\d+)(?:E[+-]\d+)?"
TOLERANCE_DB = 1e-3
FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("FAIL:", message)


def run(binary, folder, keys):
    done = subprocess.run([binary], cwd=folder, input=keys.encode(), capture_output=True,
                          timeout=120)
    return done.returncode, done.stdout.decode("latin-1")


def function_lines(screen):
    """The section functions a design program wrote, each joined across its screen rows."""
    rows = screen.replace("\r", "").split("\n")
    functions = []
    for i, row in enumerate(rows):
        if row.startswith("THE  QUADRATIC FUNCTION IS"):
            j = i + 1
            while not rows[j].startswith("("):
                j += 1
            text = rows[j]
            while len(rows[j]) == 80:  # the row was full: the text goes on in the next one
                j += 1
                text += rows[j]
            functions.append(text.split("Q=")[0].strip())
    return functions


def polynomial_of(text):
    """{power: coefficient} of one side of a printed function, e.g. " 1 S^2+ 3648.258 S+ 4.5E+07"."""
    coefficients = {}
    for term in re.split(r"(?<!E)\+", text):
        term = term.strip()
        if not term:
            continue
        match = re.fullmatch(rf"({NUMBER})\s*(S\^2|S)?", term)
        if not match:
            raise ValueError(f"unreadable term {term!r}")
        power = {"S^2": 2, "S": 1, None: 0}[match.group(2)]
        coefficients[power] = float(match.group(1))
    return coefficients


def cascade_of(functions):
    sections = []
    for text in functions:
        numerator, denominator = text[1:-1].split(")/(") if text.endswith(")") else \
            (text[1:].split(")/(")[0], text.split(")/(")[1])
        sections.append((polynomial_of(numerator), polynomial_of(denominator)))
    return sections


def cascade_db(sections, omega):
    s = 1j * omega
    value = 1
    for numerator, denominator in sections:
        value *= sum(c * s ** k for k, c in numerator.items()) / \
            sum(c * s ** k for k, c in denominator.items())
    return 20 * math.log10(abs(value))


def coefficients_db(numerator, denominator, w):
    s = mp.mpc(0, w)
    return float(20 * mp.log10(abs(mp.polyval(numerator[::-1], s) / mp.polyval(denominator[::-1], s))))


def read_results(text):
    lines = [line.strip() for line in text.replace("\x1a", "").split("\r\n") if line.strip()]
    values = [mp.mpf(line.replace("D", "E")) if line != "NOTEOF" else None for line in lines]
    zeros, poles = int(values[2]), int(values[3])
    numerator = values[4:5 + zeros]
    denominator = values[5 + zeros:6 + zeros + poles]
    return numerator, denominator


def reference_db(case, frequencies):
    response, approx, order, ripple, attenuation, passband = case
    zeros, poles, gain = ref.reference_prototype(approx, order, ripple, attenuation, None)
    if response in ("bandpass", "bandreject"):
        f1, f2 = (mp.mpf(f) for f in passband)
        centre = mp.sqrt(f1 * f2)
        bandwidth = (f2 - f1) / centre
    else:
        centre, bandwidth = mp.mpf(passband[0]), 1
    zeros, poles, gain = ref.transform(zeros, poles, gain, response, bandwidth)
    out = []
    for f in frequencies:
        s = 1j * mp.mpf(f) / centre
        h = gain * mp.fprod(s - z for z in zeros) / mp.fprod(s - p for p in poles)
        out.append(float(20 * mp.log10(abs(h))))
    return out, float(centre)


def frequency_grid(case):
    response, _, _, _, _, passband = case
    centre = math.sqrt(passband[0] * passband[-1])
    grid = [centre * 10 ** (k / 400) for k in range(-800, 801)]
    return sorted(grid + list(passband))


def check_case(case):
    response, approx, order, ripple, attenuation, passband = case
    label = f"{response} {approx} order {order} passband {passband}"
    args = ref.options(response, approx, order, passband, None, ripple, attenuation)
    frequencies = frequency_grid(case)
    expected, centre = reference_db(case, frequencies)
    peak = max(expected)
    shown = [i for i, e in enumerate(expected) if e > peak - 60]
    shown_in_sections = [i for i in shown if expected[i] > peak - 50]
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([CHOOSE] + args, cwd=folder, capture_output=True, text=True)
        if done.returncode != 0:
            if not ref.refused_for_the_suite(done.stderr):
                fail(f"{label}: choose: {done.stderr.strip()}")
            return
        with open(os.path.join(folder, "QR.EXE"), "w") as qr:
            qr.write("#!/bin/sh\necho QR STARTED\n")
        os.chmod(os.path.join(folder, "QR.EXE"), 0o755)
        for name, binary in (("design1", DESIGN1), ("design2", DESIGN2)):
            status, screen = run(binary, folder, "\r" * 200)
            if status != 0 or "QR STARTED" not in screen:
                fail(f"{label}: {name} ended with status {status}: {screen[-300:]!r}")
                continue
            sections = cascade_of(function_lines(screen))
            got = [cascade_db(sections, 2 * math.pi * f) for f in frequencies]
            level = max(got[i] for i in shown) - max(expected[i] for i in shown)
            worst = max(abs(got[i] - level - expected[i]) for i in shown_in_sections)
            if not worst <= TOLERANCE_DB:
                fail(f"{label}: {name}'s sections differ by {worst:.3g} dB")
            WORST[name] = max(WORST[name], worst)
        status, screen = run(COEFFS, folder, "RESULTS\rN\r")
        if status != 0:
            fail(f"{label}: coeffs ended with status {status}: {screen[-300:]!r}")
            return
        with open(os.path.join(folder, "RESULTS"), newline="") as f:
            numerator, denominator = read_results(f.read())
        got = [coefficients_db(numerator, denominator, f / centre) for f in frequencies]
        worst = max(abs(got[i] - expected[i]) for i in shown)
        if not worst <= TOLERANCE_DB:
            fail(f"{label}: coeffs' polynomials differ by {worst:.3g} dB")
        WORST["coeffs"] = max(WORST["coeffs"], worst)


def cases():
    out = []
    for approx in ("butterworth", "chebyshev", "inverse-chebyshev", "elliptic", "bessel"):
        ripple = None if approx in ("butterworth", "bessel") else 0.5
        attenuation = 50 if approx in ("inverse-chebyshev", "elliptic") else None
        for order in (3, 4, 7):
            for response, passband in (("lowpass", (1000,)), ("highpass", (1000,)),
                                       ("bandpass", (950, 1050)), ("bandpass", (300, 3000)),
                                       ("bandreject", (900, 1100)), ("bandreject", (250, 4000))):
                out.append((response, approx, order, ripple, attenuation, passband))
    return out


WORST = {"design1": 0.0, "design2": 0.0, "coeffs": 0.0}

if __name__ == "__main__":
    mp.mp.dps = 30
    grid = cases()
    for case in grid:
        check_case(case)
    print(f"{len(grid)} requirements; worst differences in dB: "
          + ", ".join(f"{name} {worst:.3g}" for name, worst in WORST.items()))
    sys.exit(1 if FAILURES else 0)
