"""Writes one section of docs/performance.md, the page the benchmark runs
write themselves: its head, then the Linux and the Windows sections, the one
named from the text on stdin, the other kept as the page had it.

    doc_section.py NAME < TEXT       NAME: linux (bench/run), windows
                                     (bench/windows/run.py) or
                                     windows-modbus (./dev windows-bench)
"""
import os
import sys

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "performance.md")
HEAD = """# Performance

How fast diodemo is, against peers of the same window written by hand on each
toolkit with no layer between (`bench/qt_peer.cpp`, `bench/windows/peer.c`),
each checked to draw the same window, and against floors that have none of
the window's content, all measured in one run. This page is written by the
runs themselves, never by hand: `./dev bench` writes the Linux section and
`./dev windows-bench` the Windows one; run either again to bring its section
up to date. The heads of `bench/run` and `bench/windows/run.py` say how each
figure is measured.

On Linux every figure is taken under the bench's own font configuration
(`bench/counts.sh`: the two faces diodemo's are made from and a fixed rule
set, in a private mount namespace), under which instruction counts repeat
exactly, whatever fonts the machine has. One test guards the counts that
repeat: `instruction_guard` (`bench/guard`) fails when the panel's first
frame offscreen or its steady poll tick takes more than 10 % over the figures
in `bench/counts.committed`. Times are figures only, never tested.
"""


def markers(name):
    return (f"<!-- {name}: written by the benchmark run, from here -->",
            f"<!-- {name}: to here -->")


SECTIONS = ("linux", "windows", "windows-modbus")


def write(name, text, page=PAGE):
    """The page anew: the head, then each section, this one from `text`, the
    other as the page had it."""
    try:
        with open(page, encoding="utf-8") as file:
            old = file.read()
    except FileNotFoundError:
        old = ""
    blocks = []
    for section in SECTIONS:
        begin, end = markers(section)
        if section == name:
            body = text.strip()
        elif begin in old and end in old:
            body = old[old.index(begin) + len(begin):old.index(end)].strip()
        else:
            continue
        blocks.append(f"{begin}\n{body}\n{end}")
    os.makedirs(os.path.dirname(page), exist_ok=True)
    with open(page, "w", encoding="utf-8") as file:
        file.write(HEAD + "\n" + "\n\n".join(blocks) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write(sys.argv[1], sys.stdin.read())
