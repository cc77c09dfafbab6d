#!/usr/bin/python3
# Prints what a screen reader learns of the running program's edits and
# command buttons through AT-SPI, one a line:
#   text<TAB>name<TAB>description<TAB>states<TAB>text
#   button<TAB>name<TAB>key binding
# the states among enabled, sensitive, editable, read-only and focusable,
# in that order. Exits 1 when the program's window has no edits.
import sys
import time

import pyatspi

STATES = [("enabled", pyatspi.STATE_ENABLED), ("sensitive", pyatspi.STATE_SENSITIVE),
          ("editable", pyatspi.STATE_EDITABLE), ("read-only", getattr(pyatspi, "STATE_READ_ONLY", None)),
          ("focusable", pyatspi.STATE_FOCUSABLE)]


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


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
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(50):
        for app in desktop:
            if app is None or app.name != "tallymint":
                continue
            lines = [line for line in map(describe, walk(app)) if line is not None]
            if any(line.startswith("text") for line in lines):
                print("\n".join(lines))
                return 0
        time.sleep(0.2)
    print("no edits in: " + ", ".join(str(app.name) for app in desktop if app is not None), file=sys.stderr)
    return 1


sys.exit(main())
