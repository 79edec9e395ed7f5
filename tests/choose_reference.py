#!/usr/bin/env python3
"""Checks the filters that choose writes against independent references.

Usage: choose_reference.py CHOOSE EXAMPLES_DIR [part]

Parts (all when none is named):
  mpmath    poles, zeros and gain of every approximation, orders 1-20, against a 50-digit
            mpmath computation (1e-13 relative), stopband edges down to 1e-10 from the passband
  scipy     the same against scipy.signal's prototypes and transformations (1e-12 relative)
  orders    estimated orders against scipy's buttord, cheb1ord, cheb2ord and ellipord (analog)
  examples  the bundled example files rewritten (1e-14 relative, up to the sections' order)
"""

import math
import os
import random
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import mpmath as mp
import numpy as np
from scipy import signal

mp.mp.dps = 50
CHOOSE = sys.argv[1]
EXAMPLES = sys.argv[2]
FAILURES = []


def fail(message):
    FAILURES.append(message)
    if len(FAILURES) <= 30:
        print("FAIL:", message)


# ---------------------------------------------------------------------------------------------
# Running choose and reading its filter file


def read_filter_text(text):
    """The record of a filter file: header codes, zero and pole lists, scales and the gain."""
    fields = text.replace("\x1a", "").split()
    values = [float(f.replace("D", "E")) for f in fields]
    zero_count, pole_count = int(values[5]), int(values[4])
    at = 6
    zeros = [complex(values[at + 2 * i], values[at + 2 * i + 1]) for i in range(zero_count)]
    at += 2 * zero_count
    poles = [complex(values[at + 2 * i], values[at + 2 * i + 1]) for i in range(pole_count)]
    at += 2 * pole_count
    return {
        "header": values[:6],
        "zeros": zeros,
        "poles": poles,
        "sweep": values[at],
        "freq": values[at + 1],
        "gain": values[at + 10],
        "tail": values[at + 2:at + 12],
    }


def refused_for_the_suite(err):
    """choose's refusals of a filter the design programs cannot take: a gain sweep that misses a
    section's peak at every sweepScale (narrow bands of high order), numbers beyond their range."""
    return ("the gain sweep of design1 and design2" in err
            or "leave the suite's number range" in err)


def run_choose(args):
    """choose run with options in a scratch folder: (status, stderr, filter or None, req text)."""
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run([CHOOSE] + args, cwd=folder, capture_output=True, text=True)
        tfile = os.path.join(folder, "TFILE")
        if done.returncode != 0 or not os.path.exists(tfile):
            return done.returncode, done.stderr, None, None
        with open(tfile, newline="") as f:
            text = f.read()
        with open(tfile + ".REQ") as f:
            req = f.read()
        return done.returncode, done.stderr, read_filter_text(text), req


def options(response, approx, order=None, passband=(1000,), stopband=None, ripple=None,
            attenuation=None, norm=None):
    args = ["--response", response, "--approx", approx,
            "--passband", ",".join(repr(float(f)) for f in passband)]
    if order is not None:
        args += ["--order", str(order)]
    if stopband is not None:
        args += ["--stopband", ",".join(repr(float(f)) for f in stopband)]
    if ripple is not None:
        args += ["--ripple", repr(float(ripple))]
    if attenuation is not None:
        args += ["--attenuation", repr(float(attenuation))]
    if norm is not None:
        args += ["--bessel-norm", norm]
    return args


def requirement_value(req, key):
    for line in req.splitlines():
        if line.startswith(key + " "):
            return line.split(" ", 1)[1]
    return None


# ---------------------------------------------------------------------------------------------
# The 50-digit reference prototypes (passband edge at 1, the passband's peak at gain 1)


def eps_of(db):
    return mp.sqrt(mp.power(10, mp.mpf(db) / 10) - 1)


def ref_butterworth(n, ripple):
    eps = mp.mpf(1) if ripple is None else eps_of(ripple)
    r = eps ** (-mp.mpf(1) / n)
    poles = [r * mp.expj(mp.pi * (2 * k + n - 1) / (2 * n)) for k in range(1, n + 1)]
    return [], poles, mp.re(mp.fprod(-p for p in poles))


def ref_chebyshev(n, ripple):
    eps = eps_of(ripple)
    a = mp.asinh(1 / eps) / n
    poles = []
    for k in range(1, n + 1):
        t = (2 * k - 1) * mp.pi / (2 * n)
        poles.append(mp.mpc(-mp.sinh(a) * mp.sin(t), mp.cosh(a) * mp.cos(t)))
    gain = mp.re(mp.fprod(-p for p in poles))
    if n % 2 == 0:
        gain /= mp.sqrt(1 + eps ** 2)
    return [], poles, gain


def ref_inverse_chebyshev(n, ripple, attenuation):
    ep, es = eps_of(ripple), eps_of(attenuation)
    edge = mp.cosh(mp.acosh(es / ep) / n)
    a = mp.asinh(es) / n
    poles, zeros = [], []
    for k in range(1, n + 1):
        t = (2 * k - 1) * mp.pi / (2 * n)
        poles.append(edge / mp.mpc(-mp.sinh(a) * mp.sin(t), mp.cosh(a) * mp.cos(t)))
        if 2 * k - 1 != n:
            zeros.append(mp.mpc(0, edge / mp.cos(t)))
    gain = mp.re(mp.fprod(-p for p in poles) / mp.fprod(-z for z in zeros))
    return zeros, poles, gain


def ref_elliptic_modulus(n, ripple, attenuation):
    k1 = eps_of(ripple) / eps_of(attenuation)
    q = mp.qfrom(k=k1) ** (mp.mpf(1) / n)
    return k1, mp.kfrom(q=q)


def ref_elliptic(n, ripple, attenuation):
    ep = eps_of(ripple)
    k1, k = ref_elliptic_modulus(n, ripple, attenuation)
    m = k ** 2
    big_k = mp.ellipk(m)
    v0 = -1j * mp.ellipf(mp.asin(1j / ep), k1 ** 2) / (n * mp.ellipk(k1 ** 2))
    zeros, poles = [], []
    for i in range(1, n // 2 + 1):
        u = mp.mpf(2 * i - 1) / n
        z = 1j / (k * mp.ellipfun("cd", u * big_k, m=m))
        p = 1j * mp.ellipfun("cd", (u - 1j * v0) * big_k, m=m)
        zeros += [z, mp.conj(z)]
        poles += [p, mp.conj(p)]
    if n % 2:
        poles.append(mp.mpc(mp.re(1j * mp.ellipfun("sn", 1j * v0 * big_k, m=m)), 0))
    gain = mp.re(mp.fprod(-p for p in poles) / mp.fprod(-z for z in zeros))
    if n % 2 == 0:
        gain /= mp.sqrt(1 + ep ** 2)
    return zeros, poles, gain


def ref_bessel(n, norm, ripple=None):
    # Reverse Bessel polynomial, highest power first for polyroots.
    coefficients = [mp.factorial(2 * n - k) / (2 ** (n - k) * mp.factorial(k) * mp.factorial(n - k))
                    for k in range(n, -1, -1)]
    poles = mp.polyroots(coefficients, maxsteps=1000, extraprec=20 * n)
    poles = [mp.mpc(p) for p in poles]
    a0 = coefficients[-1]
    if norm in ("phase", "magnitude"):
        poles = [p / a0 ** (mp.mpf(1) / n) for p in poles]
    if norm == "magnitude":
        target = 1 + (1 if ripple is None else eps_of(ripple) ** 2)
        def excess(w):
            return mp.fprod(abs(1j * w - p) ** 2 / abs(p) ** 2 for p in poles) - target
        w = mp.findroot(excess, 1)
        poles = [p / w for p in poles]
    return [], poles, mp.re(mp.fprod(-p for p in poles))


def reference_prototype(approx, n, ripple, attenuation, norm):
    if approx == "butterworth":
        return ref_butterworth(n, ripple)
    if approx == "chebyshev":
        return ref_chebyshev(n, ripple)
    if approx == "inverse-chebyshev":
        return ref_inverse_chebyshev(n, ripple, attenuation)
    if approx == "elliptic":
        return ref_elliptic(n, ripple, attenuation)
    return ref_bessel(n, norm or "magnitude", ripple)


def transform(zeros, poles, gain, response, bandwidth):
    """The reference transformations of the normalised prototype, in mpmath."""
    n, m = len(poles), len(zeros)
    if response == "lowpass":
        return zeros, poles, gain
    if response == "highpass":
        ratio = mp.fprod(-z for z in zeros) / mp.fprod(-p for p in poles)
        return [1 / z for z in zeros] + [mp.mpc(0)] * (n - m), [1 / p for p in poles], \
            mp.re(gain * ratio)

    def band(roots, coefficient):
        out = []
        for r in roots:
            b = coefficient(r)
            root = mp.sqrt(b * b - 4)
            out += [(b + root) / 2, (b - root) / 2]
        return out

    if response == "bandpass":
        return band(zeros, lambda r: r * bandwidth) + [mp.mpc(0)] * (n - m), \
            band(poles, lambda r: r * bandwidth), gain * bandwidth ** (n - m)
    ratio = mp.fprod(-z for z in zeros) / mp.fprod(-p for p in poles)
    return band(zeros, lambda r: bandwidth / r) + [mp.mpc(0, 1), mp.mpc(0, -1)] * (n - m), \
        band(poles, lambda r: bandwidth / r), mp.re(gain * ratio)


def worst_root_error(actual, expected):
    """The largest relative distance between matched roots; inf when the counts differ."""
    if len(actual) != len(expected):
        return math.inf
    left = [complex(e) for e in expected]
    worst = 0.0
    for a in actual:
        best = min(range(len(left)), key=lambda i: abs(a - left[i]))
        e = left.pop(best)
        scale = abs(e)
        worst = max(worst, abs(a - e) / scale if scale else abs(a))
    return worst


def relative(a, b):
    return abs(a - b) / abs(b)


# ---------------------------------------------------------------------------------------------
# mpmath


def band_edges(response, bandwidth_ratio=None):
    if response in ("lowpass", "highpass"):
        return (1000,)
    low = 1000 / bandwidth_ratio
    return (low, 1000 * bandwidth_ratio)


def mpmath_cases():
    cases = []
    specs = [(0.5, 50), (0.01, 120), (3, 10)]
    for approx in ("butterworth", "chebyshev", "inverse-chebyshev", "elliptic"):
        for n in range(1, 21):
            for ripple, attenuation in specs:
                needs_stop = approx in ("inverse-chebyshev", "elliptic")
                cases.append(("lowpass", approx, n, ripple, attenuation if needs_stop else None,
                              None, None))
    for norm in ("magnitude", "delay", "phase"):
        for n in list(range(1, 21)) + [25, 30]:
            cases.append(("lowpass", "bessel", n, None, None, norm, None))
    # The largest orders a low-pass file takes.
    for approx in ("butterworth", "chebyshev", "inverse-chebyshev", "elliptic"):
        for n in (49, 99):
            cases.append(("lowpass", approx, n, 0.01,
                          120 if approx in ("inverse-chebyshev", "elliptic") else None, None, None))
    # Every response, narrow and wide bands, odd and even orders.
    for response, ratio in (("highpass", None), ("bandpass", 1.05), ("bandpass", 3.0),
                            ("bandreject", 1.1), ("bandreject", 2.5)):
        for approx in ("butterworth", "chebyshev", "inverse-chebyshev", "elliptic", "bessel"):
            for n in (1, 2, 5, 8, 13, 20):
                needs_stop = approx in ("inverse-chebyshev", "elliptic")
                cases.append((response, approx, n, None if approx in ("butterworth", "bessel") else 0.5,
                              40 if needs_stop else None, None, ratio))
    return cases


def case_options(case):
    response, approx, n, ripple, attenuation, norm, ratio = case
    if n is None:
        return options("lowpass", approx, None, (1000,), (1000 * (1 + 1e-10),), ripple, attenuation)
    return options(response, approx, n, band_edges(response, ratio), None, ripple, attenuation, norm)


def run_cases(cases):
    """choose's results for the cases, run in parallel (the references are computed after, in
    one thread: mpmath's precision is global)."""
    with ThreadPoolExecutor(8) as pool:
        return list(pool.map(lambda case: run_choose(case_options(case)), cases))


def check_mpmath_case(case, run):
    response, approx, n, ripple, attenuation, norm, ratio = case
    passband = band_edges(response, ratio)
    status, err, tf, req = run
    label = f"{response} {approx} order {n} ripple {ripple} attenuation {attenuation} norm {norm} band {ratio}"
    if tf is None:
        # An order whose stopband edge comes to the passband edge is refused, as it should be.
        if "reaches the attenuation at the passband edge" in err or refused_for_the_suite(err):
            return label, None, "refused"
        return label, None, f"status {status}: {err.strip()}"
    zeros, poles, gain = reference_prototype(approx, n, ripple, attenuation, norm)
    if response in ("bandpass", "bandreject"):
        f1, f2 = passband
        bandwidth = (mp.mpf(f2) - mp.mpf(f1)) / mp.sqrt(mp.mpf(f1) * mp.mpf(f2))
    else:
        bandwidth = 1
    zeros, poles, gain = transform(zeros, poles, gain, response, bandwidth)
    error = max(worst_root_error(tf["poles"], poles), worst_root_error(tf["zeros"], zeros),
                relative(tf["gain"], float(gain)))
    return label, error, None


def part_mpmath():
    cases = mpmath_cases()
    # Order estimated from stopband edges 1e-10 above the passband edge (elliptic reaches them).
    for ripple, attenuation in ((3, 10), (1, 12), (2, 15)):
        cases.append(("lowpass", "elliptic", None, ripple, attenuation, None, None))
    worst, refused = 0.0, 0
    results = [check_stopband_case_or_mpmath(case, run) for case, run in zip(cases, run_cases(cases))]
    for label, error, problem in results:
        if problem == "refused":
            refused += 1
        elif problem:
            fail(f"mpmath {label}: {problem}")
        elif not error <= 1e-13:
            fail(f"mpmath {label}: relative error {error:.3g}")
        else:
            worst = max(worst, error)
    print(f"mpmath: {len(cases)} cases, {refused} refused as degenerate, worst relative error {worst:.3g}")


def check_stopband_case_or_mpmath(case, run):
    if case[2] is not None:
        return check_mpmath_case(case, run)
    _, approx, _, ripple, attenuation, _, _ = case
    stop = 1000 * (1 + 1e-10)
    status, err, tf, req = run
    label = f"elliptic stopband 1e-10 above, {ripple} dB, {attenuation} dB"
    if tf is None:
        return label, None, f"status {status}: {err.strip()}"
    n = int(requirement_value(req, "order"))
    zeros, poles, gain = ref_elliptic(n, ripple, attenuation)
    k1, k = ref_elliptic_modulus(n, ripple, attenuation)
    if not 1 / k <= mp.mpf(stop) / 1000:
        return label, None, f"order {n} does not reach {attenuation} dB by the stopband edge"
    error = max(worst_root_error(tf["poles"], poles), worst_root_error(tf["zeros"], zeros),
                relative(tf["gain"], float(gain)))
    return label + f" (order {n})", error, None


# ---------------------------------------------------------------------------------------------
# scipy.signal


def scipy_prototype(approx, n, ripple, attenuation, norm):
    if approx == "butterworth":
        z, p, k = signal.buttap(n)
        if ripple is not None:
            scale = float(eps_of(ripple)) ** (-1.0 / n)
            z, p, k = z, p * scale, k * scale ** n
        return z, p, k
    if approx == "chebyshev":
        return signal.cheb1ap(n, ripple)
    if approx == "inverse-chebyshev":
        z, p, k = signal.cheb2ap(n, attenuation)
        edge = math.cosh(math.acosh(float(eps_of(attenuation) / eps_of(ripple))) / n)
        return z * edge, p * edge, k * edge ** (len(p) - len(z))
    if approx == "elliptic":
        return signal.ellipap(n, ripple, attenuation)
    return signal.besselap(n, {"magnitude": "mag", "delay": "delay", "phase": "phase"}[norm or "magnitude"])


def check_scipy_case(case, run):
    response, approx, n, ripple, attenuation, norm, ratio = case
    if approx == "elliptic":
        k1, k = ref_elliptic_modulus(n, ripple, attenuation)
        if 1 / k < 1.001:
            return None, None, None
    passband = band_edges(response, ratio)
    status, err, tf, req = run
    label = f"{response} {approx} order {n} ripple {ripple} attenuation {attenuation} norm {norm} band {ratio}"
    if tf is None:
        if refused_for_the_suite(err):
            return None, None, None
        return label, None, f"status {status}: {err.strip()}"
    z, p, k = scipy_prototype(approx, n, ripple, attenuation, norm)
    if response in ("bandpass", "bandreject"):
        f1, f2 = passband
        bandwidth = (f2 - f1) / math.sqrt(f1 * f2)
    if response == "highpass":
        z, p, k = signal.lp2hp_zpk(z, p, k, wo=1.0)
    elif response == "bandpass":
        z, p, k = signal.lp2bp_zpk(z, p, k, wo=1.0, bw=bandwidth)
    elif response == "bandreject":
        z, p, k = signal.lp2bs_zpk(z, p, k, wo=1.0, bw=bandwidth)
    error = max(worst_root_error(tf["poles"], list(np.atleast_1d(p))),
                worst_root_error(tf["zeros"], list(np.atleast_1d(z))), relative(tf["gain"], float(k)))
    return label, error, None


def part_scipy():
    cases = mpmath_cases()
    worst, count = 0.0, 0
    results = [check_scipy_case(case, run) for case, run in zip(cases, run_cases(cases))]
    for label, error, problem in results:
        if label is None:
            continue
        count += 1
        if problem:
            fail(f"scipy {label}: {problem}")
        elif not error <= 1e-12:
            fail(f"scipy {label}: relative error {error:.3g}")
        else:
            worst = max(worst, error)
    print(f"scipy: {count} cases, worst relative error {worst:.3g}")


# ---------------------------------------------------------------------------------------------
# Orders


ORD = {"butterworth": signal.buttord, "chebyshev": signal.cheb1ord,
       "inverse-chebyshev": signal.cheb2ord, "elliptic": signal.ellipord}


def order_formula(approx, ripple, attenuation, w):
    """The unrounded order of the approximation (double precision, for the boundary test)."""
    d = math.sqrt((10 ** (attenuation / 10) - 1) / (10 ** (ripple / 10) - 1))
    if approx == "butterworth":
        return math.log(d) / math.log(w)
    if approx in ("chebyshev", "inverse-chebyshev"):
        return math.acosh(d) / math.acosh(w)
    from scipy.special import ellipk
    k, k1 = 1 / w, 1 / d
    return ellipk(k * k) * ellipk(1 - k1 * k1) / (ellipk(1 - k * k) * ellipk(k1 * k1))


def prototype_ratio(response, passband, stopband):
    if response == "lowpass":
        return stopband[0] / passband[0]
    if response == "highpass":
        return passband[0] / stopband[0]
    f1, f2 = passband
    if response == "bandpass":
        return min((f1 * f2 - stopband[0] ** 2) / (stopband[0] * (f2 - f1)),
                   (stopband[1] ** 2 - f1 * f2) / (stopband[1] * (f2 - f1)))
    return min(stopband[0] * (f2 - f1) / (f1 * f2 - stopband[0] ** 2),
               stopband[1] * (f2 - f1) / (stopband[1] ** 2 - f1 * f2))


def check_order_case(case):
    response, approx, passband, stopband, ripple, attenuation = case
    w = prototype_ratio(response, passband, stopband)
    value = order_formula(approx, ripple, attenuation, w)
    if abs(value - round(value)) < 1e-6 * max(1, value):
        return None  # an exact boundary: the margin rule decides, tested on its own
    wp = list(passband) if len(passband) > 1 else passband[0]
    ws = list(stopband) if len(stopband) > 1 else stopband[0]
    expected = int(ORD[approx](wp, ws, ripple, attenuation, analog=True)[0])
    status, err, tf, req = run_choose(options(response, approx, None, passband, stopband, ripple,
                                              attenuation))
    label = f"{approx} {response} {passband} {stopband} {ripple} dB {attenuation} dB"
    if tf is None:
        if expected > (49 if response.startswith("band") else 99) and "largest order" in err:
            return label, expected, expected
        if refused_for_the_suite(err):
            return None
        return label, expected, f"status {status}: {err.strip()}"
    return label, expected, int(requirement_value(req, "order"))


def order_cases(seed):
    rng = random.Random(seed)
    cases = []
    for _ in range(1000):
        w = math.exp(rng.uniform(math.log(1.005), math.log(10)))
        ripple, attenuation = rng.uniform(0.01, 3), rng.uniform(10, 120)
        for approx in ORD:
            cases.append(("lowpass", approx, (1000.0,), (1000.0 * w,), ripple, attenuation))
    for response in ("bandpass", "bandreject"):
        for _ in range(150):
            f0 = math.exp(rng.uniform(math.log(100), math.log(10000)))
            half = math.exp(rng.uniform(math.log(1.01), math.log(3)))
            passband = (f0 / half, f0 * half)
            ripple, attenuation = rng.uniform(0.1, 3), rng.uniform(20, 80)
            if response == "bandpass":
                # Stopband edges outside, each by its own geometric factor.
                stopband = (passband[0] / math.exp(rng.uniform(0.005, 1)),
                            passband[1] * math.exp(rng.uniform(0.005, 1)))
            else:
                # Geometrically symmetric about the passband's centre, where scipy's search for
                # better passband edges finds none (see part_orders).
                low = passband[0] * math.exp(rng.uniform(0.005, 0.9) * math.log(half))
                stopband = (low, f0 * f0 / low)
            for approx in ORD:
                cases.append((response, approx, passband, stopband, ripple, attenuation))
    return cases


def asymmetric_band_reject_cases(seed):
    rng = random.Random(seed)
    cases = []
    for _ in range(150):
        f0 = math.exp(rng.uniform(math.log(100), math.log(10000)))
        half = math.exp(rng.uniform(math.log(1.01), math.log(3)))
        passband = (f0 / half, f0 * half)
        stopband = (passband[0] * half ** rng.uniform(0.005, 0.9),
                    passband[1] / half ** rng.uniform(0.005, 0.9))
        if stopband[0] < stopband[1]:
            for approx in ORD:
                cases.append(("bandreject", approx, passband, stopband, rng.uniform(0.1, 3),
                              rng.uniform(20, 80)))
    return cases


def check_formula_order_case(case):
    """The order of the nearer stopband edge, when scipy moves band-reject passband edges."""
    response, approx, passband, stopband, ripple, attenuation = case
    value = order_formula(approx, ripple, attenuation, prototype_ratio(response, passband, stopband))
    if abs(value - round(value)) < 1e-6 * max(1, value) or value > 49:
        return None
    expected = math.ceil(value)
    status, err, tf, req = run_choose(options(response, approx, None, passband, stopband, ripple,
                                              attenuation))
    label = f"{approx} {response} {passband} {stopband} {ripple} dB {attenuation} dB"
    wp, ws = list(passband), list(stopband)
    scipy_order = int(ORD[approx](wp, ws, ripple, attenuation, analog=True)[0])
    if tf is None and refused_for_the_suite(err):
        return None
    got = f"status {status}: {err.strip()}" if tf is None else int(requirement_value(req, "order"))
    return label, expected, got, scipy_order


def part_orders():
    cases = order_cases(20261220)
    with ThreadPoolExecutor(8) as pool:
        results = [r for r in pool.map(check_order_case, cases) if r is not None]
        asymmetric = [r for r in pool.map(check_formula_order_case,
                                          asymmetric_band_reject_cases(1220)) if r is not None]
    counts = {}
    for label, expected, got in results:
        response = label.split()[1]
        counts[response] = counts.get(response, 0) + 1
        if got != expected:
            fail(f"order {label}: choose {got}, scipy {expected}")
    # scipy moves asymmetric band-reject passband edges inwards, which moves the centre, to find
    # a lower order; here the centre is the passband edges' geometric mean, so the nearer
    # stopband edge sets the order.
    lower_in_scipy = 0
    for label, expected, got, scipy_order in asymmetric:
        if got != expected:
            fail(f"order {label}: choose {got}, formula {expected}")
        lower_in_scipy += scipy_order < expected
    print(f"orders equal to scipy's: {counts}; asymmetric band-reject: {len(asymmetric)} equal to "
          f"the nearer edge's formula, {lower_in_scipy} of them lower in scipy")


# ---------------------------------------------------------------------------------------------
# The bundled examples


def sections_of(tf):
    """The sections of a filter file as the driver cuts them: (poles, zeros) per section."""
    header = tf["header"]
    response, approx = int(header[2]), int(header[3])
    poles, zeros = tf["poles"], tf["zeros"]
    sections, i, zi = [], 0, 0
    while i < len(poles):
        if poles[i].imag == 0 and response in (0, 3):
            sections.append(((poles[i],), ()))
            i += 1
            continue
        with_zeros = approx >= 2 or response == 2
        if response == 1 and i + 1 == int(header[5]):
            with_zeros = False
        pair = tuple(zeros[zi:zi + 2]) if with_zeros else ()
        sections.append(((poles[i], poles[i + 1]), pair))
        i += 2
        zi += 2
    return sections


def close(a, b, tolerance):
    return abs(a - b) <= tolerance * max(abs(b), 1e-300) or a == b


def same_sections(actual, expected, tolerance):
    left = list(expected)
    for poles, zeros in actual:
        for index, (p, z) in enumerate(left):
            if len(p) == len(poles) and len(z) == len(zeros) and \
                    all(close(a, b, tolerance) for a, b in zip(poles, p)) and \
                    all(close(a, b, tolerance) for a, b in zip(zeros, z)):
                del left[index]
                break
        else:
            return False
    return not left


def part_examples():
    lower = -125 + math.sqrt(125 ** 2 + 1e6)
    narrow = -250 + math.sqrt(250 ** 2 + 1e6)
    cases = {
        "butterworth5_lowpass.tfile": options("lowpass", "butterworth", 5),
        "chebyshev4_highpass.tfile": options("highpass", "chebyshev", 4, ripple=0.5),
        "butterworth4_bandpass.tfile": options("bandpass", "butterworth", 2, (lower, lower + 250)),
        "butterworth4_bandreject.tfile": options("bandreject", "butterworth", 2, (narrow, narrow + 500)),
        "elliptic5_lowpass.tfile": options("lowpass", "elliptic", 5, ripple=0.5, attenuation=50),
    }
    for name, args in cases.items():
        with open(os.path.join(EXAMPLES, name), newline="") as f:
            expected = read_filter_text(f.read())
        status, err, tf, req = run_choose(args)
        if tf is None:
            fail(f"example {name}: status {status}: {err.strip()}")
            continue
        scalars = tf["header"] + [tf["sweep"], tf["freq"]] + tf["tail"]
        wanted = expected["header"] + [expected["sweep"], expected["freq"]] + expected["tail"]
        if not all(close(a, b, 1e-14) for a, b in zip(scalars, wanted)):
            fail(f"example {name}: scalars {scalars} != {wanted}")
        if not same_sections(sections_of(tf), sections_of(expected), 1e-14):
            fail(f"example {name}: sections {sections_of(tf)} != {sections_of(expected)}")
    print(f"examples: {len(cases)} files compared")


PARTS = {"mpmath": part_mpmath, "scipy": part_scipy, "orders": part_orders,
         "examples": part_examples}

if __name__ == "__main__":
    for part in sys.argv[3:] or PARTS:
        PARTS[part]()
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        sys.exit(1)
