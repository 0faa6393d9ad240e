"""qel.exe under Wine, a console program beside the simulator's QEL.DLL:
every send address looped back to its receive address in one run, and each
exit status with its line.

    test_qel_exe.py WINE_RUN QEL.EXE VERSION
"""
import os
import subprocess
import sys

WINE_RUN, QEL = (os.path.abspath(path) for path in sys.argv[1:3])
VERSION = sys.argv[3]


def qel(*arguments, stdin="", **variables):
    """Runs qel.exe to its end: its exit status, stdout and stderr, with
    Windows' line ends as Unix ones."""
    environment = dict(os.environ)
    for name in ("QEL_MODBUS", "QEL_BACKEND", "QEL_CONFIG", "QEL_RECORD"):
        environment.pop(name, None)
    environment.update(variables)
    done = subprocess.run([WINE_RUN, QEL, *arguments], input=stdin.encode(),
                          capture_output=True, env=environment, timeout=300,
                          cwd=os.path.dirname(QEL))
    text = lambda data: data.decode("utf-8", "replace").replace("\r\n", "\n")
    return done.returncode, text(done.stdout), text(done.stderr)


def loopback():
    """A run file writing a word of its own to each send address of two
    boards and expecting it at the receive address 8 above, and what its
    reads print."""
    lines, reads = [], []
    for board in range(2):
        for port in range(2):
            for sa in range(8):
                word = 0xA000 | board << 8 | port << 4 | sa
                lines += [f"write {board} {port} {sa} 0x{word:04X}",
                          f"expect {board} {port} {sa + 8} 0x{word:04X} --within 0",
                          f"read {board} {port} {sa + 8}"]
                reads.append(f"0x{word:04X} 0b{word:016b}")
    return "\n".join(lines) + "\n", "\n".join(reads) + "\n"


def main():
    failures = []

    def check(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, not {wanted!r}")

    text, reads = loopback()
    check("the loopback run", qel("run", "-", stdin=text, QEL_SIM_BOARDS="2"), (0, reads, ""))
    check("a failed expect",
          qel("run", "-", stdin="write 0 0 0 0x0001\nexpect 0 0 8 0x0002 --within 0\n"),
          (1, "0x0001 0b0000000000000001\n",
           "qel-cli: stdin:2: expect board 0 port 0 ra 8: saw 0x0001 under mask 0xFFFF, "
           "not 0x0002, within 0 ms\n"))
    check("a word over 16 bits", qel("write", "0", "0", "0", "0x10000"),
          (2, "", "qel-cli: WORD 0x10000 is out of range: a word is 16 bits, at most 0xFFFF\n"))
    check("a driver that does not open", qel("boards", QEL_SIM_INIT_STATUS="7"),
          (3, "", "qel-cli: boards: the driver did not open: status 7 (kDown)\n"))
    check("no such board", qel("read", "1", "0", "8")[0], 4)
    check("the board count as JSON", qel("boards", "--json", QEL_SIM_BOARDS="3"),
          (0, '{"command":"boards","boards":3}\n', ""))
    check("the version", qel("--version"), (0, f"qel {VERSION}\n", ""))

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
