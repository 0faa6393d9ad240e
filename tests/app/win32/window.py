"""The program's window under Wine on the run's X server, as xdotool and xwd
see it: found by its title, its client area located in a screenshot by the
form's colour, clicked at points of the form description."""
import os
import shutil
import subprocess
import tempfile
import time

import xwd

TITLE = "^DI / DO Demo $"
FORM_COLOUR = (64, 128, 128)  # the form's TColor 0x808040


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                          timeout=60).stdout


def find_window(timeout=60):
    """The window's X id, once it is shown."""
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE],
                         check=True, capture_output=True, text=True, timeout=timeout).stdout
    return out.split()[0]


def screenshot():
    with tempfile.NamedTemporaryFile(suffix=".xwd") as dump:
        subprocess.run(["xwd", "-root", "-silent", "-out", dump.name], check=True, timeout=60)
        return xwd.load(dump.name)


def screenshot_when(condition, timeout=60):
    """The first screenshot that `condition` holds for, polled; the last one
    taken when none does within `timeout` seconds, for the checks to report."""
    end = time.monotonic() + timeout
    while True:
        picture = screenshot()
        if condition(picture) or time.monotonic() > end:
            return picture
        time.sleep(0.1)


def geometry(window):
    """(left, top, width, height) of the window with the frame Wine draws."""
    values = {}
    for line in xdotool("getwindowgeometry", "--shell", window).splitlines():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]


def client_origin(picture, frame):
    """The screen point of the client area's top left: the first pixel of
    the form's colour along a row and a column that cross only the frame and
    the form (the left margin beside the output group; the gap above the
    groups, in the middle of the window, clear of the title bar's icon, which
    has the form's colour too)."""
    left, top, width, height = frame
    x = next(x for x in range(left, left + width)
             if picture.pixel(x, top + height // 2) == FORM_COLOUR)
    middle = (x + left + width) // 2
    y = next(y for y in range(top, top + height) if picture.pixel(middle, y) == FORM_COLOUR)
    return x, y


class Panel:
    """diodemo.exe started under Wine in its directory, with QEL.DLL beside it."""

    def __init__(self, program, env=None):
        self.process = subprocess.Popen(["wine", program], cwd=os.path.dirname(program),
                                        env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.window = find_window()
        # The first frame drawn, the client area found.
        for _ in range(100):
            picture = screenshot()
            try:
                self.origin = client_origin(picture, geometry(self.window))
                break
            except StopIteration:
                time.sleep(0.1)
        else:
            raise RuntimeError("the window shows no client area in the form's colour")

    def at(self, x, y):
        """The screen point of client point x, y (96 dpi)."""
        return self.origin[0] + x, self.origin[1] + y

    def pixel(self, picture, x, y):
        return picture.pixel(*self.at(x, y))

    def click(self, x, y):
        sx, sy = self.at(x, y)
        xdotool("mousemove", str(sx), str(sy), "click", "1")

    def click_middle(self, left, top, width, height):
        self.click(left + width // 2, top + height // 2)

    def key(self, *keys):
        xdotool("key", *keys)

    def wait(self, timeout=60):
        out, _ = self.process.communicate(timeout=timeout)
        return self.process.returncode, out.decode(errors="replace")


class Checks:
    """Failures collected rather than raised, so one run reports them all."""

    def __init__(self):
        self.failures = []

    def __call__(self, what, got, expected):
        if got != expected:
            self.failures.append(f"{what}: {got!r}, expected {expected!r}")

    def report(self):
        for failure in self.failures:
            print("FAIL", failure)
        return 1 if self.failures else 0


def install(program, dll, work):
    """Puts the program and its driver side by side in `work`, as a user
    would; returns the program's path there."""
    shutil.copy(program, os.path.join(work, "diodemo.exe"))
    shutil.copy(dll, os.path.join(work, "QEL.DLL"))
    return os.path.join(work, "diodemo.exe")


def recorded(program, dll, work):
    """The program started beside the recording stand-in in `work`; returns
    the panel and the file the stand-in writes each call to."""
    record = os.path.join(work, "calls.txt")
    env = dict(os.environ, DIODEMO_QEL_RECORD="Z:" + record.replace("/", "\\"))
    return Panel(install(program, dll, work), env), record


def calls(record):
    """The calls a recording stand-in wrote, one a line."""
    with open(record) as log:
        return [line.strip() for line in log if line.strip()]
