"""The screen reader's side of tests/e2e/screen_reader.sh: an AT-SPI client
(what Orca is) that finds the program's list on the accessibility bus,
reads its name, its items' texts and states, and follows real key presses:
the selection as Down moves it, the mode switch (Ctrl+E) as the list's new
name, and where the keyboard is after Delete, New Item and Paste. Exits 0
when all holds, else 1 with a message.

Usage: screen_reader_client.py WINDOW_TITLE WINDOW_ID LIST_NAME ITEM...
The list is opened in use mode and has at least four items.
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
    title, window, list_name, expected = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    frame = find_frame(title, 20)
    if frame is None:
        fail("no window '%s' on the accessibility bus" % title)
    items = find_list(frame)
    if items is None:
        fail("the window has no list on the accessibility bus")
    if items.name != list_name:
        fail("the list is named %r, not %r" % (items.name, list_name))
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
        # Use mode: the items are not to be edited.
        if not states(item).contains(pyatspi.STATE_READ_ONLY):
            fail("item %d is not read-only in use mode" % i)
        if states(item).contains(pyatspi.STATE_EDITABLE):
            fail("item %d is editable in use mode" % i)

    selected = []  # (name, on) in the order the events came

    def on_selected(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_LIST_ITEM:
            selected.append((event.source.name, event.detail1))

    pyatspi.Registry.registerEventListener(on_selected, "object:state-changed:selected")
    # The program learns of the listener through the registry.
    pump(1.0)

    def key(name, target=window):
        subprocess.run(["timeout", "5", "xdotool", "windowfocus", "--sync", target], check=False)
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

    # The mode switch: the list's new name goes out as an event.
    named = []  # the list's names, as the events gave them

    def on_named(event):
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_LIST:
            named.append(event.any_data if isinstance(event.any_data, str) else event.source.name)

    focused = []  # (role, name, index) of what took the focus, in order

    def on_focused(event):
        if event.source is None or event.detail1 != 1:
            return
        try:
            source = event.source
            focused.append((source.getRole(), source.name, source.getIndexInParent()))
        except GLib.GError:
            pass  # gone before the event was read: the question box's buttons

    pyatspi.Registry.registerEventListener(on_named, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_focused, "object:state-changed:focused")
    pump(1.0)

    editing_name = list_name.replace("Items, using ", "Items, editing ", 1)
    key("ctrl+e")
    if not pump(10, lambda: editing_name in named):
        fail("after Ctrl+E no name event said %r; names: %r" % (editing_name, named))
    if items.name != editing_name:
        fail("in edit mode the list is named %r" % items.name)
    for i in range(items.childCount):
        item_states = states(items.getChildAtIndex(i))
        if not item_states.contains(pyatspi.STATE_EDITABLE):
            fail("item %d is not editable in edit mode" % i)
        if item_states.contains(pyatspi.STATE_READ_ONLY):
            fail("item %d is still read-only in edit mode" % i)

    def item_focused(name, index):
        return (pyatspi.ROLE_LIST_ITEM, name, index) in focused

    def check_keyboard_at(index, what):
        """The item at `index` has the focus state (the keyboard is there)."""
        item = items.getChildAtIndex(index)
        if not states(item).contains(pyatspi.STATE_FOCUSED):
            fail("%s: item %d (%r) is not focused" % (what, index, item.name))

    # Delete the second item: the keyboard goes to the item that took its
    # place, nothing selected, and the next Down starts there.
    del focused[:]
    key("Delete")
    question = subprocess.run(
        ["timeout", "15", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^Warning$"],
        capture_output=True, text=True).stdout.split()
    if not question:
        fail("Delete asked no question")
    key("Return", question[-1])
    # The window manager need not give the focus back: the user's next step.
    subprocess.run(["timeout", "5", "xdotool", "windowfocus", "--sync", window], check=False)
    after_delete = [expected[0]] + expected[2:]
    if not pump(10, lambda: items.childCount == len(after_delete)):
        fail("after Delete the list has %d items" % items.childCount)
    if not pump(10, lambda: item_focused(expected[2], 1)):
        fail("after Delete no focus event named '%s'; events: %r" % (expected[2], focused))
    check_keyboard_at(1, "after Delete")
    for i in range(items.childCount):
        if states(items.getChildAtIndex(i)).contains(pyatspi.STATE_SELECTED):
            fail("after Delete item %d is selected" % i)
    del selected[:]
    key("Down")
    if not pump(10, lambda: (after_delete[2], 1) in selected):
        fail("the Down after Delete selected %r, not '%s'" % (selected, after_delete[2]))

    # New Item: the editor, by its name, and the keyboard on the new item
    # once it is confirmed.
    del focused[:]
    key("Insert")
    text_roles = (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
    if not pump(10, lambda: any(name == "Item text" and role in text_roles
                                for role, name, _ in focused)):
        fail("New Item: no focus event for a text field named 'Item text'; events: %r" % focused)
    del focused[:]
    key("Return")
    last = len(after_delete)
    if not pump(10, lambda: item_focused("(edit)", last)):
        fail("after New Item no focus event named '(edit)'; events: %r" % focused)
    check_keyboard_at(last, "after New Item")

    # Paste (a copy of the selected item, before it): the keyboard on the
    # pasted item, the selection still on the item it was on.
    key("ctrl+c")
    del focused[:]
    key("ctrl+v")
    if not pump(10, lambda: item_focused(after_delete[2], 2)):
        fail("after Paste no focus event for the pasted item; events: %r" % focused)
    check_keyboard_at(2, "after Paste")
    if states(items.getChildAtIndex(2)).contains(pyatspi.STATE_SELECTED):
        fail("after Paste the pasted item is selected")
    if not states(items.getChildAtIndex(3)).contains(pyatspi.STATE_SELECTED):
        fail("after Paste the item selected before is no longer selected")

    pyatspi.Registry.deregisterEventListener(on_selected, "object:state-changed:selected")
    pyatspi.Registry.deregisterEventListener(on_named, "object:property-change:accessible-name")
    pyatspi.Registry.deregisterEventListener(on_focused, "object:state-changed:focused")
    print("PASS")


if __name__ == "__main__":
    main()
