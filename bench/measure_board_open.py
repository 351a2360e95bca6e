#!/usr/bin/python3
"""Measures the real program opening boards with many placed objects, as a person opens a project.

For each case a project is made by the generator (sx_make_board_projects, beside the benchmarks),
then the release program is started in an Xvfb of its own with the project on its command line,
as the desktop starts it, with settings and data folders that one launch without a file has filled
first. Reported per case, the best of --repeats launches by main-thread time:
  main_s     the main thread's processor time (utime + stime of /proc/<pid>/task/<pid>/stat) from
             the start until the first render has completed (or the project was refused) and the
             main thread is idle;
  open_s     the part of it from the moment the project's opening began (its launch-trace mark);
  work_s     the part of that spent opening the project and finishing its first render: reading
             the file and the board into the stack (until the mark "project: board read") and the
             completion pass, without what the thread does meanwhile (repainting the canvas under
             the status text while the render thread works), from the launch trace's marks;
  wall_s     seconds from the start until the render completed (or the refusal was logged);
  after_s    the part of it from the moment the project's opening began;
  peak_MB    the process's peak resident memory (VmHWM);
  result     "rendered", "refused" (an alert refused the project, as "Too Many Objects" does a board
             of more objects than a board holds), or why the launch was stopped: a launch is ended when it
             passes --memory-limit-mb (default 3000) or --time-limit seconds (default 60).
Cases: bubbles-151, clip-art-500, photo-500 and clip-art-20000 (a project listing 20,000 objects,
which is refused),
or those named with --cases. Run from the checkout: /usr/bin/python3 bench/measure_board_open.py
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

CASES = {
    "bubbles-151": ("bubble", 151),
    "clip-art-500": ("clip-art", 500),
    "photo-500": ("photo", 500),
    "clip-art-20000": ("clip-art", 20000),
}
# The alerts (as logged) that end a launch without a render: the project was refused, or it opened
# with something left out and the alert waits for the person.
REFUSALS = ("Open Project", "Damaged Project", "Too Many Objects")
TICKS = os.sysconf("SC_CLK_TCK")
IDLE_WINDOW_S = 0.5      # the main thread counts as idle once it took less than
IDLE_CPU_S = 0.02        # this much processor time over that long


def main_thread_cpu(pid):
    """Seconds of processor time of the process's main thread, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/task/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / TICKS


def status_kb(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class Display:
    """An Xvfb of its own, ended with the measurement."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


class Launch:
    """The program started on args with home as its home, its standard error collected."""

    def __init__(self, program, home, display, args):
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/config",
                   XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home,
                   SX_LAUNCH_TRACE="1")
        self.started = time.monotonic()
        self.process = subprocess.Popen([program] + args, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stderr:
            self.lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))

    def seen(self, text):
        """When a line holding text was written (seconds after the start), or None."""
        for when, line in list(self.lines):
            if text in line:
                return when - self.started
        return None

    def mark_cpu(self, mark):
        """The thread processor milliseconds a launch-trace mark gives, in seconds, or None."""
        for _, line in list(self.lines):
            # "launch <ms> <thread, padded to 15> <thread's processor ms> <what>"
            found = re.match(r"launch\s+[\d.]+ (.{15}) +([\d.]+) (.*)$", line)
            if found and found.group(3) == mark:
                return float(found.group(2)) / 1000.0
        return None

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=5)


def wait_until_idle(launch, until_done, time_limit, memory_limit_kb):
    """Samples the main thread until until_done() holds and the thread is idle. Returns
    (main-thread seconds, peak kB, result)."""
    pid = launch.process.pid
    samples = []  # (time, cpu)
    peak = 0
    while True:
        now = time.monotonic()
        cpu = main_thread_cpu(pid)
        if cpu is None:
            return (samples[-1][1] if samples else 0.0), peak, "ended"
        peak = max(peak, status_kb(pid, "VmHWM:"))
        samples.append((now, cpu))
        if peak > memory_limit_kb:
            return cpu, peak, f"stopped over {memory_limit_kb // 1024} MB"
        if now - launch.started > time_limit:
            return cpu, peak, f"stopped after {time_limit} s"
        if until_done():
            window = [c for t, c in samples if now - t <= IDLE_WINDOW_S]
            if now - samples[0][0] >= IDLE_WINDOW_S and window and cpu - window[0] < IDLE_CPU_S:
                return window[0], peak, None
        time.sleep(0.01)


def prepare_home(program, display):
    """A home whose settings and data one launch without a file has filled."""
    home = tempfile.mkdtemp(prefix="sx-board-open-home-")
    launch = Launch(program, home, display, [])
    wait_until_idle(launch, lambda: launch.seen("initialise-complete message") is not None, 60, 4 << 20)
    launch.end()
    return home


def measure(program, home, display, project, time_limit, memory_limit_kb):
    launch = Launch(program, home, display, [project])
    refusal = lambda: next((t for t in (launch.seen(a) for a in REFUSALS) if t is not None), None)
    done = lambda: launch.seen("Render Complete") is not None or refusal() is not None
    main_s, peak, stopped = wait_until_idle(launch, done, time_limit, memory_limit_kb)
    rendered = launch.seen("Render Complete")
    refused = refusal()
    launch.end()
    opening = launch.mark_cpu("project: opening")
    marks = [launch.mark_cpu(m) for m in ("project: opening", "project: board read", "render complete message",
                                          "completion pass done")]
    work_s = marks[1] - marks[0] + marks[3] - marks[2] if None not in marks else None
    result = stopped or ("rendered" if rendered is not None else "refused" if refused is not None else "?")
    ended = rendered if rendered is not None else refused
    began = launch.seen("project: opening")
    return {"main_s": main_s, "open_s": main_s - opening if opening is not None else None, "work_s": work_s,
            "wall_s": ended, "after_s": ended - began if None not in (ended, began) else None,
            "peak_MB": peak / 1024.0,
            "result": result}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(os.path.dirname(here), "build")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(build, "app", "Slatecraft"))
    parser.add_argument("--generator", default=os.path.join(build, "bench", "sx_make_board_projects"))
    parser.add_argument("--cases", nargs="*", default=list(CASES), choices=list(CASES))
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--time-limit", type=float, default=60.0)
    parser.add_argument("--memory-limit-mb", type=int, default=3000)
    parser.add_argument("--keep", help="folder to keep the generated projects in (reused when present)")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="sx-board-open-")
    os.makedirs(folder, exist_ok=True)
    display = Display()
    home = None
    try:
        home = prepare_home(args.program, display.name)
        print(f"{'case':16s} {'file_MB':>8s} {'main_s':>8s} {'open_s':>8s} {'work_s':>8s} {'wall_s':>8s} "
              f"{'peak_MB':>8s}  result")
        for name in args.cases:
            kind, count = CASES[name]
            project = os.path.join(folder, name + ".jhp")
            if not os.path.exists(project):
                subprocess.run([args.generator, kind, str(count), project], check=True)
            runs = [measure(args.program, home, display.name, project, args.time_limit,
                            args.memory_limit_mb * 1024) for _ in range(args.repeats)]
            best = min(runs, key=lambda r: r["main_s"])
            fmt = lambda v: f"{v:8.2f}" if v is not None else f"{'-':>8s}"
            print(f"{name:16s} {os.path.getsize(project) / 1e6:8.1f} {fmt(best['main_s'])} {fmt(best['open_s'])} "
                  f"{fmt(best['work_s'])} {fmt(best['wall_s'])} {fmt(best['after_s'])} {best['peak_MB']:8.0f}  {best['result']}", flush=True)
    finally:
        display.close()
        if home:
            shutil.rmtree(home, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
