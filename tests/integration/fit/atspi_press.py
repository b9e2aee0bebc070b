#!/usr/bin/python3
"""Finds the console's ARM, PANIC, master fader and a cue tile by accessible name over
AT-SPI, presses them, and checks what the console then says. Exit 0 when all held."""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find_app(name, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    fail("no application %r on the accessibility bus" % name)


def find(root, test, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = pyatspi.findDescendant(root, test, breadth_first=True)
        if found is not None:
            return found
        time.sleep(0.5)
    return None


def named(role, name):
    return lambda a: a is not None and a.getRole() == role and a.name == name


def texts(root):
    out = []
    pyatspi.findAllDescendants(root, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL
                               and out.append(a.name) and False)
    return out


def wait_for_label(root, part, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if any(part in t for t in texts(root)):
            return
        time.sleep(0.3)
    fail("no label says %r; labels: %r" % (part, texts(root)[:20]))


def wait_for_status(status, part, seconds=30):
    """Polls the one status line, cheaply, so a message is seen before the next replaces it."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if part in status.name:
            return
        time.sleep(0.05)
    fail("the status line says %r, not %r" % (status.name, part))


def press(accessible):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def main():
    app = find_app(sys.argv[1] if len(sys.argv) > 1 else "orvane-studio")
    arm = find(app, named(pyatspi.ROLE_PUSH_BUTTON, "ARM"))
    panic = find(app, named(pyatspi.ROLE_PUSH_BUTTON, "PANIC"))
    master = find(app, named(pyatspi.ROLE_SLIDER, "Grand Master"))
    add = find(app, named(pyatspi.ROLE_PUSH_BUTTON, "Add Current To Cues"))
    for what, found in (("ARM", arm), ("PANIC", panic), ("Grand Master", master), ("Add Current To Cues", add)):
        if found is None:
            fail("no control named %r" % what)
        print("found %s: %s" % (what, found.getRoleName()))

    press(arm)
    wait_for_label(app, "ARMED")
    master.queryValue().currentValue = 100
    spin = find(app, named(pyatspi.ROLE_SPIN_BUTTON, "Grand Master value"))
    if spin is None:
        fail("no master value field")
    deadline = time.time() + 10
    while time.time() < deadline and int(spin.queryValue().currentValue) != 100:
        time.sleep(0.3)
    if int(spin.queryValue().currentValue) != 100:
        fail("the master moved to %r, not 100" % spin.queryValue().currentValue)
    print("master at 100")

    press(add)  # a cue of the current state, named by the console; its tile is the proof
    cues = find(app, named(pyatspi.ROLE_PAGE_TAB, "Cue Player"))
    if cues is None:
        fail("no Cue Player page tab")
    try:
        press(cues)
    except NotImplementedError:
        pass  # the tile is reachable on a hidden page as well
    tile = find(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_PUSH_BUTTON
                and a.name.startswith("Cue F1 "))
    if tile is None:
        fail("no cue tile")
    print("found cue tile %r" % tile.name)
    status = find(app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL
                  and a.description == "Status line")
    if status is None:
        fail("no status line")
    press(tile)
    wait_for_status(status, "Fired cue")

    press(panic)
    wait_for_label(app, "PANIC BLACKOUT")
    print("PASS")


main()
