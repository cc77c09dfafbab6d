#!/usr/bin/python3
# Prints what a screen reader learns of the tick panel of the running
# program through AT-SPI: the panel's name, then each of its lines on show
# as "name<TAB>description<TAB>text", one a line. Exits 1 when no panel shows.
import sys

import pyatspi

from atspi_tree import first, names_on_bus, text_of, wait_for


def is_panel(node):
    return node.getRoleName() in ("panel", "filler", "grouping") and node.name.startswith("ช่วงราคา")


def main():
    panel = wait_for(lambda app: first(app, is_panel))
    if panel is None:
        print("no tick panel in: " + names_on_bus(), file=sys.stderr)
        return 1
    print(panel.name)
    for line in panel:
        if line.getState().contains(pyatspi.STATE_SHOWING):
            print(f"{line.name}\t{line.description}\t{text_of(line)}")
    return 0


sys.exit(main())
