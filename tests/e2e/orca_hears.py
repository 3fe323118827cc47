#!/usr/bin/python3
"""Orca, a real screen reader, against the real program: what a blind
reader hears when reading starts, pauses, goes on, ends by itself and is
stopped, when a book comes back after a restart, when an export ends, and
from every message box on the way.

    orca_hears.py PROGRAM ATSPI_DRIVER

Runs on the display, session bus and accessibility bus it is given, with a
window manager there (with_window_manager beside it starts them all). Orca's speech goes to its debug file: its
"SPEECH OUTPUT:" lines are what it says. The program runs from a program
directory of the test's own.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

TITLE = "糯鸥语音朗读助手 1.0"


class Failure(Exception):
    pass


def orca_listens():
    """Whether someone (Orca, the only one here) has registered with the
    accessibility bus's registry for the focus events a screen reader
    follows."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1).unpack()[0]
    a11y = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    try:
        events = a11y.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                                "GetRegisteredEvents", None, None, Gio.DBusCallFlags.NONE, -1).unpack()[0]
    finally:
        a11y.close_sync()
    return any(event.startswith("Focus:") for _, event in events)


class Session:
    def __init__(self, program, driver, work):
        self.program = program
        self.driver = driver
        self.work = work
        self.log = os.path.join(work, "orca.log")
        self.heard_upto = 0
        self.orca = None
        self.app = None

    def start_orca(self):
        prefs = os.path.join(self.work, "orca-prefs")
        os.makedirs(prefs, exist_ok=True)
        self.orca = subprocess.Popen(
            ["orca", "--replace", "--debug-file", self.log, "-u", prefs],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Qt sends an event only to those registered for it when it happens:
        # what the program says before Orca listens is lost to it. On a busy
        # machine Orca takes many seconds to get there.
        deadline = time.monotonic() + 90
        while not orca_listens():
            if time.monotonic() > deadline or self.orca.poll() is not None:
                raise Failure("Orca did not start listening to the desktop")
            time.sleep(0.2)
        time.sleep(1)

    def start_program(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu")
        env.pop("QT_QPA_PLATFORM", None)
        self.app = subprocess.Popen([self.program], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait("push button:开 始 阅 读", 30)
        time.sleep(1)

    def stop_program(self):
        if self.app and self.app.poll() is None:
            self.keys("alt+F4")
            try:
                self.app.wait(15)
            except subprocess.TimeoutExpired:
                self.app.kill()
                raise Failure("the program did not end on Alt+F4")

    def stop(self):
        for p in (self.app, self.orca):
            if p and p.poll() is None:
                p.kill()
                p.wait()

    def spoken(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", text)

    # What the program shows now, as the screen reader's bus has it; Orca
    # writes its debug file in blocks, so what it said is read at the end.
    def wait(self, control, timeout=30):
        try:
            self.drive("--timeout", str(timeout), "wait", control)
        except Failure:
            shot = os.environ.get("ORCA_TEST_SCREENSHOT")
            if shot:
                subprocess.run(["import", "-window", "root", shot], check=False)
            raise

    # Keys whose effect shows as `control`, pressed again when it has not
    # shown: on a busy machine a key can go astray while the window settles.
    def keys_until(self, control, *keys, tries=3):
        for attempt in range(tries):
            self.keys(*keys)
            try:
                self.drive("--timeout", "10", "wait", control)
                return
            except Failure:
                if attempt == tries - 1:
                    self.wait(control, timeout=1)  # fails with the screenshot

    def stop_orca(self):
        if self.orca and self.orca.poll() is None:
            self.orca.terminate()  # Orca writes out its debug file as it ends
            self.orca.wait(30)

    # Whether Orca said each of `patterns`, in this order.
    def check_said(self, patterns):
        lines = self.spoken()
        at = 0
        for pattern in patterns:
            while at < len(lines) and not re.search(pattern, lines[at]):
                at += 1
            if at == len(lines):
                raise Failure("Orca never said /%s/ after what came before; it said:\n  %s"
                              % (pattern, "\n  ".join(lines)))
            at += 1

    def keys(self, *keys):
        time.sleep(0.5)  # what the last key started settles first, on a busy machine too
        window = subprocess.run(["xdotool", "search", "--name", TITLE], capture_output=True,
                                text=True).stdout.split()
        if not window:
            raise Failure("no window titled " + TITLE)
        subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], check=False)
        subprocess.run(["xdotool", "key", "--clearmodifiers"] + list(keys), check=True)

    def drive(self, *args, stdin=None):
        options = []
        if args and args[0] == "--timeout":
            options, args = list(args[:2]), args[2:]
        done = subprocess.run([sys.executable, self.driver] + options + [TITLE] + list(args), input=stdin,
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise Failure("%s: %s" % (" ".join(args), done.stderr.strip()))
        return done.stdout.strip()


def scenario(s, book):
    s.start_orca()
    s.start_program()

    # Reading starts, pauses, goes on and is stopped, each said.
    s.keys_until("notification:正在朗读中……", "F5")
    time.sleep(2)  # until the voice is heard
    s.keys("F6")
    s.wait("notification:朗读已暂停，按 F6 继续")
    s.keys("F6")
    s.wait("notification:正在朗读中……")
    s.keys_until("notification:朗读已终止！", "Escape")

    # A message box is spoken with its text: nothing after the cursor.
    s.keys_until("label:光标后面没有可以朗读的内容了！", "ctrl+End", "F5")
    time.sleep(1)
    s.keys("Return")
    s.wait("push button:开 始 阅 读")

    # A book imported (Ctrl+O) and read to its end: the end is said.
    s.keys("ctrl+o")
    s.wait("text:文件名称(N)：")
    s.drive("set-text", "text:文件名称(N)：", stdin=book)
    s.keys("Return")
    time.sleep(2)
    s.keys("F5")
    s.wait("notification:正在朗读中……")
    s.wait("notification:朗读完毕", 90)

    # An export's end is said: the question, then where the file went.
    wav = os.path.join(os.path.dirname(book), "朗读.wav")
    s.drive("press", "push button:导出声音文件")
    s.wait("label:如果您朗读的文字较多*")
    time.sleep(1)
    s.keys("Return")
    s.wait("text:文件名称(N)：")
    s.drive("set-text", "text:文件名称(N)：", stdin=wav)
    s.keys("Return")
    s.wait("notification:声音文件已导出到 *", 90)
    time.sleep(2)  # Orca takes in events in its own time

    # Read a little into the book, close, come back: where it was is said.
    s.keys_until("notification:正在朗读中……", "ctrl+Home", "F5")
    time.sleep(1.5)
    s.keys_until("notification:朗读已终止！", "Escape")
    s.stop_program()
    s.start_program()
    s.wait("notification:上次读到*")
    time.sleep(2)
    s.stop_program()
    s.stop_orca()

    s.check_said([
        r"^notification 正在朗读中",
        r"^notification 朗读已暂停，按 F6 继续",
        r"^notification 正在朗读中",
        r"^notification 朗读已终止",
        r"光标后面没有可以朗读的内容了",
        r"^notification 正在朗读中",
        r"^notification 朗读完毕",
        r"是否继续",
        r"^notification 声音文件已导出到 .*朗读\.wav",
        r"^notification 朗读已终止",
        r"^notification 上次读到",
    ])


def main():
    program, driver = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="orca-hears-")
    try:
        home = os.path.join(work, "program")
        os.makedirs(os.path.join(home, "encounter"))
        for name in ("nuoou-reader", "nuoou-render", "zq47.dll"):
            source = os.path.join(os.path.dirname(program), name)
            if os.path.exists(source):
                shutil.copy2(source, home)
        book = os.path.join(work, "短篇.txt")
        with open(book, "w", encoding="utf-8") as f:
            # Long enough that the reading near the end is still going when
            # Escape comes, on a busy machine too.
            f.write("第一章 开头\n今天天气很好。\n第二章 结尾\n" + "我们去公园散步，一路上说说笑笑。\n" * 5)
        session = Session(os.path.join(home, "nuoou-reader"), driver, work)
        try:
            scenario(session, book)
        finally:
            session.stop()
        print("Orca said:\n  " + "\n  ".join(session.spoken()))
        return 0
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
