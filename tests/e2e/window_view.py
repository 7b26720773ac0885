"""What the insertion scripts (tests/e2e/insert_on_click.sh,
global_keys.sh) and the benchmark's insert part need to know of the
program's window, through the accessibility bus (AT-SPI) as a screen
reader has it.

Usage: window_view.py rows TITLE
           one line "X Y" per item of the window's list, in order: a point
           inside the row, in screen coordinates, within the list's visible
           part (a long item runs far past the window's edge); exits 1 when
           a row is not in view. Reads once; the scripts wait and repeat
           (tests/support/x11.sh).
       window_view.py notices FILE
           writes "listening" to FILE, then one line per text a label
           shows as it comes up (the window's notice, which lies over the
           list and is announced, not listed among the list's children),
           until it is stopped
Exits 1 with a message on standard error when the window or its list is
not on the bus.
"""
import sys

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def find_frame(title):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for frame in app:
            if frame is not None and frame.name == title:
                return frame
    return None


def walk(root):
    """Every node below root, breadth first; a list's items are not walked
    (a long list would make this slow), the list itself is."""
    queue = [root]
    while queue:
        node = queue.pop(0)
        if node is None:
            continue
        yield node
        if node.getRole() != pyatspi.ROLE_LIST:
            queue.extend(node[i] for i in range(node.childCount))


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def rows(frame):
    lists = [node for node in walk(frame) if node.getRole() == pyatspi.ROLE_LIST]
    if not lists:
        fail("the window has no list on the accessibility bus")
    view = lists[0]
    lx, ly, lw, lh = extents(view)
    for i in range(view.childCount):
        rx, ry, rw, rh = extents(view.getChildAtIndex(i))
        # A little right of the row's start, clear of a marker at its left,
        # within the part of the row in view (a row is as wide as the
        # list's column, which a list of short items keeps narrow).
        start, end = max(rx, lx), min(rx + rw, lx + lw)
        x = start + min(40, (end - start) // 2)
        y = ry + rh // 2
        if end <= start or rh <= 0 or not (ly <= y < ly + lh):
            fail("row %d (%d,%d %dx%d) is not in the list's view (%d,%d %dx%d)"
                 % (i + 1, rx, ry, rw, rh, lx, ly, lw, lh))
        print(x, y)


def notices(path):
    from gi.repository import GLib

    with open(path, "w") as out:
        def seen(event):
            source = event.source
            if source is not None and source.getRole() == pyatspi.ROLE_LABEL and source.name:
                out.write(source.name + "\n")
                out.flush()

        pyatspi.Registry.registerEventListener(
            seen, "object:property-change:accessible-name", "object:state-changed:showing")
        out.write("listening\n")
        out.flush()
        # The events arrive through GLib's main context.
        context = GLib.MainContext.default()
        while True:
            context.iteration(True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "notices":
        notices(sys.argv[2])
        return
    if len(sys.argv) != 3 or sys.argv[1] != "rows":
        fail("usage: window_view.py rows TITLE | notices FILE")
    frame = find_frame(sys.argv[2])
    if frame is None:
        fail("no window '%s' on the accessibility bus" % sys.argv[2])
    rows(frame)


if __name__ == "__main__":
    main()
