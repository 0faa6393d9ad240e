"""Writes one section of docs/performance.md, the page the benchmark runs
write themselves: the text on stdin replaces what lies between the section's
two marker lines (the section goes at the end of the page when it has none
yet), and the rest of the page is kept as it is.

    doc_section.py NAME < TEXT       NAME: linux (bench/run) or windows
                                     (bench/windows/run.py)
"""
import os
import sys

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "performance.md")
HEAD = """# Performance

How fast diodemo is, against peers of the same window written by hand on each
toolkit with no layer between (`bench/qt_peer.cpp`, `bench/windows/peer.c`)
and against floors that have none of the window's content, all measured in
one run. Each section below is written by the run it names, never by hand:
run it again to bring it up to date. What each figure measures, and how, is
told in `bench/run` and `bench/windows/run.py`.
"""


def markers(name):
    return (f"<!-- {name}: written by the benchmark run, from here -->",
            f"<!-- {name}: to here -->")


def write(name, text, page=PAGE):
    begin, end = markers(name)
    try:
        with open(page, encoding="utf-8") as file:
            old = file.read()
    except FileNotFoundError:
        old = HEAD
    block = f"{begin}\n{text.strip()}\n{end}"
    if begin in old and end in old:
        new = old[:old.index(begin)] + block + old[old.index(end) + len(end):]
    else:
        new = old.rstrip("\n") + "\n\n" + block + "\n"
    os.makedirs(os.path.dirname(page), exist_ok=True)
    with open(page, "w", encoding="utf-8") as file:
        file.write(new)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write(sys.argv[1], sys.stdin.read())
