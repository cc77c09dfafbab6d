#!/usr/bin/python3
# Prints what a screen reader learns of named objects of the running
# program through AT-SPI: for each name given, the first object of that name
# as "name<TAB>description<TAB>text", one a line. Exits 1 when one is missing.
import sys
import time

import pyatspi


def find(node, name, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if node.name == name:
            return node
        for child in node:
            found = find(child, name, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away meanwhile
        return None
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(50):
        for app in desktop:
            if app is not None and app.name == "tallymint":
                return app
        time.sleep(0.2)
    return None


def main():
    app = program()
    if app is None:
        print("no program on the accessibility bus", file=sys.stderr)
        return 1
    for name in sys.argv[1:]:
        node = find(app, name)
        if node is None:
            print(f"nothing named {name}", file=sys.stderr)
            return 1
        print(f"{node.name}\t{node.description}\t{text_of(node)}")
    return 0


sys.exit(main())
