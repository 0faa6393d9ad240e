"""diodemo.exe at 192 dpi (200 %) under Wine: the window twice the size of
its 96 dpi geometry, and drawn at that resolution, not stretched: the group
boxes' colours at the doubled points, and each indicator's circle in exactly
black, its grey shadow and the group's yellow, with no blended pixel.

    test_scaled.py DIODEMO.EXE QEL.DLL
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window  # noqa: E402

DESKTOP = r"HKCU\Control Panel\Desktop"


def set_dpi(dpi):
    subprocess.run(["wine", "reg", "add", DESKTOP, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                    str(dpi), "/f"], check=True, capture_output=True, timeout=60)


def main(program, dll):
    check = window.Checks()
    work = tempfile.mkdtemp()
    set_dpi(192)
    try:
        exe = window.install(program, dll, work)
        panel = window.Panel(exe)
        scale = 2
        picture = window.screenshot()
        # The client area's far corner: the form's colour ends there.
        ox, oy = panel.origin
        width = next(x for x in range(ox, picture.width)
                     if picture.pixel(x, oy + 5) != window.FORM_COLOUR) - ox
        check("client width", width, 455 * scale)
        groups = {(19 + 8, 11 + 96): (0, 255, 0), (19 + 8, 130 + 102): (255, 255, 0),
                  (298 + 143, 15 + 154): (128, 128, 255)}
        for (x, y), colour in groups.items():
            check(f"group at {x},{y}", panel.pixel(picture, x * scale, y * scale), colour)
        allowed = {(0, 0, 0), (128, 128, 128), (255, 255, 0)}
        for n in range(16):
            left = (19 + 39 + 26 * (n % 8)) * scale
            top = (130 + 39 + 39 * (n // 8)) * scale
            colours = {panel.pixel(picture, x, y)
                       for x in range(left, left + 18 * scale) for y in range(top, top + 24 * scale)}
            check(f"spIn{n:02X}'s colours", colours - allowed, set())
            check(f"spIn{n:02X}'s middle", panel.pixel(picture, left + 11 * scale, top + 12 * scale),
                  (0, 0, 0))
        panel.click_middle(392 * scale, 184 * scale, 57 * scale, 57 * scale)  # Exit
        status, _ = panel.wait()
        check("exit status", status, 0)
        if check.failures:
            picture.png(os.path.join(os.environ.get("TMPDIR", "/tmp"), "diodemo-scaled.png"))
    finally:
        set_dpi(96)
        shutil.rmtree(work, ignore_errors=True)
    return check.report()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
