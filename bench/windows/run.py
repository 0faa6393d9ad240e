"""The Windows build's figures under Wine, each against its floor measured
in the same run (./dev windows-bench; run inside tests/windows/with-wine):

  start-up: the whole process, `wine PROGRAM startup`, to its first paint
    (the program ends itself right after it), medians of interleaved runs:
    the panel against the bare window;
  polling: CPU per 100 ms tick in a steady stretch, the panel (started,
    inputs steady) against the bare window whose timer only receives; and
    the wineserver's CPU over the same runs, per tick;
  size: diodemo.exe.

    run.py BUILD_DIR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time

GOALS = {"startup": 1.5, "poll": 1.3, "size": 2 * 1024 * 1024}


def cpu_ns(pid):
    """The CPU time all threads of a process have used, in ns (schedstat)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as stat:
                total += int(stat.read().split()[0])
        except OSError:
            pass  # a thread that ended
    return total


def wineserver_pid():
    """This prefix's wineserver."""
    # Debian names it wineserver32 or wineserver64.
    out = subprocess.run(["pgrep", "-x", "wineserver(32|64)?"], capture_output=True,
                         text=True).stdout
    for pid in out.split():
        try:
            with open(f"/proc/{pid}/environ", "rb") as env:
                if f"WINEPREFIX={os.environ['WINEPREFIX']}\0".encode() in env.read():
                    return int(pid)
        except OSError:
            pass
    raise RuntimeError("no wineserver for this prefix")


def startup(program):
    begin = time.monotonic()
    subprocess.run(["wine", program, "startup"], check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.monotonic() - begin) * 1000


def poll(program, seconds):
    """CPU per tick in us, of the program and of the wineserver, and the
    mean period in ms, over the program's steady stretch."""
    process = subprocess.Popen(["wine", program, "poll", str(seconds)], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    server = wineserver_pid()
    assert process.stdout.readline().strip() == "begin"
    pid = process.pid  # wine becomes the program's process
    own, served = cpu_ns(pid), cpu_ns(server)
    _, ticks, period = process.stdout.readline().split()
    own, served = cpu_ns(pid) - own, cpu_ns(server) - served
    process.wait(timeout=60)
    ticks = int(ticks)
    return own / 1000 / ticks, float(period), served / 1000 / ticks


def verdict(value, goal):
    return f"goal: at most {goal}, {'met' if value <= goal else 'NOT met'}"


def main(build, runs="15"):
    bare = os.path.join(build, "bench_win_bare.exe")
    panel = os.path.join(build, "bench_win_panel.exe")
    # A first start of each, not counted: Wine loads its DLLs for the first time.
    startup(bare)
    startup(panel)
    times = {"bare": [], "panel": []}
    for _ in range(int(runs)):
        times["bare"].append(startup(bare))
        times["panel"].append(startup(panel))
    b, p = statistics.median(times["bare"]), statistics.median(times["panel"])
    ratio = p / b
    print(f"start-up to first frame, medians of {runs} interleaved runs: bare window "
          f"{b:.1f} ms, panel {p:.1f} ms: {ratio:.2f}x ({verdict(round(ratio, 2), GOALS['startup'])})")
    floor_cpu, floor_period, floor_server = poll(bare, 10)
    panel_cpu, panel_period, panel_server = poll(panel, 10)
    ratio = panel_cpu / floor_cpu
    print(f"CPU per tick while polling, 10 s steady: bare window whose timer only receives "
          f"{floor_cpu:.1f} us, panel {panel_cpu:.1f} us: {ratio:.2f}x "
          f"({verdict(round(ratio, 2), GOALS['poll'])}); wineserver {floor_server:.1f} / "
          f"{panel_server:.1f} us per tick; mean period {floor_period:.2f} / {panel_period:.2f} ms")
    size = os.path.getsize(os.path.join(build, "diodemo.exe"))
    print(f"diodemo.exe: {size / 1024:.0f} KiB ({verdict(size, GOALS['size'])} bytes)")


if __name__ == "__main__":
    main(*sys.argv[1:])
