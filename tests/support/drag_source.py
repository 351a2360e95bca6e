#!/usr/bin/python3
"""A small window that offers one file for dragging, as a file manager would (text/uri-list over
XDND), for tests that drop a file on the program with real pointer input: press on the window,
move onto the target in steps, release.

Usage: drag_source.py FILE X Y
The window (100 x 100, titled "sx-drag-source") is placed at X, Y; "ready" is printed once it is
shown and "dropped" or "cancelled" when a drag ends. Exits 3 when GTK 3 for Python is missing.
"""
import os
import sys

sys.dont_write_bytecode = True  # nothing is written beside the tests' sources
from gtk_for_tests import Gdk, GLib, Gtk  # noqa: E402


def main():
    path, x, y = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    uri = GLib.filename_to_uri(path, None)

    window = Gtk.Window(title="sx-drag-source")
    window.set_decorated(False)
    window.set_default_size(100, 100)
    window.move(x, y)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label=os.path.basename(path)))
    window.add(area)

    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()
    area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris([uri]))

    def ended(_widget, context):
        print("dropped" if context.get_dest_window() is not None else "ended", flush=True)

    area.connect("drag-end", ended)
    area.connect("drag-failed", lambda *_: print("cancelled", flush=True) or False)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: print("ready", flush=True) or False)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main()
