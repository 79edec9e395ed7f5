#!/usr/bin/env python3
"""The gain sweep of the files choose writes, held against scipy.

Usage: choose_sweep.py CHOOSE DESIGN1 DESIGN2 COEFFS

For a grid of requirements (bands up to 1000:1 wide among them), design1 runs on each file
choose writes; the sections it prints, multiplied up to each one in turn, must peak within
0.1 dB of 1 (their seven printed digits allow 0.002 dB more): the sweepScale choose picked lets
the gain sweep find every peak. A file with a sweepScale that misses a peak: the miss that
choose --check reports, and the level of the output amplifier of that section above the filter's
output, must be scipy's within 0.005 dB.
"""

import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy import optimize, signal

import choose_programs as programs  # noqa: E402  (reads the programs from sys.argv)

FAILURES = []
SWEEP_MISS_DB = 0.1
PRINTED_DIGITS_DB = 0.002


def fail(message):
    FAILURES.append(message)
    print("FAIL:", message)


def section_polynomials(functions):
    """Each printed section as numpy polynomials (highest power first) in s, rad/s."""
    polynomials = []
    for numerator, denominator in programs.cascade_of(functions):
        polynomials.append(tuple(np.array([side.get(k, 0.0) for k in (2, 1, 0)])
                                 for side in (numerator, denominator)))
    return polynomials


def cascade_peaks(polynomials):
    """The peak in dB of the cascade up to each section: a dense grid, then the bounded
    maximum between the neighbours of its best point."""
    roots = [abs(r) for _, d in polynomials for r in np.roots(d) if r != 0]
    low, high = math.log10(min(roots)) - 3, math.log10(max(roots)) + 3
    omegas = np.logspace(low, high, 200000)
    peaks = []
    level = np.zeros_like(omegas)

    def level_at(log_omega, upto):
        value = 0.0
        for n, d in polynomials[:upto + 1]:
            _, h = signal.freqs(n, d, [10 ** log_omega])
            value += 20 * math.log10(abs(h[0]))
        return value

    for j, (n, d) in enumerate(polynomials):
        _, h = signal.freqs(n, d, omegas)
        level = level + 20 * np.log10(np.abs(h))
        k = int(np.argmax(level))
        a, b = math.log10(omegas[max(k - 1, 0)]), math.log10(omegas[min(k + 1, len(omegas) - 1)])
        best = optimize.minimize_scalar(lambda x: -level_at(x, j), bounds=(a, b),
                                        method="bounded", options={"xatol": 1e-12})
        peaks.append(max(level[k], -best.fun))
    return peaks


def design1_sections(folder):
    status, screen = programs.run(programs.DESIGN1, folder, "\r" * 200)
    if status != 0 or "QR STARTED" not in screen:
        return None
    return section_polynomials(programs.function_lines(screen))


def with_stand_in(folder):
    path = os.path.join(folder, "QR.EXE")
    with open(path, "w") as qr:
        qr.write("#!/bin/sh\necho QR STARTED\n")
    os.chmod(path, 0o755)


def requirements():
    out = []
    for order in (1, 2, 3, 4, 6, 10):
        out.append(["--response", "bandpass", "--approx", "butterworth", "--order", str(order),
                    "--passband", "20,20000"])
        out.append(["--response", "bandpass", "--approx", "chebyshev", "--order", str(order),
                    "--ripple", "0.5", "--passband", "100,10000"])
    for response, passband in (("lowpass", "1000"), ("highpass", "1000"),
                               ("bandpass", "800,1250"), ("bandreject", "500,2000")):
        for approx, extra in (("butterworth", []), ("elliptic", ["--ripple", "0.5",
                                                                 "--attenuation", "50"]),
                              ("bessel", [])):
            out.append(["--response", response, "--approx", approx, "--order", "5",
                        "--passband", passband] + extra)
    return out


def check_written(args):
    label = " ".join(args)
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([programs.CHOOSE] + args, cwd=folder, capture_output=True,
                              text=True)
        if done.returncode != 0:
            fail(f"{label}: choose: {done.stderr.strip()}")
            return
        with_stand_in(folder)
        polynomials = design1_sections(folder)
        if polynomials is None:
            fail(f"{label}: design1 did not run to its end")
            return
        for j, peak in enumerate(cascade_peaks(polynomials)):
            if not peak <= SWEEP_MISS_DB + PRINTED_DIGITS_DB:
                fail(f"{label}: the cascade to section {j + 1} peaks at {peak:.4f} dB")


# The 20 Hz to 20 kHz Butterworth band-pass as choose wrote it with sweepScale 17.
MISSING_FILE = [
    "0", "0", "1", "0", "4", "2", "0", "0", "0", "0", "-2.236059010889875D-02",
    "2.240544567612701D-02", "-2.236059010889875D-02", "-2.240544567612701D-02",
    "-22.315958505114", "22.36072454089902", "-22.315958505114", "-22.36072454089902", "17",
    "3973.835306318441", "0", "0", "0", "0", "0", "0", "0", "0", "998.0009999999998", "0"]


def check_reported_miss():
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "TFILE"), "w", newline="") as f:
            f.write("".join(f" {item} \r\n" for item in MISSING_FILE))
        report = subprocess.run([programs.CHOOSE, "--check", "TFILE"], cwd=folder,
                                capture_output=True, text=True).stdout
        reported = {int(j): float(db) for j, db in re.findall(
            r"misses the peak of the cascade to section (\d+) by\s+(\S+) dB", report)}
        with_stand_in(folder)
        polynomials = design1_sections(folder)
        if polynomials is None or not reported:
            fail(f"no miss reported or design1 did not run: {report}")
            return
        peaks = cascade_peaks(polynomials)
        for j, peak in enumerate(peaks, start=1):
            if peak > SWEEP_MISS_DB and not abs(reported.get(j, math.nan) - peak) <= 0.005:
                fail(f"section {j}: --check reports {reported.get(j)} dB, scipy {peak:.4f} dB")
        # design1's multiple-feedback band-pass has its output amplifier alone: its level above
        # the filter's output is the cascade's peak over the whole filter's.
        level = re.search(r"design1 section 1 op-amp 1 peaks\s+(\S+) dB", report)
        if not (level and abs(float(level.group(1)) - (peaks[0] - peaks[-1])) <= 0.005):
            fail(f"design1 section 1's level: {level and level.group(1)} dB, scipy "
                 f"{peaks[0] - peaks[-1]:.4f} dB")
        print(f"sweepScale 17: scipy's cascade peaks {', '.join(f'{p:.4f}' for p in peaks)} dB;"
              f" --check: {reported}")


if __name__ == "__main__":
    grid = requirements()
    for args in grid:
        check_written(args)
    check_reported_miss()
    print(f"{len(grid)} requirements, {len(FAILURES)} failures")
    sys.exit(1 if FAILURES else 0)
