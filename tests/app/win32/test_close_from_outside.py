"""diodemo.exe closed by another program, with WM_CLOSE sent and posted: the
process ends, with status 0, and the driver is closed once, as the title
bar's close does.

    test_close_from_outside.py DIODEMO.EXE RECORDING_QEL.DLL CLOSE_WINDOW.EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window  # noqa: E402


def main(program, dll, closer):
    check = window.Checks()
    for how in ("send", "post"):
        work = tempfile.mkdtemp()
        try:
            panel, record = window.recorded(program, dll, work)
            closed = subprocess.run(["wine", closer, how], capture_output=True, text=True,
                                    timeout=120)
            check(f"{how}: the closer's status ({closed.stderr.strip()})", closed.returncode, 0)
            try:
                status, _ = panel.wait(timeout=120)
            except subprocess.TimeoutExpired:
                panel.process.kill()
                panel.process.wait()
                status = "still running two minutes after the close"
            check(f"{how}: the program's exit status", status, 0)
            check(f"{how}: the driver calls", window.calls(record),
                  ["QEL_DriverInit", "QEL_DriverClose"])
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return check.report()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
