#!/usr/bin/python3
"""A file manager's drag, as GTK makes it: a window titled "拖放源" showing
the file named on the command line, which the mouse drags from it as a
text/uri-list, the way Nautilus or Thunar offers a file.

    drag_file.py FILE

Prints "dropped" when a drop took the file, "cancelled" when none did, and
ends after the drag either way.
"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    uri = GLib.filename_to_uri(os.path.abspath(sys.argv[1]), None)

    window = Gtk.Window(title="拖放源")
    window.set_default_size(240, 120)
    source = Gtk.EventBox()
    source.add(Gtk.Label(label=os.path.basename(sys.argv[1])))
    window.add(source)
    source.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    source.drag_source_add_uri_targets()

    taken = []

    def give(_widget, _context, data, _info, _time):
        data.set_uris([uri])
        taken.append(True)

    def ended(_widget, _context):
        print("dropped" if taken else "cancelled", flush=True)
        Gtk.main_quit()

    source.connect("drag-data-get", give)
    source.connect("drag-end", ended)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
