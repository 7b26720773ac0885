"""The screen reader's side of tests/e2e/screen_reader.sh: an AT-SPI client
(what Orca is) that finds the program's list on the accessibility bus,
reads its items' texts and states, and follows the selection as real key
presses move it. Exits 0 when all holds, else 1 with a message.

Usage: screen_reader_client.py WINDOW_TITLE WINDOW_ID ITEM...
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds, until=lambda: False):
    """Runs the GLib main context (events arrive through it) for up to
    `seconds`, or until `until()` holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.02)
    return until()


def find_frame(title, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for frame in app:
                if frame is not None and frame.name == title:
                    return frame
        time.sleep(0.2)
    return None


def find_list(root):
    """The first list below `root`, breadth first; a list's own children
    (its items) are never walked."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        if node is None:
            continue
        if node.getRole() == pyatspi.ROLE_LIST:
            return node
        queue.extend(node[i] for i in range(node.childCount))
    return None


def states(node):
    return node.getState()


def main():
    title, window, expected = sys.argv[1], sys.argv[2], sys.argv[3:]
    frame = find_frame(title, 20)
    if frame is None:
        fail("no window '%s' on the accessibility bus" % title)
    items = find_list(frame)
    if items is None:
        fail("the window has no list on the accessibility bus")
    if items.childCount != len(expected):
        fail("the list has %d children, not %d" % (items.childCount, len(expected)))
    names = [items.getChildAtIndex(i).name for i in range(items.childCount)]
    if names != expected:
        fail("the items read %r, not %r" % (names, expected))
    for i in range(items.childCount):
        item = items.getChildAtIndex(i)
        if item.getRole() != pyatspi.ROLE_LIST_ITEM:
            fail("item %d has the role %s" % (i, item.getRoleName()))
        if item.getIndexInParent() != i:
            fail("item %d says it is child %d" % (i, item.getIndexInParent()))
        if states(item).contains(pyatspi.STATE_SELECTED):
            fail("item %d is selected before any key" % i)

    selected = []  # (name, on) in the order the events came

    def on_selected(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
            selected.append((event.source.name, event.detail1))

    pyatspi.Registry.registerEventListener(on_selected, "object:state-changed:selected")
    # The program learns of the listener through the registry.
    pump(1.0)

    def key(name):
        subprocess.run(["timeout", "5", "xdotool", "windowfocus", "--sync", window], check=False)
        if subprocess.run(["timeout", "5", "xdotool", "key", "--clearmodifiers", name]).returncode != 0:
            fail("xdotool key %s failed" % name)

    key("Down")
    if not pump(10, lambda: (expected[0], 1) in selected):
        fail("after Down no event said '%s' is selected; events: %r" % (expected[0], selected))
    first = items.getChildAtIndex(0)
    if not states(first).contains(pyatspi.STATE_SELECTED):
        fail("after Down the first item's state is not selected")
    if not states(first).contains(pyatspi.STATE_FOCUSED):
        fail("after Down the first item's state is not focused")

    del selected[:]
    key("Down")
    if not pump(10, lambda: (expected[1], 1) in selected and (expected[0], 0) in selected):
        fail("after the second Down the events were %r" % selected)
    if states(items.getChildAtIndex(0)).contains(pyatspi.STATE_SELECTED):
        fail("the first item is still selected")
    if not states(items.getChildAtIndex(1)).contains(pyatspi.STATE_SELECTED):
        fail("the second item is not selected")

    pyatspi.Registry.deregisterEventListener(on_selected, "object:state-changed:selected")
    print("PASS")


if __name__ == "__main__":
    main()
