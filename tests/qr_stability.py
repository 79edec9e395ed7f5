#!/usr/bin/env python3
"""Counts the unstable builds of a filter apart from qr and holds qr's count against it.

Usage: qr_stability.py CHOOSE QR

The 9th-order elliptic low-pass (20 kHz, 0.1 dB, 80 dB from 28 kHz) with design1's circuits:
qr's yield page counts its unstable builds at R 1 %, C 5 %. Here the same tolerances are drawn
afresh about the standard values of qr's own netlist, each section's modified nodal equations
G + s C are set up from that netlist with its input at ground, and its natural frequencies are
the finite generalized eigenvalues of the pencil (scipy); a build is unstable when any lies in
the closed right half-plane. The two shares agree within three standard deviations. With
design2's circuits and single-pole op-amps of 1 MHz, qr names as unstable the sections the
same equations, with the netlist's op-amp subcircuits, find unstable.
"""

import math
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy import linalg

CHOOSE, QR = sys.argv[1], sys.argv[2]
RUNS = 10000
# Far above any natural frequency of the circuits (rad/s): larger eigenvalues of the pencil are
# its infinite ones, smeared by round-off.
FINITE = 1e12


def sections_of(netlist):
    """Each section's parts: (kind, name, nodes, value), its input node first."""
    sections, current = [], None
    for text in netlist.splitlines():
        if text.startswith("* section"):
            current = {"parts": [], "input": None}
            sections.append(current)
            continue
        if text.startswith("."):
            break
        if current is None or not text or text.startswith("*"):
            continue
        fields = text.split()
        name = fields[0]
        if name.startswith("X"):
            current["parts"].append(("X", name, fields[1:4], fields[4]))
        elif name.startswith("E"):
            current["parts"].append(("E", name, fields[1:5], float(fields[5])))
        elif name.startswith("V"):
            current["parts"].append(("W", name, fields[1:3], 0.0))
        else:
            current["parts"].append((name[0], name, fields[1:3], float(fields[3])))
    for k, section in enumerate(sections):
        section["input"] = "in" if k == 0 else "s%d" % k
    return sections


def subcircuits(netlist):
    """Each single-pole op-amp subcircuit's pole resistance and capacitance."""
    models = {}
    for found in re.finditer(r"\.subckt (\S+) inp inn outp\nGin 0 pole inp inn 1\n"
                             r"Rpole pole 0 (\S+)\nCpole pole 0 (\S+)\n", netlist):
        models[found.group(1)] = (float(found.group(2)), float(found.group(3)))
    return models


def natural_frequencies(section, values, models=None):
    """The finite roots of det(G + s C) for the section with these part values."""
    grounded = {"0", section["input"]}
    nodes = {}
    for kind, name, pins, _ in section["parts"]:
        for pin in pins + ([name + "#pole"] if kind == "X" else []):
            if pin not in grounded and pin not in nodes:
                nodes[pin] = len(nodes)
    branches = [p for p in section["parts"] if p[0] in "EWX"]
    size = len(nodes) + len(branches)
    g, c = np.zeros((size, size)), np.zeros((size, size))
    index = lambda pin: nodes.get(pin, -1)

    def stamp(matrix, a, b, y):
        for i, j, sign in ((a, a, 1), (b, b, 1), (a, b, -1), (b, a, -1)):
            if i >= 0 and j >= 0:
                matrix[i, j] += sign * y

    row = len(nodes)
    for kind, name, pins, _ in section["parts"]:
        if kind == "R":
            stamp(g, index(pins[0]), index(pins[1]), 1 / values[name])
        elif kind == "C":
            stamp(c, index(pins[0]), index(pins[1]), values[name])
        elif kind == "X":
            # A unit transconductance from the inputs into the pole's R and C; the output
            # follows the pole node.
            resistance, capacitance = models[section_model(section, name)]
            plus, minus, out, pole = (index(pins[0]), index(pins[1]), index(pins[2]),
                                      index(name + "#pole"))
            for pin, sign in ((plus, -1), (minus, 1)):
                if pin >= 0:
                    g[pole, pin] += sign
            g[pole, pole] += 1 / resistance
            c[pole, pole] += capacitance
            g[out, row] += 1
            g[row, out] += 1
            g[row, pole] -= 1
            row += 1
        else:
            # A source's branch current leaves its first node and enters its second.
            out, back = index(pins[0]), index(pins[1])
            for pin, sign in ((out, 1), (back, -1)):
                if pin >= 0:
                    g[pin, row] += sign
            if kind == "W":
                for pin, sign in ((out, 1), (back, -1)):
                    if pin >= 0:
                        g[row, pin] += sign
            else:
                # V(out) / gain - (V(+) - V(-)) = 0; the outputs drive from ground.
                if out >= 0:
                    g[row, out] += 1 / values[name]
                for pin, sign in ((index(pins[2]), -1), (index(pins[3]), 1)):
                    if pin >= 0:
                        g[row, pin] += sign
            row += 1
    eigenvalues = linalg.eigvals(g, -c)
    return [z for z in eigenvalues if np.isfinite(z) and abs(z) < FINITE]


def section_model(section, name):
    return next(model for kind, part, _, model in section["parts"] if part == name)


def unstable_sections(sections, models):
    """The numbers of the sections with a natural frequency in the closed right half-plane."""
    found = set()
    for k, section in enumerate(sections):
        values = {name: value for kind, name, _, value in section["parts"] if kind != "X"}
        if any(z.real >= 0 for z in natural_frequencies(section, values, models)):
            found.add(k + 1)
    return found


def main():
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([CHOOSE, "--response", "lowpass", "--approx", "elliptic", "--passband",
                        "20000", "--ripple", "0.1", "--stopband", "28000", "--attenuation", "80"],
                       cwd=folder, check=True, capture_output=True)
        report = subprocess.run([QR, "--circuits", "design1", "--tolerance", "R=1%,C=5%",
                                 "--runs", str(RUNS), "--ranking", "off"],
                                cwd=folder, capture_output=True, text=True)
        with open(folder + "/qr.cir") as netlist:
            sections = sections_of(netlist.read())
        slow = subprocess.run([QR, "--circuits", "design2", "--gbw", "1M"], cwd=folder,
                              capture_output=True, text=True)
        with open(folder + "/qr.cir") as netlist:
            slow_netlist = netlist.read()
    named = {int(n) for n in re.findall(r"section (\d+) is unstable", slow.stdout)}
    expected = unstable_sections(sections_of(slow_netlist), subcircuits(slow_netlist))
    print("design2 with 1 MHz op-amps: qr names sections %s unstable, the reference %s" %
          (sorted(named), sorted(expected)))
    if not expected or named != expected:
        print("FAIL: the unstable sections differ")
        return 1
    found = re.search(r"unstable: (\d+) builds?", report.stdout)
    if not found:
        print("FAIL: no count of unstable builds in\n" + report.stdout)
        return 1
    qr_unstable = int(found.group(1))

    rng = np.random.default_rng(20)
    nominal = [{name: value for _, name, _, value in s["parts"]} for s in sections]
    unstable = 0
    for _ in range(RUNS):
        for section, values in zip(sections, nominal):
            drawn = dict(values)
            for kind, name, _, value in section["parts"]:
                if kind in "RC":
                    drawn[name] = value * (1 + (0.01 if kind == "R" else 0.05) *
                                           rng.uniform(-1, 1))
            if any(z.real >= 0 for z in natural_frequencies(section, drawn)):
                unstable += 1
                break
    p1, p2 = qr_unstable / RUNS, unstable / RUNS
    pooled = (qr_unstable + unstable) / (2 * RUNS)
    sigma = math.sqrt(pooled * (1 - pooled) * 2 / RUNS)
    print("qr: %d unstable of %d, reference: %d of %d, sigma %.5f" %
          (qr_unstable, RUNS, unstable, RUNS, sigma))
    nominal_poles = [natural_frequencies(s, v) for s, v in zip(sections, nominal)]
    if any(z.real >= 0 for poles in nominal_poles for z in poles):
        print("FAIL: the nominal build is unstable in the reference")
        return 1
    if unstable == 0 or abs(p1 - p2) > 3 * sigma:
        print("FAIL: the shares differ by more than three standard deviations")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
