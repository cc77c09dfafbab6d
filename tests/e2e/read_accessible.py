#!/usr/bin/python3
# Prints what a screen reader learns of named objects of the running
# program through AT-SPI: for each name given, the first object of that name
# as "name<TAB>description<TAB>text", one a line. Exits 1 when one is missing.
import sys

from atspi_tree import first, text_of, wait_for


def main():
    app = wait_for(lambda app: app)
    if app is None:
        print("no program on the accessibility bus", file=sys.stderr)
        return 1
    for name in sys.argv[1:]:
        node = first(app, lambda node: node.name == name)
        if node is None:
            print(f"nothing named {name}", file=sys.stderr)
            return 1
        print(f"{node.name}\t{node.description}\t{text_of(node)}")
    return 0


sys.exit(main())
