#!/usr/bin/python3
"""Measures the real program with boards of many placed objects: opening them as a person opens a
project, editing them by real input, and what it holds once they are replaced.

Each case is a project the generator writes (sx_make_board_projects, beside the benchmarks: boards
made through the program's own roads, or written by hand where the program cannot make them; its
usage names them). The release program is started in an Xvfb of its own (1600 x 1000) with the
project on its command line, as the desktop starts it, with settings and data folders that one
launch without a file has filled first (its start-up tips seen). --cpus runs the program on those
processors only (taskset: "0,1" stands for a machine of two cores, as CI has); --address-limit-mb
starts it under that address-space limit (as `ulimit -v` does: 4096 for 4 GB), where an allocation
beyond it fails.

Opening (the default; --cases). Reported per case, the best of --repeats launches by main-thread
time:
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
  cores      the cores the program kept busy during the first render: the process's processor time
             (every thread's) from the render thread's start to the render's completion, over that
             time;
  peak_MB    the process's peak resident memory (VmHWM);
  result     "rendered", "refused" (an alert refused the project, as "Too Many Objects" does a board
             of more objects than a board holds, or told of damage), or why the launch was stopped:
             a launch is ended when it passes --memory-limit-mb (default 3000) or --time-limit
             seconds (default 60), or "ended" when the program ended by itself (a crash).
--each-run prints every launch's figures below the best one's. --against PROGRAM... measures other
builds' programs too (e.g. ../old/build/app/Slatecraft), on the same projects (this build's generator
writes them), their launches alternated with this build's (this, that, this, that, ...), each
build's rows named in the build column by the folder that holds its build folder; without it, run
the script once per build with --program (and --keep FOLDER, to open the same projects).
Default cases: the boards of library stars (1, 50, 150, 499), the hand-written ones (a stored paint
layer or erase mask of 16384 x 16384, four such paint layers, 100 stars at a stored scale of 20000,
500 photo objects stored without their pictures), 500 photo objects made by copying the photo
object, and the boards made by hand of 2 (one bubble), 100, 420 and 500 objects. largest-stars-N
(not among them) are N library stars, each painted and enlarged by the corner drag as far as it
goes, eight times the board's larger side.

Editing (--edit CASE...; by-hand-100 by-hand-420 by-hand-500 when none is named): the board of
N - 1 objects of the case is opened, then by real input (xdotool) a text bubble is added with the
bubble button (N objects), the Chalkboard Color slider is clicked to another place, and Ctrl+Z
undoes that. For each change: render_s, the seconds from the input until the render's "Render
Complete" was logged; logged_s, the figure that line gives; and probe, what a click on the Edit menu
0.25 s into the render did: "menu 0.04 s" when the menu opened while the render ran (seconds after
the click), "late 2.31 s" when it opened only after the render, "none" when it did not open, "-"
when the render was over before the probe. A render stops for the click and goes on once the menu
is closed (with Escape, as soon as it shows), so render_s takes in the moment the menu was open.
peak_MB is the program's peak resident memory over the whole session.

Presets (--preset CASE...; clip-art-499 when none is named): the board of the case is opened and, by
real input, saved as a preset (Ctrl+Shift+S, the name "Board", Return: the browser shows it first),
a text bubble is added with the bubble button, and the preset is chosen with a click in the browser,
which takes the board back to its saved look. For the choice: apply_s, the seconds from the click
until the render the preset asked for was complete (the menu below open for a moment of it);
main_s, the main thread's processor time meanwhile; hold_s, the seconds the main thread spent applying what the read found (between the
launch trace's marks "preset: file read" and "preset: applied", where the program has them); and
probe, how soon a click on the Edit menu
0.25 s after the preset's click opened it: "menu 0.04 s" when it opened before that render was
complete, "late 2.31 s" when only after, "none" when it did not open.
file_MB is the preset file's size.

Replacing (--replace BIG SMALL, for instance by-hand-500 by-hand-3): the resident memory
(VmRSS) of a fresh launch with SMALL once it is drawn and idle, and of a launch with BIG once drawn,
then after SMALL was handed over to it by a second launch (as the desktop opens a project in the
running program) and drawn, sampled over --settle seconds (default 5; the last figure is given).
excess_MB is what the replaced program holds beyond the fresh one.

Run from the checkout: /usr/bin/python3 bench/measure_board_open.py [--cpus 0,1] [--edit ...]
"""
import argparse
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

DEFAULT_CASES = ["stars-1", "stars-50", "stars-150", "stars-499", "paint-layer-16384", "erase-mask-16384",
                 "paint-layers-16384-x4", "stars-100-scale-20000", "photo-500-unstored", "photo-500",
                 "by-hand-2", "by-hand-100", "by-hand-420", "by-hand-500"]
DEFAULT_EDIT_CASES = ["by-hand-100", "by-hand-420", "by-hand-500"]
# The alerts (as logged) that end a launch without a render: the project was refused, or it opened
# with something left out and the alert waits for the person.
REFUSALS = ("Open Project", "Damaged Project", "Too Many Objects")
TICKS = os.sysconf("SC_CLK_TCK")
IDLE_WINDOW_S = 0.5      # the main thread counts as idle once it took less than
IDLE_CPU_S = 0.02        # this much processor time over that long
# Places in the main window (1024 x 660, as the program opens it), from its top left corner.
BUBBLE_BUTTON = (418, 72)
EDIT_MENU = (74, 11)
CHALK_SLIDER = ((830, 214), (900, 214))  # the Chalkboard Color slider, two places on its track
PROBE_AFTER_S = 0.25
# The first preset of the browser (where a preset named "Board" shows once saved), from the
# window's bottom left corner.
FIRST_PRESET_FROM_BOTTOM = (43, 80)


def cpu_seconds(stat_path):
    """Seconds of processor time (utime + stime) a stat file of /proc gives, or None once it is gone."""
    try:
        with open(stat_path) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / TICKS


def main_thread_cpu(pid):
    """Seconds of processor time of the process's main thread, or None once it is gone."""
    return cpu_seconds(f"/proc/{pid}/task/{pid}/stat")


def process_cpu(pid):
    """Seconds of processor time of the whole process (its threads, ended ones too), or None."""
    return cpu_seconds(f"/proc/{pid}/stat")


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

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=self.name),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout

    def menu_open(self):
        tree = subprocess.run(["xwininfo", "-root", "-children"], env=dict(os.environ, DISPLAY=self.name),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
        return '"menu"' in tree

    def close(self):
        self.process.terminate()
        self.process.wait()


class Launch:
    """The program started on args with home as its home, its standard error collected."""

    def __init__(self, program, home, display, args, cpus=None, address_limit_mb=None):
        self.env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home + "/config",
                        XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home,
                        SX_LAUNCH_TRACE="1")
        self.prefix = ["taskset", "-c", cpus] if cpus else []
        self.started = time.monotonic()
        limit = address_limit_mb << 20 if address_limit_mb else None
        self.process = subprocess.Popen(self.prefix + [program] + args, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE,
                                        preexec_fn=(lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                                        if limit else None)
        self.lines = []
        self.samples = []  # (time, the process's processor seconds), as wait_until_idle takes them
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stderr:
            self.lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))

    def seen(self, text, after=0):
        """When the first line holding text after the first `after` such lines was written (seconds
        after the start), or None."""
        found = [when for when, line in list(self.lines) if text in line]
        return found[after] - self.started if len(found) > after else None

    def count(self, text):
        return sum(1 for _, line in list(self.lines) if text in line)

    def logged_seconds(self, index):
        """The seconds the index-th "Total: <s> Render Complete" line gives."""
        totals = [line for _, line in list(self.lines) if "Render Complete" in line]
        found = re.search(r"Total: ([\d.]+)", totals[index]) if len(totals) > index else None
        return float(found.group(1)) if found else None

    def cores_between(self, begin, end):
        """The process's processor seconds over wall seconds between two moments (seconds after the
        start), from the samples nearest them; None without samples there."""
        if begin is None or end is None or end <= begin or not self.samples:
            return None
        nearest = lambda t: min(self.samples, key=lambda sample: abs(sample[0] - self.started - t))
        (t0, c0), (t1, c1) = nearest(begin), nearest(end)
        return (c1 - c0) / (t1 - t0) if t1 > t0 else None

    def mark_cpu(self, mark):
        """The thread processor milliseconds a launch-trace mark gives, in seconds, or None."""
        for _, line in list(self.lines):
            # "launch <ms> <thread, padded to 15> <thread's processor ms> <what>"
            found = re.match(r"launch\s+[\d.]+ (.{15}) +([\d.]+) (.*)$", line)
            if found and found.group(3) == mark:
                return float(found.group(2)) / 1000.0
        return None

    def mark_seconds(self, mark):
        """When the last launch-trace mark of that name was made, in seconds after the first mark,
        or None."""
        when = None
        for _, line in list(self.lines):
            found = re.match(r"launch\s+([\d.]+) .{15} +[\d.]+ (.*)$", line)
            if found and found.group(2) == mark:
                when = float(found.group(1)) / 1000.0
        return when

    def geometry(self, display):
        """The program's largest visible window: (x, y, width, height)."""
        best = None
        for wid in display.xdotool("search", "--onlyvisible", "--pid", self.process.pid).split():
            geometry = display.xdotool("getwindowgeometry", "--shell", wid)
            values = {k: int(v) for k, v in (line.split("=", 1) for line in geometry.split() if "=" in line)
                      if v.lstrip("-").isdigit()}
            found = tuple(values.get(k, 0) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            if best is None or found[2] * found[3] > best[2] * best[3]:
                best = found
        return best or (0, 0, 0, 0)

    def window(self, display):
        """The top left corner of the program's largest visible window."""
        return self.geometry(display)[:2]

    def end(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.reader.join(timeout=5)


def wait_until_idle(launch, until_done, time_limit, memory_limit_kb, since=None):
    """Samples the main thread until until_done() holds and the thread is idle. Returns
    (main-thread seconds, peak kB, result)."""
    pid = launch.process.pid
    samples = []  # (time, cpu)
    peak = 0
    began = since if since is not None else launch.started
    while True:
        now = time.monotonic()
        cpu = main_thread_cpu(pid)
        if cpu is None or launch.process.poll() is not None:
            return (samples[-1][1] if samples else 0.0), peak, "ended"
        peak = max(peak, status_kb(pid, "VmHWM:"))
        samples.append((now, cpu))
        whole = process_cpu(pid)
        if whole is not None:
            launch.samples.append((now, whole))
        if peak > memory_limit_kb:
            return cpu, peak, f"stopped over {memory_limit_kb // 1024} MB"
        if now - began > time_limit:
            return cpu, peak, f"stopped after {time_limit} s"
        if until_done():
            window = [c for t, c in samples if now - t <= IDLE_WINDOW_S]
            if now - samples[0][0] >= IDLE_WINDOW_S and window and cpu - window[0] < IDLE_CPU_S:
                return window[0], peak, None
        time.sleep(0.01)


def prepare_home(program, display):
    """A home whose settings and data one launch without a file has filled, its tips seen."""
    home = tempfile.mkdtemp(prefix="sx-board-open-home-")
    launch = Launch(program, home, display.name, [])
    wait_until_idle(launch, lambda: launch.seen("initialise-complete message") is not None, 60, 4 << 20)
    x, y = launch.window(display)
    display.xdotool("mousemove", x + 512, y + 330, "click", "1")
    wait_until_idle(launch, lambda: True, 10, 4 << 20)
    launch.end()
    return home


def refusal_of(launch):
    return next((t for t in (launch.seen(a) for a in REFUSALS) if t is not None), None)


def open_board(args, home, display, project, program=None):
    """A launch with the project, measured until it is drawn (or refused) and idle."""
    launch = Launch(program or args.program, home, display.name, [project], args.cpus, args.address_limit_mb)
    done = lambda: launch.seen("Render Complete") is not None or refusal_of(launch) is not None
    main_s, peak, stopped = wait_until_idle(launch, done, args.time_limit, args.memory_limit_mb * 1024)
    return launch, main_s, peak, stopped


def measure(args, home, display, project, program=None):
    launch, main_s, peak, stopped = open_board(args, home, display, project, program)
    rendered = launch.seen("Render Complete")
    refused = refusal_of(launch)
    launch.end()
    opening = launch.mark_cpu("project: opening")
    marks = [launch.mark_cpu(m) for m in ("project: opening", "project: board read", "render complete message",
                                          "completion pass done")]
    work_s = marks[1] - marks[0] + marks[3] - marks[2] if None not in marks else None
    result = stopped or ("rendered" if rendered is not None else "refused" if refused is not None else "?")
    ended = rendered if rendered is not None else refused
    began = launch.seen("project: opening")
    render_began = next((t for t in (launch.seen("render thread: start", i) for i in range(100))
                         if t is None or began is None or t >= began), None)
    return {"main_s": main_s, "open_s": main_s - opening if opening is not None else None, "work_s": work_s,
            "wall_s": ended, "after_s": ended - began if None not in (ended, began) else None,
            "cores": launch.cores_between(render_began, rendered), "peak_MB": peak / 1024.0,
            "result": result}


def project_of(args, folder, name, display):
    project = os.path.join(folder, name + ".jhp")
    if not os.path.exists(project):
        # On the measurement's display: the framework would otherwise open the default one.
        subprocess.run([args.generator, name, project], check=True, env=dict(os.environ, DISPLAY=display.name))
    return project


def fmt(v):
    return f"{v:8.2f}" if v is not None else f"{'-':>8s}"


def build_name(program):
    """The folder that holds the program's build folder (<checkout>/build/app/Slatecraft)."""
    return os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(program)))))


def figures(r):
    return (f"{fmt(r['main_s'])} {fmt(r['open_s'])} {fmt(r['work_s'])} {fmt(r['wall_s'])} {fmt(r['after_s'])} "
            f"{fmt(r['cores'])} {r['peak_MB']:8.0f}  {r['result']}")


def run_openings(args, folder, homes, display):
    """homes: (build name, program, home) of each build measured, launched in turn."""
    print(f"{'case':24s} {'build':14s} {'file_MB':>8s} {'main_s':>8s} {'open_s':>8s} {'work_s':>8s} {'wall_s':>8s} "
          f"{'after_s':>8s} {'cores':>8s} {'peak_MB':>8s}  result")
    for name in args.cases:
        project = project_of(args, folder, name, display)
        runs = {build: [] for build, _, _ in homes}
        for _ in range(args.repeats):
            for build, program, home in homes:
                runs[build].append(measure(args, home, display, project, program))
        for build, _, _ in homes:
            best = min(runs[build], key=lambda r: r["main_s"])
            print(f"{name:24s} {build:14s} {os.path.getsize(project) / 1e6:8.1f} {figures(best)}", flush=True)
            if args.each_run:
                for r in runs[build]:
                    print(f"{'':24s} {build:14s} {'':8s} {figures(r)}", flush=True)


def timed_change(args, launch, display, corner, inputs):
    """Does the first of inputs (real input) that starts a render (the next when none has started a
    second later), probes the Edit menu while the render runs, and waits until the render is
    complete and the program idle. Returns (render_s, logged_s, probe)."""
    renders = launch.count("Render Complete")
    started = launch.count("render thread: start")
    for act in inputs:
        began = time.monotonic()
        act()
        while time.monotonic() < began + 1.0 and launch.count("render thread: start") == started:
            time.sleep(0.01)
        if launch.count("render thread: start") > started:
            break
    deadline = began + args.time_limit
    while time.monotonic() < began + PROBE_AFTER_S and launch.count("Render Complete") == renders:
        time.sleep(0.01)
    probe = "-"
    if launch.count("Render Complete") == renders:
        clicked = time.monotonic()
        display.xdotool("mousemove", corner[0] + EDIT_MENU[0], corner[1] + EDIT_MENU[1], "click", "1")
        opened = None
        while time.monotonic() < deadline and opened is None:
            if display.menu_open():
                opened = time.monotonic()
            elif launch.count("Render Complete") > renders:
                # Over: a click still queued is answered now, or not at all.
                rendered_at = launch.seen("Render Complete", renders) + launch.started
                if time.monotonic() > rendered_at + 2.0:
                    break
            time.sleep(0.01)
        finished = launch.seen("Render Complete", renders)
        if opened is None:
            probe = "none"
        elif finished is None or opened < finished + launch.started:
            probe = f"menu {opened - clicked:.2f} s"
        else:
            probe = f"late {opened - clicked:.2f} s"
    # A render that gave way to the click goes on once the menu is closed.
    if display.menu_open():
        display.xdotool("key", "Escape")
        wait_until_idle(launch, lambda: not display.menu_open(), 10, args.memory_limit_mb * 1024)
    wait_until_idle(launch, lambda: launch.count("Render Complete") > renders, args.time_limit,
                    args.memory_limit_mb * 1024, since=began)
    finished = launch.seen("Render Complete", renders)
    render_s = finished + launch.started - began if finished is not None else None
    return render_s, launch.logged_seconds(renders), probe


def board_to_work_on(args, home, display, project, name):
    """A launch with the project, drawn and idle; None (said so) when its opening was stopped."""
    launch, _, _, stopped = open_board(args, home, display, project)
    if stopped:
        print(f"{name:16s} opening {stopped}", flush=True)
        launch.end()
        return None
    return launch


def run_edits(args, folder, home, display):
    print(f"{'case':16s} {'change':8s} {'render_s':>8s} {'logged_s':>8s}  {'probe':14s} {'peak_MB':>8s}")
    for name in args.edit:
        kind, count = name.rsplit("-", 1)
        project = project_of(args, folder, f"{kind}-{int(count) - 1}", display)
        launch = board_to_work_on(args, home, display, project, name)
        if launch is None:
            continue
        corner = launch.window(display)
        act = lambda x, y: lambda: display.xdotool("mousemove", corner[0] + x, corner[1] + y, "click", "1")
        changes = [("add", [act(*BUBBLE_BUTTON)]), ("slider", [act(*place) for place in CHALK_SLIDER]),
                   ("undo", [lambda: display.xdotool("key", "ctrl+z")])]
        for change, input_ in changes:
            render_s, logged_s, probe = timed_change(args, launch, display, corner, input_)
            peak = status_kb(launch.process.pid, "VmHWM:") / 1024.0
            print(f"{name:16s} {change:8s} {fmt(render_s)} {fmt(logged_s)}  {probe:14s} {peak:8.0f}", flush=True)
        launch.end()


def preset_file(home, name):
    """The user preset of that name in the home's data folder, or None."""
    for root, _, files in os.walk(os.path.join(home, "data")):
        if name + ".pre" in files:
            return os.path.join(root, name + ".pre")
    return None


def run_presets(args, folder, home, display):
    print(f"{'case':16s} {'file_MB':>8s} {'apply_s':>8s} {'main_s':>8s} {'hold_s':>8s}  {'probe':14s} "
          f"{'peak_MB':>8s}")
    for name in args.preset:
        launch = board_to_work_on(args, home, display, project_of(args, folder, name, display), name)
        if launch is None:
            continue
        corner = launch.window(display)
        limit_kb = args.memory_limit_mb * 1024
        # Saved as a person saves a preset; a preset of that name from an earlier case goes first.
        old = preset_file(home, "Board")
        if old:
            os.remove(old)
        display.xdotool("mousemove", corner[0] + 512, corner[1] + 330, "click", "1")
        display.xdotool("key", "ctrl+shift+s")
        wait_until_idle(launch, lambda: True, 10, limit_kb)
        time.sleep(1.0)  # the naming dialog slides in, then takes the keys
        display.xdotool("type", "--delay", "40", "Board")
        display.xdotool("key", "Return")
        wait_until_idle(launch, lambda: preset_file(home, "Board") is not None, args.time_limit, limit_kb,
                        since=time.monotonic())
        saved = preset_file(home, "Board")
        if saved is None:
            print(f"{name:16s} the preset was not saved", flush=True)
            launch.end()
            continue
        # A change that the preset takes back.
        renders = launch.count("Render Complete")
        display.xdotool("mousemove", corner[0] + BUBBLE_BUTTON[0], corner[1] + BUBBLE_BUTTON[1], "click", "1")
        wait_until_idle(launch, lambda: launch.count("Render Complete") > renders, args.time_limit, limit_kb,
                        since=time.monotonic())
        bottom = corner[1] + launch.geometry(display)[3]
        place = (corner[0] + FIRST_PRESET_FROM_BOTTOM[0], bottom - FIRST_PRESET_FROM_BOTTOM[1])
        pid = launch.process.pid
        cpu_before = main_thread_cpu(pid)
        renders = launch.count("Render Complete")
        began = time.monotonic()
        display.xdotool("mousemove", place[0], place[1], "click", "1")
        time.sleep(max(0.0, began + PROBE_AFTER_S - time.monotonic()))
        clicked = time.monotonic()
        display.xdotool("mousemove", corner[0] + EDIT_MENU[0], corner[1] + EDIT_MENU[1], "click", "1")
        opened = None
        while time.monotonic() < began + args.time_limit and opened is None:
            if display.menu_open():
                opened = time.monotonic()
            time.sleep(0.01)
        applied = launch.seen("Render Complete", renders)
        probe = ("none" if opened is None else
                 f"menu {opened - clicked:.2f} s" if applied is None or opened < applied + launch.started else
                 f"late {opened - clicked:.2f} s")
        if display.menu_open():
            display.xdotool("key", "Escape")
        wait_until_idle(launch, lambda: launch.count("Render Complete") > renders and not display.menu_open(),
                        args.time_limit, limit_kb, since=began)
        applied = launch.seen("Render Complete", renders)
        render_s = applied + launch.started - began if applied is not None else None
        main_s = main_thread_cpu(pid) - cpu_before
        peak = status_kb(pid, "VmHWM:") / 1024.0
        read, applied = launch.mark_seconds("preset: file read"), launch.mark_seconds("preset: applied")
        hold_s = applied - read if None not in (read, applied) else None
        print(f"{name:16s} {os.path.getsize(saved) / 1e6:8.1f} {fmt(render_s)} {fmt(main_s)} {fmt(hold_s)}  "
              f"{probe:14s} {peak:8.0f}", flush=True)
        launch.end()


def resident_after(args, launch, settle):
    """VmRSS in MB once the program has been idle, sampled for settle seconds (the last sample)."""
    end = time.monotonic() + settle
    rss = status_kb(launch.process.pid, "VmRSS:")
    while time.monotonic() < end:
        rss = status_kb(launch.process.pid, "VmRSS:")
        time.sleep(0.2)
    return rss / 1024.0


def run_replace(args, folder, home, display):
    big, small = args.replace
    big_project, small_project = project_of(args, folder, big, display), project_of(args, folder, small, display)
    launch, _, _, stopped = open_board(args, home, display, small_project)
    fresh = resident_after(args, launch, args.settle)
    launch.end()
    launch, _, _, stopped = open_board(args, home, display, big_project)
    if stopped:
        print(f"{big}: {stopped}")
        launch.end()
        return
    held = resident_after(args, launch, 0)
    renders = launch.count("Render Complete")
    subprocess.run(launch.prefix + [args.program, small_project], env=launch.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60)
    wait_until_idle(launch, lambda: launch.count("Render Complete") > renders, args.time_limit,
                    args.memory_limit_mb * 1024, since=time.monotonic())
    after = resident_after(args, launch, args.settle)
    peak = status_kb(launch.process.pid, "VmHWM:") / 1024.0
    launch.end()
    print(f"{'fresh':>8s} {'held':>8s} {'after':>8s} {'excess':>8s} {'peak':>8s}   (MB, VmRSS; {big} replaced by {small})")
    print(f"{fresh:8.0f} {held:8.0f} {after:8.0f} {after - fresh:8.0f} {peak:8.0f}", flush=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(os.path.dirname(here), "build")
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(build, "app", "Slatecraft"))
    parser.add_argument("--against", nargs="+", default=[], help="other builds' programs, measured "
                        "alternately with --program on the same projects (openings only)")
    parser.add_argument("--generator", default=os.path.join(build, "bench", "sx_make_board_projects"))
    parser.add_argument("--cases", nargs="*", default=None, help="boards to open (the generator's names)")
    parser.add_argument("--edit", nargs="*", default=None, help="boards to edit (by-hand-N: N objects after the add)")
    parser.add_argument("--replace", nargs=2, default=None, metavar=("BIG", "SMALL"))
    parser.add_argument("--preset", nargs="*", default=None,
                        help="boards to save as a preset and choose it again (clip-art-499 when none is named)")
    parser.add_argument("--cpus", help="the processors the program runs on (taskset -c), e.g. 0,1")
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--settle", type=float, default=5.0)
    parser.add_argument("--time-limit", type=float, default=60.0)
    parser.add_argument("--memory-limit-mb", type=int, default=3000)
    parser.add_argument("--keep", help="folder to keep the generated projects in (reused when present)")
    parser.add_argument("--address-limit-mb", type=int, default=None,
                        help="the program's address-space limit (RLIMIT_AS, as ulimit -v sets it), e.g. 4096")
    parser.add_argument("--each-run", action="store_true", help="also print every launch's figures, not only the best")
    args = parser.parse_args()
    if args.edit == []:
        args.edit = DEFAULT_EDIT_CASES
    if args.preset == []:
        args.preset = ["clip-art-499"]
    if args.cases is None and args.edit is None and args.replace is None and args.preset is None:
        args.cases = DEFAULT_CASES

    folder = args.keep or tempfile.mkdtemp(prefix="sx-board-open-")
    os.makedirs(folder, exist_ok=True)
    display = Display()
    home = None
    homes = []
    try:
        home = prepare_home(args.program, display)
        homes.append((build_name(args.program), args.program, home))
        if args.cases:
            for other in args.against:
                homes.append((build_name(other), other, prepare_home(other, display)))
            run_openings(args, folder, homes, display)
        if args.edit:
            run_edits(args, folder, home, display)
        if args.replace is not None:
            run_replace(args, folder, home, display)
        if args.preset:
            run_presets(args, folder, home, display)
    finally:
        display.close()
        for _, _, made in homes[1:]:
            shutil.rmtree(made, ignore_errors=True)
        if home:
            shutil.rmtree(home, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
