#!/usr/bin/python3
"""Sets our kernel benchmarks against the peer library's versions of the same operations, timed in
one sitting: ours, the peers, ours again (best of the runs), and prints one table in ms per
megapixel of the source: ours and the peer's on one thread, their ratio, ours on all cores, our
scaling (one thread / all cores) and our all-core time over a memory pass (bench_harness'
BM_TouchPlane24MP, a read of a 24 MP 8-bit plane, times the kernel's bytes per pixel).

    /usr/bin/python3 bench/peers_table.py [--build build] [--peers ../shared/bench/peers.py]
                                          [--repetitions 3] [--filter REGEX] [--json]

The marks: a ratio of at most 1.2, and a scaling of at least 5 or a memory-pass ratio of at most
1.5. Rows that miss them are flagged with '*'. Needs the release build's benchmarks and Debian's
python3-opencv (for the peers' script, run with the system Python).
"""
import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The table's rows: (label, benchmark binary, benchmark name without its arguments, its other
# argument than the thread count as name:value, or none, peer case, peer size label in the peers'
# script, bytes per source pixel). Each benchmark runs with threads 1 and 0 (all cores).
#
# The plane kernels of bench_grey_kernels, each at the preview size (size:0) and at 24 MP (size:1),
# and their peer cases.
GREY_KERNELS = [
    ("BoxBlur_r5", "box_blur_r5"),
    ("BoxBlur_r40", "box_blur_r40"),
    ("GaussianBlur_sigma2", "gaussian_plane_s2"),
    ("Median_r1", "median_r1"),
    ("Median_r2", "median_r2"),
    ("Median_r5", "median_r5_u8_huang"),
    ("Median_r13", "median_r13_u8_huang"),
    ("UnsharpMask_r5", "unsharp_plane_r5"),
    ("ContrastCurve", "lut_curve"),
    ("Resize_bilinear_half", "resize_bilinear_half"),
    ("Resize_bicubic_up2", "resize_bicubic_up2"),
    ("Resize_box_quarter", "resize_area_quarter"),
]
ROWS = [(f"{name} {label}", "bench_grey_kernels", name, f"size:{size}", peer, peer_size, 1)
        for name, peer in GREY_KERNELS
        for size, label, peer_size in ((0, "preview", "preview"), (1, "24MP", "photo24mp"))]
ROWS += [
    # The Sobel stage at 2000 x 1500, set against the peer's preview-sized plane.
    ("SobelEdges 2000", "bench_chalk_kernels", "BM_SobelEdges2000", "", "sobel_abs_sum", "preview", 1),
    # Our RGBA unsharp mask blurs and then sharpens: the peer only blurs.
    ("UnsharpMaskRgba s3 24MP", "bench_colour_kernels", "BM_UnsharpMaskRgba", "sigmax100:300",
     "rgba_gaussian_s3", "photo24mp", 4),
    ("UnsharpMaskRgba s20 24MP", "bench_colour_kernels", "BM_UnsharpMaskRgba", "sigmax100:2000",
     "rgba_gaussian_s20", "photo24mp", 4),
]
ROWS += [(f"{name} 24MP", "bench_colour_kernels", name, "", "rgba_multiply_blend", "photo24mp", 4)
         for name in ("Multiply/opaque", "Multiply/alpha", "Multiply/alpha/avx2")]

# Megapixels of the source per benchmark, for those that report no s_per_MP counter.
SOURCE_MP = {"bench_chalk_kernels": 3.0, "bench_colour_kernels": 24.0, "bench_harness": 24.0}


def split_name(run_name, names):
    """(benchmark name, its other arguments as a sorted tuple, thread count) of a run's name, or
    None when none of `names` is its benchmark. The thread count is the "threads:N" argument, or the
    bare number of the blend benchmarks."""
    for name in sorted(names, key=len, reverse=True):
        if run_name == name or run_name.startswith(name + "/"):
            parts = [p for p in run_name[len(name):].split("/") if p and p != "real_time"]
            threads = [p for p in parts if p.startswith("threads:") or p.isdigit()]
            rest = tuple(sorted(p for p in parts if p not in threads))
            t = int(threads[0].split(":")[-1]) if threads else 1
            return name, rest, t
    return None


def run_ours(build, binaries, pattern, names, repetitions):
    """Best ms per MP of each benchmark over `repetitions` runs, by split_name's key: (wall clock,
    processor time of the benchmark's thread)."""
    best = {}
    for binary in binaries:
        path = os.path.join(build, "bench", binary)
        out = subprocess.run([path, f"--benchmark_filter={pattern}", "--benchmark_format=json",
                              f"--benchmark_repetitions={repetitions}"],
                             check=True, capture_output=True, text=True).stdout
        for b in json.loads(out)["benchmarks"]:
            if b.get("run_type") != "iteration":
                continue
            key = split_name(b["run_name"], names)
            if key is None:
                continue
            unit = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            wall, cpu = b["real_time"] * unit, b["cpu_time"] * unit
            mp = SOURCE_MP.get(binary)
            if mp is None:
                mp = wall / b["s_per_MP"] if "s_per_MP" in b else 1.0
            key = (binary,) + key
            old = best.get(key, (float("inf"), float("inf")))
            best[key] = (min(old[0], wall * 1e3 / mp), min(old[1], cpu * 1e3 / mp))
    return best


def run_peers(script, clock):
    """The peers' figures by name (peers.py --json); with the cpu clock, timed by processor time
    (meaningful for the one-thread figures only)."""
    if clock == "wall":
        out = subprocess.run(["/usr/bin/python3", script, "--json"], check=True, capture_output=True,
                             text=True).stdout
        return json.loads(out)
    shim = ("import importlib.util, sys, time, types\n"
            f"spec = importlib.util.spec_from_file_location('peers', {script!r})\n"
            "peers = importlib.util.module_from_spec(spec)\n"
            "spec.loader.exec_module(peers)\n"
            "peers.time = types.SimpleNamespace(perf_counter=time.process_time)\n"
            "sys.argv = ['peers.py', '--json']\n"
            "peers.main()\n")
    out = subprocess.run(["/usr/bin/python3", "-c", shim], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    default_peers = os.path.join(ROOT, "..", "shared", "bench", "peers.py")
    if not os.path.exists(default_peers):
        default_peers = "/work/shared/bench/peers.py"
    ap.add_argument("--peers", default=default_peers)
    ap.add_argument("--repetitions", type=int, default=3)
    ap.add_argument("--filter", default="", help="only rows whose label matches this regex")
    ap.add_argument("--clock", choices=("wall", "cpu"), default="wall",
                    help="one-thread figures by the wall clock, or by processor time (for a busy "
                         "machine: time spent waiting for a core is left out); all-core figures "
                         "are always by the wall clock")
    ap.add_argument("--json", action="store_true")
    opts = ap.parse_args()

    rows = [r for r in ROWS if re.search(opts.filter, r[0])]
    by_binary = {}
    for r in rows:
        by_binary.setdefault(r[1], set()).add(r[2])
    by_binary["bench_harness"] = {"BM_TouchPlane24MP"}
    binaries = sorted(by_binary)
    patterns = {b: "^(" + "|".join(re.escape(n) for n in sorted(names)) + ")/" for b, names in by_binary.items()}
    patterns["bench_harness"] = "^BM_TouchPlane24MP$"

    load_before = os.getloadavg()
    ours = {}
    for rnd in range(2):
        for binary in binaries:
            got = run_ours(opts.build, [binary], patterns[binary], by_binary[binary], opts.repetitions)
            for k, v in got.items():
                old = ours.get(k, v)
                ours[k] = (min(old[0], v[0]), min(old[1], v[1]))
        if rnd == 0:
            peers = run_peers(opts.peers, "wall")
            if opts.clock == "cpu":
                cpu_peers = run_peers(opts.peers, "cpu")
                for k, v in cpu_peers.items():
                    if k.endswith("/t1"):
                        peers[k] = v
    load_after = os.getloadavg()

    clock = 1 if opts.clock == "cpu" else 0
    touch = ours.get(("bench_harness", "BM_TouchPlane24MP", (), 1))
    touch_ms_per_mp = touch[0] if touch else None
    cpus = max(int(k.rsplit("/t", 1)[1]) for k in peers)

    table = []
    for label, binary, name, args, peer, size, bytes_per_pixel in rows:
        key = (binary, name, (args,) if args else ())
        one, alls = ours.get(key + (1,)), ours.get(key + (0,))
        one, alls = one[clock] if one else None, alls[0] if alls else None
        peer_one = peers.get(f"{size}/{peer}/t1", {}).get("ms_per_mp")
        peer_all = peers.get(f"{size}/{peer}/t{cpus}", {}).get("ms_per_mp")
        row = {"kernel": label, "ours_t1": one, "peer_t1": peer_one, "ours_all": alls, "peer_all": peer_all}
        row["ratio"] = one / peer_one if one and peer_one else None
        row["scaling"] = one / alls if one and alls else None
        row["memory_pass"] = alls / (touch_ms_per_mp * bytes_per_pixel) if alls and touch_ms_per_mp else None
        row["flag"] = bool((row["ratio"] or 0) > 1.2 or
                           ((row["scaling"] or 99) < 5 and (row["memory_pass"] or 0) > 1.5))
        table.append(row)

    if opts.json:
        print(json.dumps({"load": [load_before, load_after], "touch_ms_per_mp": touch_ms_per_mp,
                          "rows": table}, indent=1))
        return

    def f(v, spec):
        return format(v, spec) if v is not None else "-"

    print(f"load average before {load_before[0]:.2f}, after {load_after[0]:.2f}; {cpus} CPUs; "
          f"one thread by {opts.clock} clock; "
          f"memory pass {f(touch_ms_per_mp, '.3f')} ms/MP per byte; ms per megapixel, best of runs")
    print(f"| {'kernel':30s} | ours 1t | peer 1t | ratio | ours all | peer all | scaling | mem-pass |")
    print(f"|{'-' * 32}|---------|---------|-------|----------|----------|---------|----------|")
    for r in table:
        print(f"| {r['kernel']:30s} | {f(r['ours_t1'], '7.3f')} | {f(r['peer_t1'], '7.3f')} | "
              f"{f(r['ratio'], '5.2f')} | {f(r['ours_all'], '8.3f')} | {f(r['peer_all'], '8.3f')} | "
              f"{f(r['scaling'], '7.2f')} | {f(r['memory_pass'], '8.2f')} |{' *' if r['flag'] else ''}")


if __name__ == "__main__":
    sys.exit(main())
