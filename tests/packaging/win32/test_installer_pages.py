"""The installer and the uninstaller through their pages, keyed as a user
keys them (Return takes each page's default button), under Wine:

- the install's pages in turn (welcome, licence, every user or one, folder,
  the board's driver) install, and the finish page's "Run diodemo", checked
  as it comes, starts the installed program;
- the uninstaller, confirmed while that diodemo runs, asks to close it; once
  it is closed, Retry uninstalls, leaving drive C: and the uninstall key as
  they were before the install.

    test_installer_pages.py SETUP.EXE VERSION CLOSE_WINDOW.EXE
"""
import os
import subprocess
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "app", "win32"))
sys.path.insert(0, HERE)
import test_installer as silent  # noqa: E402
import window  # noqa: E402

PAGES = 5  # before the install: welcome, licence, install mode, folder, board's driver


def windows_named(title):
    """The visible windows whose title begins so (a page adds its own name)."""
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}"],
                          capture_output=True, text=True, timeout=60)
    return done.stdout.split()


def press(title, *keys):
    """Keys to the newest visible window of that title (a box over its page)."""
    found = windows_named(title)
    window.xdotool("windowfocus", "--sync", found[-1])
    window.xdotool("key", "--delay", "100", *keys)


def finish_page_shown(title):
    """Whether the finish page is up: its left side is the wizard's blue
    picture, where the install's page is grey and white."""
    found = windows_named(title)
    if not found:
        return False
    left, top, _, height = window.geometry(found[-1])
    picture = window.screenshot()
    samples = [picture.pixel(left + x, top + height // 2) for x in (10, 30, 50, 70)]
    return any(blue > red + 60 for red, _, blue in samples)


def diodemo_shown():
    """Whether a diodemo window is up: the run's X server is its own, so it is
    the installed program's."""
    return bool(windows_named("DI / DO Demo $"))


def main(setup, version, closer):
    case = silent.Case(setup, None, None, version)
    install = case.all_users
    before = silent.files()
    setup_title = f"diodemo {version} Setup"
    uninstall_title = f"diodemo {version} Uninstall"
    try:
        installer = subprocess.Popen(["wine", setup], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        silent.wait_for(lambda: windows_named(setup_title), "the installer's window")
        press(setup_title, *["Return"] * PAGES)
        # The finish page, "Run diodemo" checked: Finish starts it.
        silent.wait_for(lambda: finish_page_shown(setup_title), "the finish page")
        press(setup_title, "Return")
        case.check("the installer's status", installer.wait(timeout=120), 0)
        silent.wait_for(diodemo_shown, "the finish page to start diodemo")

        # Not on this test's output: a program left behind would hold it open.
        subprocess.run(["wine", install.path("uninstall.exe")], timeout=120, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        silent.wait_for(lambda: windows_named(uninstall_title), "the uninstaller's window")
        press(uninstall_title, "Return")  # the confirm page's Uninstall
        silent.wait_for(lambda: len(windows_named(uninstall_title)) == 2,
                        "the box saying diodemo runs")
        case.check("nothing removed while diodemo runs",
                   os.path.isfile(install.path("diodemo.exe")), True)
        subprocess.run(["wine", closer, "post"], timeout=120, check=True)
        silent.wait_for(lambda: not diodemo_shown(), "diodemo to end")
        # Retry, on the box; pressed again while the box is still up, since a
        # key that reaches it before it has the focus is lost.
        def retried():
            found = windows_named(uninstall_title)
            if len(found) == 2:
                try:
                    window.xdotool("windowfocus", "--sync", found[-1])
                    window.xdotool("key", "Return")
                except subprocess.CalledProcessError:
                    pass  # the box went meanwhile
            return silent.registry("HKLM") is None
        silent.wait_for(retried, "the uninstall")
        silent.wait_for(lambda: not os.path.exists(install.path("uninstall.exe")),
                        "the uninstaller's own removal")
        if windows_named(uninstall_title):
            press(uninstall_title, "Return")  # Close
        silent.wait_for(lambda: not windows_named(uninstall_title), "the uninstaller to end")
        case.left_as_found(before, "an install and uninstall through their pages")
    except Exception as error:
        case.failures.append(f"{type(error).__name__}: {error}\n{traceback.format_exc()}")
    for failure in case.failures:
        print("FAIL", failure)
    return 1 if case.failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
