# What the readers of the running program share: finding it on the
# accessibility bus, walking its objects and reading an object's text.
import time

import pyatspi

PROGRAM = "tallymint"


def programs():
    """The program's accessible applications on the bus, as they show now."""
    desktop = pyatspi.Registry.getDesktop(0)
    return [app for app in desktop if app is not None and app.name == PROGRAM]


def names_on_bus():
    desktop = pyatspi.Registry.getDesktop(0)
    return ", ".join(str(app.name) for app in desktop if app is not None)


def wait_for(found, tries=50, pause=0.2):
    """found(app) for each of the program's applications until one gives
    something other than None; None when none does in time."""
    for _ in range(tries):
        for app in programs():
            result = found(app)
            if result is not None:
                return result
        time.sleep(pause)
    return None


def walk(node, depth=0):
    """The node and every object below it, skipping any that went away
    meanwhile."""
    if node is None or depth > 12:
        return
    yield node
    try:
        children = list(node)
    except Exception:  # a node that went away meanwhile
        return
    for child in children:
        yield from walk(child, depth + 1)


def first(node, wanted):
    """The first object at or below the node for which wanted() holds."""
    for child in walk(node):
        try:
            if wanted(child):
                return child
        except Exception:  # a node that went away meanwhile
            continue
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""
