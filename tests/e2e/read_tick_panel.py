#!/usr/bin/python3
# Prints what a screen reader learns of the tick panel of the running
# program through AT-SPI: the panel's name, then each of its lines on show
# as "name<TAB>description<TAB>text", one a line. Exits 1 when no panel shows.
import sys
import time

import pyatspi


def find_panel(node, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if node.getRoleName() in ("panel", "filler", "grouping") and node.name.startswith("ช่วงราคา"):
            return node
        for child in node:
            found = find_panel(child, depth + 1)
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


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(50):
        for app in desktop:
            if app is not None and app.name == "tallymint":
                panel = find_panel(app)
                if panel is not None:
                    print(panel.name)
                    for line in panel:
                        if not line.getState().contains(pyatspi.STATE_SHOWING):
                            continue
                        print(f"{line.name}\t{line.description}\t{text_of(line)}")
                    return 0
        time.sleep(0.2)
    print("no tick panel in: " + ", ".join(str(app.name) for app in desktop if app is not None), file=sys.stderr)
    return 1


sys.exit(main())
