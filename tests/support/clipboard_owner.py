#!/usr/bin/python3
"""Holds a text on the X clipboard as another program does once a person has copied it there, for
tests that paste with real keys: the program that pastes asks this one for the text (UTF8_STRING
and the other text targets GTK offers).

Usage: clipboard_owner.py FILE
The text is the contents of FILE, read as UTF-8 and kept exactly (control characters and line
ends included). "ready" is printed once the clipboard holds it; the program runs until it is ended.
Exits 3 when GTK 3 for Python is missing.
"""
import sys

sys.dont_write_bytecode = True  # nothing is written beside the tests' sources
from gtk_for_tests import Gdk, GLib, Gtk  # noqa: E402


def main():
    with open(sys.argv[1], "rb") as source:
        text = source.read().decode("utf-8")
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    clipboard.set_text(text, len(text.encode("utf-8")))

    GLib.idle_add(lambda: print("ready", flush=True) or False)
    Gtk.main()


if __name__ == "__main__":
    main()
