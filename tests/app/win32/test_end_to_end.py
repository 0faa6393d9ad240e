"""diodemo.exe under Wine with a recording stand-in QEL.DLL: real clicks and
keys (xdotool) from start-up to Exit, the exact driver calls they make, and
the colours of the group boxes and of a lit and an unlit circle on screen.

    test_end_to_end.py DIODEMO.EXE RECORDING_QEL.DLL
"""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window  # noqa: E402

# Client points from the form description (96 dpi): the middle of each
# control, a corner of each group clear of its frame, caption and contents.
BUTTON1 = (299, 183, 86, 58)
BUTTON2 = (392, 184, 57, 57)
CHECKBOX1 = (19 + 39, 11 + 39, 14, 14)
GROUPS = {  # a point inside each group box, and its colour
    "GroupBox1": ((19 + 8, 11 + 96), (0, 255, 0)),
    "GroupBox2": ((19 + 8, 130 + 102), (255, 255, 0)),
    "GroupBox4": ((298 + 143, 15 + 154), (128, 128, 255)),
}


def indicator(n):
    """The middle of input n's circle: its 14 x 24 rectangle in GroupBox2."""
    return 19 + 43 + 26 * (n % 8) + 7, 130 + 39 + 39 * (n // 8) + 12


RECEIVE = "QEL_ReceiveRABoard 0 0 8"
RED, BLACK = (255, 0, 0), (0, 0, 0)


def collapse(calls):
    """The calls with each run of receives as one line: how many ticks fall
    between two clicks (none at all, on a busy machine) is the timer's
    business, what they read is not."""
    out = []
    for call in calls:
        if call.startswith("QEL_ReceiveRABoard") and out and out[-1] == call + " ...":
            continue
        out.append(call + " ..." if call.startswith("QEL_ReceiveRABoard") else call)
    return out


def main(program, dll):
    check = window.Checks()
    work = tempfile.mkdtemp()
    try:
        panel, record = window.recorded(program, dll, work)

        picture = window.screenshot()
        for name, (point, colour) in GROUPS.items():
            check(name, panel.pixel(picture, *point), colour)
        check("spIn00 before the start", panel.pixel(picture, *indicator(0)), (0, 0, 0))

        panel.click_middle(*BUTTON1)           # Active: the image twice
        panel.click_middle(*CHECKBOX1)         # output 0: 0x0001
        panel.key("Tab", "space")              # the next box, output 1: 0x0003
        # Ticks read the word back: inputs 0 and 1 light.
        picture = window.screenshot_when(lambda picture: all(
            panel.pixel(picture, *indicator(n)) == RED for n in (0, 1)))
        check("spIn00, lit", panel.pixel(picture, *indicator(0)), RED)
        check("spIn01, lit", panel.pixel(picture, *indicator(1)), RED)
        check("spIn02, unlit", panel.pixel(picture, *indicator(2)), BLACK)
        panel.click_middle(*BUTTON1)           # Stop
        panel.click_middle(*BUTTON2)           # Exit
        status, output = panel.wait()
        check("exit status", status, 0)

        calls = window.calls(record)
        check("the driver calls but the ticks' receives",
              [call for call in calls if not call.startswith("QEL_ReceiveRABoard")], [
                  "QEL_DriverInit",
                  "QEL_SendSABoard 0 0 0 0x0000",
                  "QEL_SendSABoard 0 0 0 0x0000",
                  "QEL_SendSABoard 0 0 0 0x0001",
                  "QEL_SendSABoard 0 0 0 0x0003",
                  "QEL_DriverClose",
              ])
        check("what the ticks read", sorted({call for call in calls
                                             if call.startswith("QEL_ReceiveRABoard")}), [RECEIVE])
        # The ticks start after the start-up's image, and read the last word
        # back before the close.
        check("the calls from the start", calls[:3], ["QEL_DriverInit",
                                                      "QEL_SendSABoard 0 0 0 0x0000",
                                                      "QEL_SendSABoard 0 0 0 0x0000"])
        check("the calls to the close", collapse(calls)[-3:],
              ["QEL_SendSABoard 0 0 0 0x0003", RECEIVE + " ...", "QEL_DriverClose"])
        if check.failures:
            picture.png(os.path.join(os.environ.get("TMPDIR", "/tmp"), "diodemo-e2e.png"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.report()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
