"""diodemo.exe and the Windows QEL.DLL against the demo module, as a Start
menu launch has it: no environment of the panel's, the module named only in
%APPDATA%\\diodemo\\qel.conf. The file places the panel's outputs one coil
up, and the demo module's discrete inputs follow its coils, so ticking
output 0 lights input 1: the simulated board set, which a library that
missed the file would open, would light input 0.

    test_modbus_end_to_end.py DIODEMO.EXE QEL.DLL DEMO
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window  # noqa: E402
from test_end_to_end import BUTTON1, BUTTON2, CHECKBOX1, RED, indicator  # noqa: E402


def unix_path(windows):
    return subprocess.run(["winepath", "-u", windows], check=True, capture_output=True,
                          text=True, timeout=60).stdout.strip()


def app_data():
    """%APPDATA% of the prefix, as a program Wine starts has it."""
    said = subprocess.run(["wine", "cmd.exe", "/c", "echo", "%APPDATA%"], check=True,
                          capture_output=True, text=True, timeout=60).stdout
    return unix_path(said.strip())


def start_demo(demo):
    """The demo module on a free loopback port, and the entry it prints."""
    process = subprocess.Popen(["/usr/bin/python3", "-I", demo, "--port", "0"],
                               stdout=subprocess.PIPE)
    said, until = "", time.monotonic() + 30
    while time.monotonic() < until and process.poll() is None:
        if select.select([process.stdout], [], [], 0.1)[0]:
            said += os.read(process.stdout.fileno(), 4096).decode()
            found = re.search(r"QEL_MODBUS=(\S+) ", said)
            if found:
                return process, found.group(1)
    process.kill()
    process.wait()
    raise RuntimeError(f"the demo module did not start: {said!r}")


def main(program, dll, demo):
    check = window.Checks()
    work = tempfile.mkdtemp()
    folder = os.path.join(app_data(), "diodemo")
    settings = os.path.join(folder, "qel.conf")
    made_folder = not os.path.isdir(folder)
    if os.path.exists(settings):
        raise RuntimeError(f"{settings} exists already: the prefix is not this run's own")
    module, entry = start_demo(demo)
    try:
        os.makedirs(folder, exist_ok=True)
        with open(settings, "w", newline="\r\n") as file:
            file.write(f"# as a user would write it\n[module]\naddress = {entry}\ncoils = 1\n")
        # Nothing of the library's in the environment: the file alone.
        env = {name: value for name, value in os.environ.items() if not name.startswith("QEL_")}
        panel = window.Panel(window.install(program, dll, work), env)
        panel.click_middle(*BUTTON1)     # Active
        panel.click_middle(*CHECKBOX1)   # output 0, coil 1: discrete input 1
        picture = window.screenshot_when(
            lambda picture: panel.pixel(picture, *indicator(1)) == RED)
        check("spIn01, lit by the module", panel.pixel(picture, *indicator(1)), RED)
        check("spIn00, unlit", panel.pixel(picture, *indicator(0)), (0, 0, 0))
        panel.click_middle(*BUTTON1)     # Stop
        panel.click_middle(*BUTTON2)     # Exit
        status, output = panel.wait()
        check("exit status", status, 0)
        check("what the library said", output, "")
        if check.failures:
            picture.png(os.path.join(os.environ.get("TMPDIR", "/tmp"), "diodemo-modbus-e2e.png"))
    finally:
        module.kill()
        module.wait()
        os.remove(settings)
        if made_folder:
            shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    return check.report()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
