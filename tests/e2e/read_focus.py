#!/usr/bin/python3
# Prints what a screen reader learns of the object that has the keyboard
# focus in the running program, through AT-SPI:
#   name<TAB>selected text<TAB>whole text
# Exits 1 when no object of the program has the focus.
import sys

import pyatspi

from atspi_tree import first, names_on_bus, text_of, wait_for


def selected(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    if text.getNSelections() < 1:
        return ""
    start, end = text.getSelection(0)
    return text.getText(start, end)


def focused(app):
    node = first(app, lambda node: node.getState().contains(pyatspi.STATE_FOCUSED))
    if node is None:
        return None
    return f"{node.name}\t{selected(node)}\t{text_of(node)}"


def main():
    line = wait_for(focused)
    if line is None:
        print("nothing focused in: " + names_on_bus(), file=sys.stderr)
        return 1
    print(line)
    return 0


sys.exit(main())
