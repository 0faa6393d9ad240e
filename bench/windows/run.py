"""The Windows build's figures under Wine, each against the Win32 peer
(bench/windows/peer.c: the same window in plain C on the Win32 API alone) and
against a bare window, all measured in the same run (./dev windows-bench; run
inside tests/support/win32/with-wine). The programs measured are the ones users
start: the real diodemo.exe, with its manifest and the QEL.DLL beside it, and
the peer, each started by bench_win_start.exe (bench/windows/start.c) as a
user's shell starts a program, with nothing of the benchmark inside them.

  same window: each program's idle window as the screen shows it; ImageMagick
    counts the pixels that differ by more than 10 %: the peer draws the same
    window when at most 0.5 % do;
  start-up: from the process's creation to its first wait for input with every
    window painted (WaitForInputIdle), in interleaved rounds; the figure is
    the median of the rounds' ratios, with their range;
  polling: the whole process's CPU (every thread, schedstat) over a steady
    stretch after a click on "Active", in interleaved rounds, and the
    wineserver's over the same stretch; the bare window's timer only receives;
  requests: the calls each program's process makes into the wineserver, from
    its creation to its first wait for input, and per poll tick, as the
    server's own trace (wineserver -d1) lists them: a count that repeats
    from run to run whatever the machine's load, where wall and CPU times
    under Wine do not;
  size: diodemo.exe.

The run ends by writing its figures to the Windows section of
docs/performance.md (bench/doc_section.py).

    run.py BUILD_DIR [ROUNDS]
"""
import datetime
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import doc_section  # noqa: E402

GOALS = {"startup": 1.05, "poll": 1.05, "size": 2 * 1024 * 1024, "driver": 1024 * 1024,
         "same": 0.005}
POLL_SECONDS = 10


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


def in_prefix(pid):
    try:
        with open(f"/proc/{pid}/environ", "rb") as env:
            return f"WINEPREFIX={os.environ['WINEPREFIX']}\0".encode() in env.read()
    except OSError:
        return False


def wineserver_pid():
    """This prefix's wineserver."""
    # Debian names it wineserver32 or wineserver64.
    out = subprocess.run(["pgrep", "-x", "wineserver(32|64)?"], capture_output=True,
                         text=True).stdout
    for pid in out.split():
        if in_prefix(pid):
            return int(pid)
    raise RuntimeError("no wineserver for this prefix")


def program_pid(name):
    """The Linux process of this prefix that runs the Windows program `name`."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                argv0 = cmdline.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if argv0.replace("\\", "/").lower().endswith("/" + name.lower()) and in_prefix(pid):
            return int(pid)
    raise RuntimeError(f"no process of {name}")


def starter(build):
    return ["wine", os.path.join(build, "bench_win_start.exe")]


def ready(build, program, *args):
    """Wall time to the first wait for input in ms, and the CPU the program's
    whole process took to get there."""
    process = subprocess.Popen(starter(build) + ["start", program, *args], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    word, ms = process.stdout.readline().split()
    assert word == "ready"
    cpu = cpu_ns(program_pid(os.path.basename(program))) / 1e6
    process.communicate("\n", timeout=60)
    assert process.returncode == 0
    return float(ms), cpu


def poll(build, program, *args):
    """CPU per second of polling in ms, of the program and of the wineserver."""
    process = subprocess.Popen(starter(build) + ["poll", str(POLL_SECONDS), program, *args],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    server = wineserver_pid()
    assert process.stdout.readline().split()[0] == "ready"
    assert process.stdout.readline().strip() == "begin"
    pid = program_pid(os.path.basename(program))
    own, served = cpu_ns(pid), cpu_ns(server)
    assert process.stdout.readline().strip() == "end"
    own, served = cpu_ns(pid) - own, cpu_ns(server) - served
    process.wait(timeout=60)
    return own / 1e6 / POLL_SECONDS, served / 1e6 / POLL_SECONDS


def bare_poll(bare):
    """The bare window's own meter: CPU per second in ms, and the wineserver's."""
    process = subprocess.Popen(["wine", bare, "poll", str(POLL_SECONDS)], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    server = wineserver_pid()
    assert process.stdout.readline().strip() == "begin"
    pid = process.pid  # wine becomes the program's process
    own, served = cpu_ns(pid), cpu_ns(server)
    process.stdout.readline()
    own, served = cpu_ns(pid) - own, cpu_ns(server) - served
    process.wait(timeout=60)
    return own / 1e6 / POLL_SECONDS, served / 1e6 / POLL_SECONDS


def same_window(build, panel, peer):
    """Pixels of the two idle windows that differ by more than 10 %, and all."""
    if shutil.which("compare") is None:
        return None
    scratch = tempfile.mkdtemp()
    try:
        shots = []
        for program in (panel, peer):
            shot = os.path.join(scratch, os.path.basename(program) + ".bmp")
            subprocess.run(starter(build) + ["shot", "Z:" + shot.replace("/", "\\"), program],
                           check=True, timeout=120, capture_output=True)
            shots.append(shot)
        # compare writes the count to stderr, and exits 1 when the two differ.
        differ = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", *shots, "null:"],
                                capture_output=True, text=True).stderr.split()[0]
        pixels = subprocess.run(["identify", "-format", "%[fx:w*h]", shots[0]],
                                capture_output=True, text=True, check=True).stdout
        return int(float(differ)), int(pixels)
    finally:
        shutil.rmtree(scratch)


class ServerTrace:
    """This prefix's wineserver restarted with its request trace on, into a
    file: the processes of the prefix end with the old one."""

    def __init__(self):
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], stderr=subprocess.DEVNULL)
        self.file = tempfile.NamedTemporaryFile(prefix="wineserver-", suffix=".log")
        self.server = subprocess.Popen(["wineserver", "-f", "-d1"], stdout=subprocess.DEVNULL,
                                       stderr=self.file)

    def mark(self):
        return os.path.getsize(self.file.name)

    def requests(self, begin, end, counted_from=None):
        """What the process that bench_win_start started after mark `begin`
        did up to mark `end`, from mark `counted_from` on: "r" for each
        request, "t" for each timer message it was given."""
        counted_from = begin if counted_from is None else counted_from
        with open(self.file.name, "rb") as trace:
            trace.seek(begin)
            text = trace.read(end - begin)
        process_of, pending, program, events, at = {}, set(), None, [], begin
        for raw in text.split(b"\n"):
            line, at = raw.decode(errors="replace"), at + len(raw) + 1
            match = re.match(r"([0-9a-f]{4}): (\w+)\((.*)", line)
            if not match:
                continue
            thread, request, rest = match.groups()
            reply = re.search(r"\) = \w+ \{(.*)", rest)
            if reply is None:
                if request == "new_thread" and rest.startswith(" process=ffffffff"):
                    pending.add(thread)
                if at > counted_from and program is not None and process_of.get(thread) == program:
                    events.append("r")
                continue
            if (request == "get_message" and " msg=00000113," in rest and at > counted_from
                    and program is not None and process_of.get(thread) == program):
                events.append("t")
            fields = dict(re.findall(r"(\w+)=([0-9a-f]+)", reply.group(1)))
            if request == "init_first_thread":
                process_of[fields["tid"]] = fields["pid"]
            elif request == "new_thread" and thread in pending:
                pending.discard(thread)
                if thread in process_of:
                    process_of[fields["tid"]] = process_of[thread]
            elif request == "new_process" and program is None:
                program = fields["pid"]  # the one the starter created
        return events

    def close(self):
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        self.server.wait(timeout=60)
        self.file.close()


def requests(build, programs):
    """Each program's requests to the wineserver to its first wait for
    input (the second start of each, the first loading Wine's DLLs), and per
    tick of a steady poll."""
    trace = ServerTrace()
    counts = {}
    try:
        for name, (program, args) in programs.items():
            ready(build, program, *args)
            begin = trace.mark()
            process = subprocess.Popen(starter(build) + ["start", program, *args],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True)
            assert process.stdout.readline().split()[0] == "ready"
            start = trace.requests(begin, trace.mark()).count("r")
            process.communicate("\n", timeout=60)
            tick = None
            if name != "bare":
                begin = trace.mark()
                process = subprocess.Popen(starter(build) + ["poll", "3", program, *args],
                                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                           text=True)
                assert process.stdout.readline().split()[0] == "ready"
                assert process.stdout.readline().strip() == "begin"
                steady = trace.mark()
                assert process.stdout.readline().strip() == "end"
                # From the first tick of the stretch to its last.
                events = "".join(trace.requests(begin, trace.mark(), steady))
                between = events[events.index("t"):events.rindex("t")]
                tick = between.count("r") / between.count("t")
                process.wait(timeout=60)
            counts[name] = (start, tick)
    finally:
        trace.close()
    return counts


def spread(ratios):
    return statistics.median(ratios), min(ratios), max(ratios)


def verdict(value, goal):
    return f"goal: at most {goal}, {'met' if value <= goal else 'NOT met'}"


def main(build, rounds="21"):
    rounds = int(rounds)
    panel = os.path.join(build, "diodemo.exe")
    peer = os.path.join(build, "bench_win_peer.exe")
    bare = os.path.join(build, "bench_win_bare.exe")
    # The bare window in its poll mode stays up until closed; its timer runs.
    bare_args = ("poll", "3600")
    lines = []

    def say(line):
        print(line, flush=True)
        lines.append(line)

    same = same_window(build, panel, peer)
    if same is None:
        say("same window: ImageMagick is not installed (apt-get install imagemagick)")
    else:
        say(f"same window: {same[0]} of {same[1]} pixels of the idle windows differ by more than "
            f"10 % ({100 * same[0] / same[1]:.2f} %; "
            f"{verdict(round(same[0] / same[1], 4), GOALS['same'])})")

    # A first start of each, not counted: Wine loads its DLLs for the first time.
    programs = {"panel": (panel, ()), "peer": (peer, ()), "bare": (bare, bare_args)}
    for program, args in programs.values():
        ready(build, program, *args)
    times = {name: [] for name in programs}
    cpus = {name: [] for name in programs}
    for _ in range(rounds):
        for name, (program, args) in programs.items():
            ms, cpu = ready(build, program, *args)
            times[name].append(ms)
            cpus[name].append(cpu)

    def ratios(figures, a, b):
        return spread([x / y for x, y in zip(figures[a], figures[b])])

    to_peer, to_bare = ratios(times, "panel", "peer"), ratios(times, "panel", "bare")
    peer_bare = ratios(times, "peer", "bare")
    cpu_peer, cpu_bare = ratios(cpus, "panel", "peer"), ratios(cpus, "panel", "bare")
    medians = {k: statistics.median(v) for k, v in times.items()}
    cpu_medians = {k: statistics.median(v) for k, v in cpus.items()}
    say(f"start-up to the first wait for input, {rounds} interleaved rounds: medians diodemo.exe "
        f"{medians['panel']:.1f} ms, Win32 peer {medians['peer']:.1f} ms, bare window "
        f"{medians['bare']:.1f} ms")
    say(f"  diodemo.exe / peer: {to_peer[0]:.2f}x (median of the rounds' ratios; {to_peer[1]:.2f}x "
        f"to {to_peer[2]:.2f}x; {verdict(round(to_peer[0], 2), GOALS['startup'])})")
    say(f"  diodemo.exe / bare window: {to_bare[0]:.2f}x ({to_bare[1]:.2f}x to {to_bare[2]:.2f}x);"
        f" peer / bare window: {peer_bare[0]:.2f}x ({peer_bare[1]:.2f}x to {peer_bare[2]:.2f}x)")
    say(f"  the process's CPU to get there: diodemo.exe {cpu_medians['panel']:.1f} ms, peer "
        f"{cpu_medians['peer']:.1f} ms, bare window {cpu_medians['bare']:.1f} ms; diodemo.exe / "
        f"peer {cpu_peer[0]:.2f}x ({cpu_peer[1]:.2f}x to {cpu_peer[2]:.2f}x), / bare window "
        f"{cpu_bare[0]:.2f}x ({cpu_bare[1]:.2f}x to {cpu_bare[2]:.2f}x)")

    poll_rounds = 5
    cpu = {"panel": [], "peer": [], "bare": []}
    server = {"panel": [], "peer": [], "bare": []}
    for _ in range(poll_rounds):
        for name, measure in (("panel", lambda: poll(build, panel)),
                              ("peer", lambda: poll(build, peer)),
                              ("bare", lambda: bare_poll(bare))):
            own, served = measure()
            cpu[name].append(own)
            server[name].append(served)
    poll_peer = spread([p / q for p, q in zip(cpu["panel"], cpu["peer"])])
    poll_bare = spread([p / q for p, q in zip(cpu["panel"], cpu["bare"])])
    core = {k: statistics.median(v) / 10 for k, v in cpu.items()}  # ms per s -> % of a core
    served = {k: statistics.median(v) / 10 for k, v in server.items()}
    say(f"CPU while polling, {poll_rounds} interleaved rounds of {POLL_SECONDS} s: diodemo.exe "
        f"{core['panel']:.3f} %, Win32 peer {core['peer']:.3f} %, bare window whose timer only "
        f"receives {core['bare']:.3f} % of a core; wineserver {served['panel']:.3f} / "
        f"{served['peer']:.3f} / {served['bare']:.3f} %")
    say(f"  diodemo.exe / peer: {poll_peer[0]:.2f}x ({poll_peer[1]:.2f}x to {poll_peer[2]:.2f}x; "
        f"{verdict(round(poll_peer[0], 2), GOALS['poll'])}); diodemo.exe / bare window: "
        f"{poll_bare[0]:.2f}x ({poll_bare[1]:.2f}x to {poll_bare[2]:.2f}x)")
    counts = requests(build, programs)
    say(f"requests to the wineserver to the first wait for input: diodemo.exe "
        f"{counts['panel'][0]}, Win32 peer {counts['peer'][0]}, bare window {counts['bare'][0]}; "
        f"diodemo.exe / peer {counts['panel'][0] / counts['peer'][0]:.3f}x")
    say(f"  per poll tick: diodemo.exe {counts['panel'][1]:.2f}, Win32 peer "
        f"{counts['peer'][1]:.2f}; diodemo.exe / peer {counts['panel'][1] / counts['peer'][1]:.3f}x")
    size = os.path.getsize(panel)
    say(f"diodemo.exe: {size / 1024:.0f} KiB ({verdict(size, GOALS['size'])} bytes)")
    driver = os.path.getsize(os.path.join(build, "QEL.DLL"))
    say(f"QEL.DLL: {driver / 1024:.0f} KiB ({verdict(driver, GOALS['driver'])} bytes)")

    def cell(figure):
        return f"{figure[0]:.2f}x ({figure[1]:.2f}x to {figure[2]:.2f}x)"

    same_text = ("-" if same is None else
                 f"{same[0]} of {same[1]} pixels ({100 * same[0] / same[1]:.2f} %)")
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip() or "unknown"
    doc_section.write("windows", f"""## Windows, under Wine

Written by `./dev windows-bench` (bench/windows/run.py) on {now}, on a machine of
{os.cpu_count()} cores, at commit {commit}. Wall times under Wine move with the machine's load
from run to run; only ratios within a round hold, so each figure is the median of the rounds'
ratios, with their range.

| figure | diodemo.exe | Win32 peer | ratio to the peer | bare window | ratio to the bare window | goal |
|---|---|---|---|---|---|---|
| start-up to the first wait for input, wall, {rounds} interleaved rounds | {medians['panel']:.1f} ms | {medians['peer']:.1f} ms | {cell(to_peer)} | {medians['bare']:.1f} ms | {cell(to_bare)} | at most {GOALS['startup']}x the peer |
| the same, the process's CPU | {cpu_medians['panel']:.1f} ms | {cpu_medians['peer']:.1f} ms | {cell(cpu_peer)} | {cpu_medians['bare']:.1f} ms | {cell(cpu_bare)} | |
| polling CPU, % of a core, {poll_rounds} interleaved rounds of {POLL_SECONDS} s | {core['panel']:.3f} % | {core['peer']:.3f} % | {cell(poll_peer)} | {core['bare']:.3f} % | {cell(poll_bare)} | at most {GOALS['poll']}x the peer |
| the wineserver's CPU meanwhile | {served['panel']:.3f} % | {served['peer']:.3f} % | | {served['bare']:.3f} % | | |
| requests to the wineserver to the first wait for input (the server's trace; they repeat from run to run) | {counts['panel'][0]} | {counts['peer'][0]} | {counts['panel'][0] / counts['peer'][0]:.3f}x | {counts['bare'][0]} | {counts['panel'][0] / counts['bare'][0]:.2f}x | |
| requests to the wineserver per poll tick | {counts['panel'][1]:.2f} | {counts['peer'][1]:.2f} | {counts['panel'][1] / counts['peer'][1]:.3f}x | | | |
| diodemo.exe's size | {size / 1024:.0f} KiB | | | | | at most 2 MiB |
| QEL.DLL's size, every backend but GPIO | {driver / 1024:.0f} KiB | | | | | at most 1 MiB |

The Win32 peer draws the same window: {same_text} differ by more than 10 % (at most 0.5 %
allowed). It carries diodemo.exe's manifest, as the per-monitor DPI awareness that crisp output
at 200 % needs is no part of the window to leave out: both start with the same activation
context. What diodemo.exe does beyond the peer: it puts each label that names a control for a
screen reader just before it (five reorderings); the indicators' windows for a screen reader
are made at a reader's first question, which no run here asks.
""")
    print("(figures written to docs/performance.md)")


if __name__ == "__main__":
    main(*sys.argv[1:])
