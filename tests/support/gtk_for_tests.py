"""GTK 3 for the tests' small helper programs: `from gtk_for_tests import Gdk, GLib, Gtk`. A
program exits 3, saying what is missing, when GTK 3 for Python is not installed."""
import sys

try:
    import gi

    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, GLib, Gtk
except (ImportError, ValueError) as missing:
    print("needs python3-gi and gir1.2-gtk-3.0: %s" % missing, file=sys.stderr)
    sys.exit(3)

__all__ = ["Gdk", "GLib", "Gtk"]
