#!/usr/bin/env python3
"""Start-up time: from exec to the first visible window, Zorodiv against a bare Qt window and
against the floor, the least a program can do before its first window in Zorodiv's start-up order
(bench/floor_window.cpp: Qt alone, the same kind of work at each step, the same splash).

Starts an Xvfb of its own (1920 x 1080, a free display number) and runs each program a fixed
number of times, in turn, after one uncounted warm-up run each. The time is taken when the
X server reports that a window of the started process was mapped (a MapNotify on the root window
for a window whose _NET_WM_PID is the process), so nothing polls beside the programs being
timed. Zorodiv runs from a fresh copy of its program folder without config.json, and the floor
with a fresh data folder, so every run is a first start. Prints the three medians, the ratios of
Zorodiv and of the floor to the bare window, and the median CPU time each process had used when
its window appeared, which a busy machine disturbs far less than the wall time.

    bench/startup.py [--runs 5] [--build build] [--trace] [--breakdown] [--poll] [--program FOLDER]

--trace also prints the start-up trace (ZORODIV_TRACE_STARTUP=1) of one more run of Zorodiv and
of the floor.
--breakdown also times the floor built up step by step: its splash with the loading bar alone
(no picture, no texts, no hidden overlay window), then with the splash's texts, then with the
hidden overlay window too; the full floor adds the boot picture. Each step's figure less the one
before is what that step adds beyond the bare window.
--program times the Zorodiv of another program folder (a variant build) in place of the build's.
--poll times as earlier versions of this script did, asking xdotool every 2 ms; its figures run
some tens of milliseconds longer for both programs, so its ratios come out smaller.
Every wait is bounded: a program that shows no window within --timeout seconds, or an Xvfb that
does not come up, ends the script with an error instead of hanging.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
XA_CARDINAL = 6


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


class XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class MapWatcher:
    """Reports windows mapped on the root window of an X display, with the pid that owns them."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_void_p)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.pid_atom = self.x.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy), SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.dpy)
        self.fd = self.x.XConnectionNumber(self.dpy)

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def window_pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.dpy, window, self.pid_atom, 0, 1, 0, XA_CARDINAL,
                                           ctypes.byref(actual_type), ctypes.byref(actual_format),
                                           ctypes.byref(count), ctypes.byref(remaining), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if count.value else None
        finally:
            self.x.XFree(data)

    def drain(self):
        event = XEvent()
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(event))

    def wait_for_map(self, pid, deadline, still_running):
        """perf_counter() when a window of `pid` was mapped; None when the deadline passed."""
        event = XEvent()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    now = time.perf_counter()
                    mapped = ctypes.cast(ctypes.byref(event), ctypes.POINTER(XMapEvent)).contents
                    if self.window_pid(mapped.window) == pid:
                        return now
            if not still_running():
                raise RuntimeError("the program ended before showing a window")
            left = deadline - time.perf_counter()
            if left <= 0:
                return None
            select.select([self.fd], [], [], min(left, 0.05))


def start_xvfb(timeout):
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-noreset",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.perf_counter() + timeout
    while not number.endswith(b"\n"):
        left = deadline - time.perf_counter()
        if left <= 0 or not select.select([read_end], [], [], left)[0]:
            xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        chunk = os.read(read_end, 16)
        if not chunk:
            xvfb.kill()
            raise RuntimeError("Xvfb ended at start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def program_env(display, env_extra=None):
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", **(env_extra or {}))
    env.pop("WAYLAND_DISPLAY", None)
    return env


def stop(proc):
    """Kills the process and reaps it; the CPU milliseconds all its threads used, NaN if unknown."""
    proc.kill()
    deadline = time.perf_counter() + 10
    while time.perf_counter() < deadline:
        try:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        except ChildProcessError:
            return float("nan")
        if pid != 0:
            proc.returncode = -9
            return (usage.ru_utime + usage.ru_stime) * 1000.0
        time.sleep(0.01)
    return float("nan")


def first_window_ms(watcher, command, display, timeout, cwd=None, env_extra=None, output=None):
    """Milliseconds from the start to the first mapped window, and the CPU milliseconds the
    process had used when it was stopped right after."""
    env = program_env(display, env_extra)
    watcher.drain()
    start = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=output if output is not None else subprocess.DEVNULL)
    try:
        mapped = watcher.wait_for_map(proc.pid, start + timeout, lambda: proc.poll() is None)
    except BaseException:
        stop(proc)
        raise
    cpu = stop(proc)
    if mapped is None:
        raise RuntimeError(f"{command[0]} showed no window in {timeout} s")
    return (mapped - start) * 1000.0, cpu


def first_window_ms_polled(command, display, timeout, cwd=None):
    """The earlier way, kept to compare figures: xdotool asked every 2 ms for a mapped window of
    the process. Each question starts a process, which adds its own delay and load."""
    env = program_env(display)
    start = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=timeout)
            if found.stdout.strip():
                return (time.perf_counter() - start) * 1000.0, stop(proc)
            if proc.poll() is not None:
                raise RuntimeError(f"{command[0]} ended before showing a window")
            if time.perf_counter() - start > timeout:
                raise RuntimeError(f"{command[0]} showed no window in {timeout} s")
            time.sleep(0.002)
    finally:
        stop(proc)


# The floor built up a step at a time for --breakdown: what each stage leaves out (the floor's
# --without argument); the full floor follows.
FLOOR_STEPS = ("picture,overlay,text", "picture,overlay", "picture")


def median_line(name, values):
    return f"{name:<28} ms: " + " ".join(f"{v:.0f}" for v in values) + f"  median {statistics.median(values):.0f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default="build")
    parser.add_argument("--program", help="the program folder to time (default: the build's Zorodiv folder)")
    parser.add_argument("--timeout", type=float, default=20.0, help="seconds a program may take to show a window")
    parser.add_argument("--trace", action="store_true", help="print the start-up trace of one more run")
    parser.add_argument("--breakdown", action="store_true", help="also time the floor built up step by step")
    parser.add_argument("--poll", action="store_true",
                        help="time by polling with xdotool as earlier versions of this script did")
    args = parser.parse_args()
    bare = os.path.abspath(os.path.join(args.build, "bench", "bare_window_bench"))
    floor = os.path.abspath(os.path.join(args.build, "bench", "floor_window_bench"))
    program_dir = os.path.abspath(args.program or os.path.join(args.build, "Zorodiv"))
    boot_picture = os.path.join(program_dir, "assets", "zorodiv-boot.png")
    for path in (bare, floor, os.path.join(program_dir, "Zorodiv")):
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}: build the Zorodiv, bare_window_bench and floor_window_bench targets first")

    xvfb, display = start_xvfb(args.timeout)
    watcher = None
    try:
        watcher = MapWatcher(display)
        with tempfile.TemporaryDirectory() as folder:

            def zorodiv(env_extra=None, output=None):
                copy = os.path.join(folder, "Zorodiv")
                shutil.rmtree(copy, ignore_errors=True)
                shutil.copytree(program_dir, copy, ignore=shutil.ignore_patterns("config.json"))
                if args.poll and env_extra is None:
                    return first_window_ms_polled([os.path.join(copy, "Zorodiv")], display, args.timeout, cwd=copy)
                return first_window_ms(watcher, [os.path.join(copy, "Zorodiv")], display, args.timeout, cwd=copy,
                                       env_extra=env_extra, output=output)

            def bare_window():
                if args.poll:
                    return first_window_ms_polled([bare], display, args.timeout)
                return first_window_ms(watcher, [bare], display, args.timeout)

            def floor_window(without=None, env_extra=None, output=None):
                data = os.path.join(folder, "floor")
                shutil.rmtree(data, ignore_errors=True)
                os.mkdir(data)
                command = [floor, data, boot_picture] + ([f"--without={without}"] if without else [])
                if args.poll and env_extra is None:
                    return first_window_ms_polled(command, display, args.timeout)
                return first_window_ms(watcher, command, display, args.timeout, env_extra=env_extra, output=output)

            programs = [("bare Qt window", bare_window), ("floor", floor_window), ("Zorodiv splash", zorodiv)]
            if args.breakdown:
                for without in FLOOR_STEPS:
                    programs.append((f"floor -{without}", lambda without=without: floor_window(without)))
            for _, run in programs:
                run()  # warm-up, not counted: the first start reads from disk
            wall = {name: [] for name, _ in programs}
            cpu = {name: [] for name, _ in programs}
            for _ in range(args.runs):
                for name, run in programs:
                    time.sleep(0.3)
                    ms, used = run()
                    wall[name].append(ms)
                    cpu[name].append(used)
            if args.trace:
                for name, run in (("Zorodiv", zorodiv), ("floor", floor_window)):
                    time.sleep(0.3)
                    with tempfile.TemporaryFile() as trace:
                        shown, _ = run(env_extra={"ZORODIV_TRACE_STARTUP": "1"}, output=trace)
                        trace.seek(0)
                        lines = [line for line in trace.read().decode(errors="replace").splitlines()
                                 if line.startswith("startup")]
                    print(f"trace of one more {name} start (window mapped after {shown:.0f} ms):")
                    print("  since exec  since main  CPU used  step")
                    for line in lines:
                        print("  " + line[len("startup"):].strip())
    finally:
        if watcher is not None:
            watcher.close()
        xvfb.kill()
        xvfb.wait()
    for name, _ in programs:
        print(median_line(name, wall[name]) + f"   CPU median {statistics.median(cpu[name]):.0f}")
    bare_median = statistics.median(wall["bare Qt window"])
    floor_median = statistics.median(wall["floor"])
    ours_median = statistics.median(wall["Zorodiv splash"])
    print(f"ratio Zorodiv / bare: {ours_median / bare_median:.2f}  (goal <= 1.7)   "
          f"floor / bare: {floor_median / bare_median:.2f}   Zorodiv / floor: {ours_median / floor_median:.2f}")
    # On a shared machine the wall times above follow the load; the CPU time used up to the
    # window (all threads of the process) hardly does.
    bare_cpu = statistics.median(cpu["bare Qt window"])
    floor_cpu = statistics.median(cpu["floor"])
    ours_cpu = statistics.median(cpu["Zorodiv splash"])
    print(f"CPU ms to the window: bare {bare_cpu:.0f}, floor {floor_cpu:.0f}, Zorodiv {ours_cpu:.0f}; "
          f"ratio Zorodiv / bare {ours_cpu / bare_cpu:.2f}, floor / bare {floor_cpu / bare_cpu:.2f}")


if __name__ == "__main__":
    main()
