#!/usr/bin/python3
# Prints what a screen reader reads of the running program's alert (its
# error box) through AT-SPI: the alert's name, then each of its texts but
# the buttons', one a line, in their order. Exits 1 when no alert shows.
import sys

import pyatspi

from atspi_tree import first, names_on_bus, walk, wait_for


def alert_lines(app):
    alert = first(app, lambda node: node.getRole() == pyatspi.ROLE_ALERT and
                  node.getState().contains(pyatspi.STATE_SHOWING))
    if alert is None:
        return None
    lines = [f"alert\t{alert.name}"]
    for node in walk(alert):
        if node.getRole() == pyatspi.ROLE_LABEL and node.name:
            lines.append(f"label\t{node.name}")
    return lines


def main():
    lines = wait_for(alert_lines)
    if lines is None:
        print("no alert in: " + names_on_bus(), file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


sys.exit(main())
