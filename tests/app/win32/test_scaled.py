"""diodemo.exe started at each resolution of a table (120 dpi, 125 %; 144 dpi,
150 %; 192 dpi, 200 %) under Wine: the window its 96 dpi geometry scaled as Windows scales
(each coordinate by MulDiv, rounded half away from zero), and drawn at that
resolution, not stretched: the group boxes' colours at the scaled points,
and each indicator's circle in exactly black, its grey shadow and the
group's yellow, with no blended pixel.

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
RESOLUTIONS = (120, 144, 192)

# Points of the form description (96 dpi) as (parent's offset, offset in
# it): each part scaled on its own, as the port places a child in its
# parent.
CLIENT_WIDTH = 455
GROUP2 = (19, 130)
GROUPS = {  # a point inside each group box, clear of its frame, and its colour
    "GroupBox1": (((19, 11), (8, 96)), (0, 255, 0)),
    "GroupBox2": ((GROUP2, (8, 102)), (255, 255, 0)),
    "GroupBox4": (((298, 15), (143, 154)), (128, 128, 255)),
}
BUTTON2 = (392, 184, 57, 57)  # Exit
CIRCLE_COLOURS = {(0, 0, 0), (128, 128, 128), (255, 255, 0)}


def set_dpi(dpi):
    subprocess.run(["wine", "reg", "add", DESKTOP, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                    str(dpi), "/f"], check=True, capture_output=True, timeout=60)


def mul_div(value, dpi):
    """Windows' MulDiv(value, dpi, 96) for value >= 0."""
    return (value * dpi + 48) // 96


def check_at(check, dpi, panel, picture):
    def px(value):
        return mul_div(value, dpi)

    def at(parent, point):
        return tuple(px(p) + px(q) for p, q in zip(parent, point))

    # The client area's far corner: the form's colour ends there.
    ox, oy = panel.origin
    width = next(x for x in range(ox, picture.width)
                 if picture.pixel(x, oy + 5) != window.FORM_COLOUR) - ox
    check(f"{dpi} dpi: client width", width, px(CLIENT_WIDTH))
    for name, ((parent, point), colour) in GROUPS.items():
        check(f"{dpi} dpi: {name}", panel.pixel(picture, *at(parent, point)), colour)
    for n in range(16):
        column, line = n % 8, n // 8
        # The shadow's left edge to the indicator's right, the indicator's
        # top to its bottom: its 14 x 24 rectangle at 43, 39 in the group.
        left, top = at(GROUP2, (39 + 26 * column, 39 + 39 * line))
        right, bottom = at(GROUP2, (57 + 26 * column, 63 + 39 * line))
        colours = {panel.pixel(picture, x, y)
                   for x in range(left, right) for y in range(top, bottom)}
        check(f"{dpi} dpi: spIn{n:02X}'s colours", colours - CIRCLE_COLOURS, set())
        # The circle's middle: the shorter side centred along the longer.
        figure_left, figure_top = at(GROUP2, (43 + 26 * column, 39 + 39 * line))
        w, h = right - figure_left, bottom - figure_top
        side = min(w, h)
        middle = (figure_left + (w - side) // 2 + side // 2,
                  figure_top + (h - side) // 2 + side // 2)
        check(f"{dpi} dpi: spIn{n:02X}'s middle", panel.pixel(picture, *middle), (0, 0, 0))


def run_at(check, dpi, program, dll):
    work = tempfile.mkdtemp()
    set_dpi(dpi)
    try:
        exe = window.install(program, dll, work)
        panel = window.Panel(exe)
        picture = window.screenshot()
        before = len(check.failures)
        check_at(check, dpi, panel, picture)
        left, top, width, height = BUTTON2
        panel.click(mul_div(left, dpi) + mul_div(width, dpi) // 2,
                    mul_div(top, dpi) + mul_div(height, dpi) // 2)
        status, _ = panel.wait()
        check(f"{dpi} dpi: exit status", status, 0)
        if len(check.failures) > before:
            picture.png(os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                     f"diodemo-scaled-{dpi}.png"))
    finally:
        set_dpi(96)
        shutil.rmtree(work, ignore_errors=True)


def main(program, dll):
    check = window.Checks()
    for dpi in RESOLUTIONS:
        run_at(check, dpi, program, dll)
    return check.report()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
