#!/usr/bin/python3
# Prints where each text field of one of the running program's windows lies,
# as a screen reader learns it through AT-SPI, after giving it the focus (a
# field in a part of the window that scrolls comes into view then), and
# where the window lies, in the same screen coordinates, one a line:
#   window<TAB>x<TAB>y<TAB>width<TAB>height
#   text<TAB>name<TAB>x<TAB>y<TAB>width<TAB>height
#   read_extents.py TITLE_START
import sys
import time

import pyatspi

from atspi_tree import names_on_bus, walk, wait_for


def window_of(app, title):
    for child in app:
        if child is not None and child.name.startswith(title):
            return child
    return None


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return f"{box.x}\t{box.y}\t{box.width}\t{box.height}"


def main():
    title = sys.argv[1]
    window = wait_for(lambda app: window_of(app, title))
    if window is None:
        print(f"no window '{title}' in: " + names_on_bus(), file=sys.stderr)
        return 1
    print("window\t" + extents(window))
    for node in walk(window):
        if node.getRoleName() != "text" or not node.name:
            continue
        node.queryComponent().grabFocus()
        time.sleep(0.05)
        print(f"text\t{node.name}\t{extents(node)}")
    return 0


sys.exit(main())
