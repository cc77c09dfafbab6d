#!/usr/bin/python3
# Prints what a screen reader learns of the running program's edits and
# command buttons through AT-SPI, one a line:
#   text<TAB>name<TAB>description<TAB>states<TAB>text
#   button<TAB>name<TAB>key binding
# the states among enabled, sensitive, editable, read-only and focusable,
# in that order. Exits 1 when the program's window has no edits.
import sys

import pyatspi

from atspi_tree import names_on_bus, text_of, walk, wait_for

STATES = [("enabled", pyatspi.STATE_ENABLED), ("sensitive", pyatspi.STATE_SENSITIVE),
          ("editable", pyatspi.STATE_EDITABLE), ("read-only", getattr(pyatspi, "STATE_READ_ONLY", None)),
          ("focusable", pyatspi.STATE_FOCUSABLE)]


def key_binding(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    return action.getKeyBinding(0) if action.nActions > 0 else ""


def describe(node):
    role = node.getRoleName()
    if role == "text":
        held = node.getState()
        states = " ".join(name for name, state in STATES if state is not None and held.contains(state))
        return f"text\t{node.name}\t{node.description}\t{states}\t{text_of(node)}"
    if role == "push button":
        return f"button\t{node.name}\t{key_binding(node)}"
    return None


def main():
    def described(app):
        lines = [line for line in map(describe, walk(app)) if line is not None]
        return lines if any(line.startswith("text") for line in lines) else None

    lines = wait_for(described)
    if lines is None:
        print("no edits in: " + names_on_bus(), file=sys.stderr)
        return 1
    print("\n".join(lines))
    return 0


sys.exit(main())
