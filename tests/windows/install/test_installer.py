"""The installer under Wine: a silent install into Program Files with a
Start menu entry, the installed program through start-up and Exit, and a
silent uninstall that leaves the prefix's files and the uninstall key as
they were.

    test_installer.py SETUP.EXE
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import window  # noqa: E402

PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
INSTALLED = os.path.join(DRIVE_C, "Program Files", "diodemo")
MENU = os.path.join(DRIVE_C, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs",
                    "diodemo", "diodemo.lnk")
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\diodemo"


def files():
    """Every file of drive C:, less what Wine itself rewrites as it runs."""
    found = set()
    for root, _, names in os.walk(DRIVE_C):
        if "temp" in root.lower().split(os.sep):
            continue
        found.update(os.path.join(root, name) for name in names)
    return found


def has_key():
    return subprocess.run(["wine", "reg", "query", KEY], capture_output=True).returncode == 0


def run_and_wait(done, *command):
    """Runs a Windows program and waits until `done` holds: an uninstaller
    hands its work to a copy of itself and returns at once."""
    subprocess.run(["wine", *command], check=True, timeout=120)
    deadline = time.monotonic() + 120
    while not done():
        if time.monotonic() > deadline:
            raise TimeoutError(f"{command[0]} did not finish")
        time.sleep(0.2)


def main(setup):
    failures = []

    def check(what, ok):
        if not ok:
            failures.append(what)

    before = files()
    run_and_wait(lambda: os.path.isfile(os.path.join(INSTALLED, "uninstall.exe")), setup, "/S")
    for name in ("diodemo.exe", "qel.exe", "QEL.DLL", "README.txt", "BOARD-DRIVER.txt",
                 "uninstall.exe", os.path.join("licences", "diodemo.txt")):
        check(f"installed {name}", os.path.isfile(os.path.join(INSTALLED, name)))
    check("the Start menu entry", os.path.isfile(MENU))
    check("the uninstall key", has_key())

    # The installed program, started as the menu entry starts it.
    panel = window.Panel(os.path.join(INSTALLED, "diodemo.exe"))
    panel.click_middle(392, 184, 57, 57)  # Exit
    status, output = panel.wait()
    check(f"the installed program ends with 0, not {status}: {output}", status == 0)

    run_and_wait(lambda: not os.path.exists(INSTALLED) and not has_key(),
                 os.path.join(INSTALLED, "uninstall.exe"), "/S")
    left = sorted(files() - before)
    check(f"the uninstall leaves nothing: {left}", not left)
    check("the install folder is gone", not os.path.exists(INSTALLED))
    check("the Start menu folder is gone", not os.path.exists(os.path.dirname(MENU)))
    check("the uninstall key is gone", not has_key())
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
