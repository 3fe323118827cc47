#!/usr/bin/python3
"""Reaches a running program through its accessibility tree (AT-SPI), as a
screen reader does: finds the application by the title of one of its
windows, finds controls by role and accessible name, presses them, reads and
sets them, and waits for them to change.

    atspi_driver.py [--timeout SECONDS] WINDOW-TITLE COMMAND CONTROL [ARGUMENT]
    atspi_driver.py listen

CONTROL is "ROLE:NAME" as AT-SPI spells roles ("push button:开 始 阅 读"),
or "ROLE:BEGINNING*" for the first whose name begins so,
or "@PATH", the child indices from the application down ("@0/19") that
`find` prints, for a control whose name changes. Every command first waits,
up to the timeout (10 s unless told), until the control is there and shown.

  find CONTROL            prints its path
  name CONTROL            prints its accessible name
  states CONTROL          prints its states ("enabled sensitive showing …")
  caret CONTROL           prints the caret's offset in its text
  text CONTROL            prints its text
  value CONTROL           prints its value (a slider's position)
  press CONTROL           does its press action, once it has one (Qt offers
                          none while a button is disabled)
  set-text CONTROL        replaces its text with standard input (UTF-8)
  set-value CONTROL VALUE sets the value of a slider
  wait CONTROL            only waits
  wait-gone CONTROL       waits until it is gone or hidden
  wait-name CONTROL TEXT  waits for the name-change event that makes its
                          name TEXT, and prints "event", or "at once" when
                          the name was TEXT already; fails, saying so, when
                          the name changed without its event
  controls CONTROL        prints, for each control inside CONTROL (a window)
                          that is shown, enabled and can take the focus, a
                          line "PATH<tab>ROLE<tab>NAME", the path from
                          CONTROL down (the order of the windows may change);
                          what lies inside such a control (a combo box's
                          list) is its own
  focused CONTROL         prints the path, from CONTROL down, of the control
                          inside it that has the keyboard focus
  items CONTROL           prints the name of each list item inside CONTROL,
                          shown or not (a closed combo box's choices), one a
                          line
  extents CONTROL [OFFSET] prints "X Y WIDTH HEIGHT" on the screen: of the
                          control, or of the character at OFFSET in its text

`listen` stays registered for the events a screen reader listens to, as a
screen reader does for the whole session, and prints one line for each:
"EVENT-TYPE ROLE 'NAME'". Qt sends a kind of event only while someone has
registered for it; with `listen` running, no change is missed while a
command has only just registered itself.

Exits with 0 when done, 1 with the reason on standard error when not, and 2
on a usage error.
"""
import argparse
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The action's name, not its translated one. The C call that replaces this one
# is hidden behind Accessible.get_name() in Python.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name is deprecated", DeprecationWarning)

POLL_SECONDS = 0.1
NAME_CHANGED = "object:property-change:accessible-name"
LISTENED_TO = (NAME_CHANGED, "object:state-changed:enabled", "window:activate", "window:deactivate")


class Failure(Exception):
    pass


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield i, child


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def find_application(title):
    desktop = Atspi.get_desktop(0)
    for _, application in children(desktop):
        # A book's title may follow the program's: "… 1.0 - 春江花月夜".
        if any(window.get_name() in (title,) or window.get_name().startswith(title + " - ")
               for _, window in children(application)):
            return application
    return None


def named(name, wanted):
    """Whether a name is the one wanted, or begins with it when that ends in "*"."""
    return name.startswith(wanted[:-1]) if wanted.endswith("*") else name == wanted


def search(node, role, name, path=()):
    """Depth first through what is shown: the path of the first match."""
    for i, child in children(node):
        if not showing(child):
            continue
        if child.get_role_name() == role and named(child.get_name(), name):
            return child, path + (i,)
        found = search(child, role, name, path + (i,))
        if found:
            return found
    return None


def follow(node, path):
    for i in path:
        if node is None or i >= node.get_child_count():
            return None
        node = node.get_child_at_index(i)
    return node


def locate(title, control):
    """The control and its path now, or None."""
    application = find_application(title)
    if application is None:
        return None
    application.clear_cache()  # what the program says now, not what it said
    if control.startswith("@"):
        path = tuple(int(i) for i in control[1:].split("/") if i)
        node = follow(application, path)
        return (node, path) if node is not None and showing(node) else None
    role, _, name = control.partition(":")
    return search(application, role, name)


def poll(check, timeout):
    """check()'s first true value within the timeout, or None. A look that
    meets objects the program is taking away just then counts as nothing
    seen, and is tried again."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = check()
        except GLib.Error:
            value = None
        if value or time.monotonic() >= deadline:
            return value or None
        time.sleep(POLL_SECONDS)


def states_of(node):
    states = node.get_state_set().get_states()
    return " ".join(Atspi.StateType(s).value_nick for s in states)


def has(node, *states):
    state_set = node.get_state_set()
    return all(state_set.contains(state) for state in states)


def controls_in(node, path):
    """The controls a keyboard reaches inside node, depth first."""
    for i, child in children(node):
        if not showing(child):
            continue
        if has(child, Atspi.StateType.FOCUSABLE, Atspi.StateType.ENABLED):
            yield child, path + (i,)
        else:
            yield from controls_in(child, path + (i,))


def focused_in(node, path):
    for i, child in children(node):
        if has(child, Atspi.StateType.FOCUSED):
            return path + (i,)
        found = focused_in(child, path + (i,))
        if found:
            return found
    return None


def list_items(node):
    for _, child in children(node):
        if child.get_role_name() == "list item":
            yield child
        else:
            yield from list_items(child)


def press_action(node):
    for i in range(node.get_n_actions()):
        if node.get_action_name(i).lower() == "press":
            return i
    return None


def wait_for_name(title, control, text, timeout):
    """Waits for the name-change event that tells a screen reader of the new
    name. A name that changed without its event is a fault too: nobody
    listening would hear of it."""
    seen = []
    loop = GLib.MainLoop()

    def named():
        found = locate(title, control)
        return found if found and found[0].get_name() == text else None

    def on_name_changed(event):
        found = poll(named, 0)
        if found and event.source == found[0]:
            seen.append("event")
            loop.quit()

    # Listening first, then looking: a change in between is not lost.
    listener = Atspi.EventListener.new(on_name_changed)
    listener.register(NAME_CHANGED)
    if poll(named, 0):
        return "at once"
    GLib.timeout_add(int(timeout * 1000), loop.quit)
    loop.run()
    listener.deregister(NAME_CHANGED)
    if seen:
        return seen[0]
    if poll(named, 1):
        raise Failure(f"{control}: the name became {text!r}, but no name-change event told of it")
    found = poll(lambda: locate(title, control), 1)
    now = repr(found[0].get_name()) if found else "not there"
    raise Failure(f"{control}: the name did not become {text!r} within {timeout} s; it is {now}")


def listen():
    """Stays registered for the events a screen reader listens to, as one
    would for the whole session, and prints each as it comes."""

    def on_event(event):
        try:
            heard = f"{event.source.get_role_name()} {event.source.get_name()!r}"
        except GLib.Error:  # gone already
            heard = "(gone)"
        print(event.type, heard, flush=True)

    listener = Atspi.EventListener.new(on_event)
    for event_type in LISTENED_TO:
        listener.register(event_type)
    print("listening", flush=True)
    GLib.MainLoop().run()


def run(arguments):
    title, command, control, timeout = arguments.title, arguments.command, arguments.control, arguments.timeout

    if command == "wait-gone":
        if not poll(lambda: locate(title, control) is None, timeout):
            raise Failure(f"{control} is still there after {timeout} s")
        return ""
    if command == "wait-name":
        return wait_for_name(title, control, arguments.argument, timeout)

    if command == "press":
        def pressable():
            found = locate(title, control)
            return found if found and press_action(found[0]) is not None else None

        found = poll(pressable, timeout)
        if not found:
            there = poll(lambda: locate(title, control), 0)
            why = f"it has no press action (states: {states_of(there[0])})" if there else "it is not there"
            raise Failure(f"cannot press {control}: {why}")
        Atspi.Action.do_action(found[0], press_action(found[0]))
        return ""

    found = poll(lambda: locate(title, control), timeout)
    if not found:
        where = "" if poll(lambda: find_application(title), 0) else f" (no application has a window \"{title}\")"
        raise Failure(f"{control} is not there after {timeout} s{where}")
    node, path = found
    if command in ("find", "wait"):
        return "/".join(str(i) for i in path)
    if command == "name":
        return node.get_name()
    if command == "states":
        return states_of(node)
    if command == "controls":
        return "\n".join("/".join(str(i) for i in where) + f"\t{control.get_role_name()}\t{control.get_name()}"
                         for control, where in controls_in(node, ()))
    if command == "focused":
        def focus():  # looked up afresh each time: the focus moves
            found = locate(title, control)
            return focused_in(found[0], ()) if found else None

        where = poll(focus, timeout)
        if where is None:
            raise Failure(f"nothing inside {control} has the focus")
        return "/".join(str(i) for i in where)
    if command == "items":
        return "\n".join(item.get_name() for item in list_items(node))
    if command == "extents":
        if arguments.argument is None:
            box = node.get_extents(Atspi.CoordType.SCREEN)
        else:
            box = node.get_character_extents(int(arguments.argument), Atspi.CoordType.SCREEN)
        return f"{box.x} {box.y} {box.width} {box.height}"
    if command == "caret":
        return str(node.get_caret_offset())
    if command == "text":
        return node.get_text(0, node.get_character_count())
    if command == "value":
        return str(node.get_current_value())
    if command == "set-text":
        if not node.set_text_contents(sys.stdin.read()):
            raise Failure(f"{control} did not take the text")
        return ""
    if command == "set-value":
        if not node.set_current_value(float(arguments.argument)):
            raise Failure(f"{control} did not take the value")
        return ""
    raise Failure(f"unknown command {command}")


def main():
    if sys.argv[1:] == ["listen"]:
        listen()
        return 0
    parser = argparse.ArgumentParser(description="Drives a program through AT-SPI.")
    parser.add_argument("--timeout", type=float, default=10.0)
    parser.add_argument("title")
    parser.add_argument("command", choices=["find", "name", "states", "caret", "text", "value", "press", "set-text",
                                            "set-value", "wait", "wait-gone", "wait-name", "controls", "focused", "items",
                                            "extents"])
    parser.add_argument("control")
    parser.add_argument("argument", nargs="?")
    arguments = parser.parse_args()
    if arguments.command in ("set-value", "wait-name") and arguments.argument is None:
        parser.error(f"{arguments.command} needs an argument")
    try:
        print(run(arguments))
    except (Failure, GLib.Error) as failure:
        print(failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
