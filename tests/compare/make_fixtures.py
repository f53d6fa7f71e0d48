#!/usr/bin/env python3
"""Writes vant-compare's fixtures: seeded repeated runs of a synthetic machine (L1 16 KiB,
L2 256 KiB, L3 4 MiB), each a results file with the sweeps file beside it, and one run of one
sweep. Run from this folder; the files it writes are committed, this script is how they came."""
import math
import os
import random

CACHES = [("L1", 16384), ("L2", 262144), ("L3", 4194304)]
RATES = [130e6, 120e6, 90e6, 45e6]  # each level's rate, the last memory's
COUNTS = [int(20 * 1.4 ** i) for i in range(28)]  # 20 to about 178000 subintervals
SWEEPS = 10


def true_rate(count, l3_factor):
    """Each level's rate, falling over a factor 1.5 past the size the file reports (84 bytes a
    subinterval, 96 charged) for each cache."""
    reported = count * 84
    rate = RATES[0]
    for (_, size), after in zip(CACHES, RATES[1:]):
        edge = size * 84 / 96
        share = min(1.0, max(0.0, math.log(reported / edge) / math.log(1.5)))
        rate += (after - rate) * share
    if CACHES[1][1] * 84 / 96 * 1.5 < reported < CACHES[2][1] * 84 / 96:
        rate *= l3_factor
    return rate


def net(times, rates):
    """The net figure from the largest count down, as the results format adds it."""
    total = rates[-1]
    for i in range(len(times) - 2, -1, -1):
        total = (rates[i] - (rates[i] / times[i + 1]) * times[i]) + total
    return total


def median(values):
    s = sorted(values)
    n = len(s)
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2


def rate_of(count, seconds):
    return count * 260 / seconds  # ZELTS of this synthetic kernel: 260 per subinterval


def write_run(folder, seed, l3_factor, sweeps):
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    settled = []  # per sweep, per count: seconds
    for s in range(sweeps):
        sweep_factor = math.exp(rng.gauss(0, 0.01))
        settled.append([count * 260 / (true_rate(count, l3_factor) * sweep_factor *
                                       math.exp(rng.gauss(0, 0.02))) for count in COUNTS])
        for i in range(1, len(COUNTS)):  # a sweep's times never fall as the count grows
            settled[s][i] = max(settled[s][i], settled[s][i - 1])
    lines = []
    medians = []
    for i, count in enumerate(COUNTS):
        time = float("%.10f" % median([settled[s][i] for s in range(sweeps)]))
        rate = round(rate_of(count, time))
        medians.append((time, rate))
        lines.append("%12.10f %10.0f %12.0f %12.0f %10d\r\n" % (time, rate, time * rate, count,
                                                             count * 84))
    with open(os.path.join(folder, "run.results"), "w", newline="") as out:
        out.writelines(reversed(lines))
    if sweeps < 2:
        return
    rows = []
    head = ["# VANT sweeps file: 1", "# seed: %d" % seed, "# sweeps: %d" % sweeps,
            "# copies: 1", "# ranks: 1", "# processes: own", "# memory limit: none",
            "# calibration: 20 subintervals, %r seconds per call" % settled[0][0],
            "# cache sizes: hwloc " + " ".join("%s=%d" % c for c in CACHES),
            "# transparent huge pages: always [madvise] never",
            "# huge page defrag: always defer defer+madvise [madvise] never",
            "# address space randomisation: 2"]
    for s in range(sweeps):
        order = list(range(len(COUNTS)))
        if s > 0:
            rng.shuffle(order)
        rates = [rate_of(c, t) for c, t in zip(COUNTS, settled[s])]
        head.append("# sweep %d: net %.6f ZELTS, %.3f seconds, steal unknown, load unknown, "
                    "throttling unknown" % (s + 1, net(settled[s], rates), 60 + s))
        for position, i in enumerate(order):
            t = settled[s][i]
            rows.append("%d,%d,%d,1000,1,1,%r,%r,%r" % (s + 1, position + 1, COUNTS[i], t, t,
                                                         rate_of(COUNTS[i], t)))
    header = ("sweep,position,subintervals,repetitions,timing,trial,seconds_per_call,"
              "settled_seconds_per_call,settled_zelts")
    with open(os.path.join(folder, "VANT.sweeps"), "w", newline="") as out:
        out.write("\n".join(head + [header] + rows) + "\n")


write_run("base", 1, 1.0, SWEEPS)
write_run("again", 2, 1.0, SWEEPS)
write_run("slower", 3, 0.93, SWEEPS)
write_run("single", 4, 1.0, 1)
