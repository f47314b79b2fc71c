#!/usr/bin/python3
"""Draws the two plots of bench/run from the files one measurement leaves in its work folder.

  frame_costs.png  what every frame of each measured level cost, over the level's time, with its p99
  scaling.png      the mean frame cost against the frag multiplier (--frag-scale)

Usage: bench/plot.py WORK_DIR OUT_DIR
  WORK_DIR holds level_<N>_<run>.costs (one cost in microseconds a line, from --frame-costs) and
  scale_<M>_<run>.json (the runs' reports); the plots are written into OUT_DIR.
Needs Debian's python3-matplotlib (scripts/install-deps installs it).
"""
import glob
import json
import os
import re
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

FRAME_SECONDS = 1 / 60


def read_costs(path):
    with open(path) as f:
        return [float(line) for line in f if line.strip()]


def p99(values):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))]


def runs_by_number(pattern, work):
    """{number: [paths of its runs]} for files named like <prefix>_<number>_<run>.<ext>."""
    found = {}
    for path in glob.glob(os.path.join(work, pattern)):
        m = re.match(r"^[a-z]+_(\d+)_(\d+)\.", os.path.basename(path))
        if m:
            found.setdefault(int(m.group(1)), []).append((int(m.group(2)), path))
    return {n: [p for _, p in sorted(v)] for n, v in sorted(found.items())}


def plot_frame_costs(work, out):
    levels = runs_by_number("level_*_*.costs", work)
    if not levels:
        raise SystemExit(f"bench/plot.py: no level_N_RUN.costs files in {work}")
    fig, axes = plt.subplots(len(levels), 1, figsize=(10, 2.8 * len(levels)), squeeze=False)
    for ax, (level, paths) in zip(axes[:, 0], levels.items()):
        costs = read_costs(paths[0])  # the first run; the others look alike
        seconds = [i * FRAME_SECONDS for i in range(len(costs))]
        q = p99(costs)
        mean = statistics.fmean(costs)
        ax.plot(seconds, costs, linewidth=0.4, color="#3b6ea8", label="frame cost")
        ax.axhline(q, color="#c0392b", linestyle="--", linewidth=1.2, label=f"p99 {q:.0f} µs")
        ax.axhline(mean, color="#27ae60", linestyle=":", linewidth=1.2, label=f"mean {mean:.0f} µs")
        # A level load costs a few milliseconds once; past four times the p99 the scale would hide
        # everything else, so the axis stops there and says how many frames it cut off.
        top = q * 4
        above = sum(c > top for c in costs)
        ax.set_ylim(0, top)
        ax.set_xlim(0, seconds[-1] if seconds else 1)
        title = f"level {level}: {len(costs)} frames, {seconds[-1] if seconds else 0:.0f} s simulated"
        if above:
            title += f" ({above} frames above {top:.0f} µs not shown, the largest {max(costs) / 1000:.1f} ms)"
        ax.set_title(title, fontsize=10, loc="left")
        ax.set_ylabel("µs per frame")
        ax.grid(True, alpha=0.3)
        ax.legend(loc="upper right", fontsize=8)
    axes[-1, 0].set_xlabel("simulated seconds into the level")
    fig.suptitle("Frame cost of the headless autoplay, one core", fontsize=12)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "frame_costs.png"), dpi=110)
    plt.close(fig)


def plot_scaling(work, out):
    scales = runs_by_number("scale_*_*.json", work)
    if not scales:
        raise SystemExit(f"bench/plot.py: no scale_M_RUN.json reports in {work}")
    xs, medians, lows, highs = [], [], [], []
    for scale, paths in scales.items():
        means = [json.load(open(p))["frame_cost_mean_us"] for p in paths]
        xs.append(scale)
        medians.append(statistics.median(means))
        lows.append(statistics.median(means) - min(means))
        highs.append(max(means) - statistics.median(means))
    fig, ax = plt.subplots(figsize=(8, 5))
    ax.errorbar(xs, medians, yerr=[lows, highs], marker="o", capsize=4, color="#3b6ea8",
                label="mean frame cost (median of the runs, bars: their range)")
    base = medians[0]
    ax.plot(xs, [base * x / xs[0] for x in xs], linestyle=":", color="#999999", label="if it grew with the frags")
    for x, y in zip(xs, medians):
        ax.annotate(f"{y:.0f} µs", (x, y), textcoords="offset points", xytext=(6, -12), fontsize=8)
    ax.set_xscale("log", base=2)
    ax.set_xticks(xs)
    ax.set_xticklabels([f"x{x}" for x in xs])
    ax.set_ylim(0, max(m + h for m, h in zip(medians, highs)) * 1.2)
    ax.set_xlabel("frag multiplier (--frag-scale: wrecks parked outside level 1's fence)")
    ax.set_ylabel("µs per frame")
    ax.set_title("Mean frame cost against the number of frags, level 1", fontsize=11)
    ax.grid(True, alpha=0.3)
    ax.legend(loc="upper left", fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "scaling.png"), dpi=110)
    plt.close(fig)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__.strip())
    work, out = sys.argv[1:]
    plot_frame_costs(work, out)
    plot_scaling(work, out)
    print(f"wrote {os.path.join(out, 'frame_costs.png')} and {os.path.join(out, 'scaling.png')}")


if __name__ == "__main__":
    main()
