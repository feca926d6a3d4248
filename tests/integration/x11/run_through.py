#!/usr/bin/env python3
"""The client as a player meets it: the sample installation and the test server started as ./run.sh
starts them, the client in a real X server (Xvfb, no SDL video driver set), driven with xdotool
through login, server list, character selection and world entry, each screen read back and checked,
then the window closed as a window manager closes it and the farewell messages checked in the
server's log.

    run_through.py --source DIR --client FILE --mkdata FILE [--keep DIR] [--script FILE]

Exits 77 (skipped) where Xvfb, xdotool or Pillow's X grab is missing. Every wait is on the screen
(a frame that differs from the one before) or on the server's log, never a fixed sleep, so that a
loaded machine only makes it slower. A screenshot of each step goes into DIR (--keep), by
default run-through-screens in the working folder.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
WIDTH, HEIGHT = 1280, 1024
ACCOUNT = PASSWORD = "tester"
# A wait that sees no progress at all for this long fails the run.
STEP_TIMEOUT = 180.0
# A picture that stays the same this long is a screen where nothing moves.
STILL = 1.5
# How long a screen may take to answer an input before the input is given again.
AGAIN = 20.0
# How long the server's log may lag behind a client that has ended.
LOG_GRACE = 10.0


class Failure(Exception):
    pass


def missing_tools():
    missing = [t for t in ("Xvfb", "xdotool") if not shutil.which(t)]
    try:
        from PIL import ImageGrab, features  # noqa: F401

        if not features.check("xcb"):
            missing.append("Pillow with XCB")
    except ImportError:
        missing.append("Pillow")
    if not ctypes.util.find_library("X11"):
        missing.append("libX11")
    return missing


def wait_until(what, predicate, timeout=STEP_TIMEOUT, poll=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(poll)
    raise Failure("timed out waiting for " + what)


class XServer:
    """Xvfb on a display it picks itself (-displayfd), 1280 x 1024 x 24."""

    def __init__(self, work):
        read, write = os.pipe()
        self.log = open(os.path.join(work, "xvfb.log"), "w")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write,), stdout=self.log, stderr=subprocess.STDOUT)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start (see xvfb.log)")
                number += chunk
        self.display = ":" + number.decode().strip()

    def stop(self):
        stop_process(self.process)
        self.log.close()


def stop_process(process, timeout=20):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Screen:
    """Reads the window back and sends input through xdotool."""

    def __init__(self, display, keep):
        from PIL import ImageGrab

        self.grabber = ImageGrab
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)
        self.keep = keep
        self.shots = 0
        self.last = None

    def grab(self):
        image = self.grabber.grab(bbox=(0, 0, WIDTH, HEIGHT), xdisplay=self.display).convert("RGB")
        return image

    def save(self, image, name):
        if self.keep:
            self.shots += 1
            image.save(os.path.join(self.keep, "%02d-%s.png" % (self.shots, name)))

    def new_frame(self, timeout=STEP_TIMEOUT):
        """Waits until the window shows another picture than at the last call, and returns it."""
        previous = self.last

        def changed():
            image = self.grab()
            data = image.tobytes()
            return (image, data) if data != previous else None

        image, self.last = wait_until("a new frame", changed, timeout, poll=0.01)
        return image

    def frames(self, count, still=1.5):
        """Lets `count` frames pass, so that whatever was sent before has been polled; a picture that
        stays the same for `still` seconds counts as a frame (a screen where nothing moves)."""
        for _ in range(count):
            try:
                self.new_frame(still)
            except Failure:
                pass

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)

    def key(self, name):
        # Held over two new frames, released, and two more frames: a poll has seen it down and up.
        self.xdotool("keydown", name)
        self.frames(2)
        self.xdotool("keyup", name)
        self.frames(2)

    def type(self, text):
        for c in text:
            self.key(c)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)
        self.frames(2)

    def click(self, x, y):
        self.xdotool("mousemove", x, y)
        self.frames(1)
        self.xdotool("mousedown", 1)
        self.frames(2)
        self.xdotool("mouseup", 1)
        self.frames(2)


def xlib():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def auto_repeat_off(display):
    """A key held over slow frames must stay one key, as xdotool's own taps are."""
    x11 = xlib()
    x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure("cannot open display " + display)
    x11.XAutoRepeatOff(dpy)
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


def close_window(display, window):
    """Asks the window to close as a window manager does: WM_DELETE_WINDOW by WM_PROTOCOLS."""
    x11 = xlib()
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise Failure("cannot open display " + display)
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    event.message.data[1] = 0  # CurrentTime
    x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
    x11.XFlush(dpy)
    x11.XCloseDisplay(dpy)


class TestServer:
    """tools/testserver on a loopback address of its own, its log read as it grows."""

    def __init__(self, source, work, script):
        self.path = os.path.join(work, "testserver.log")
        for n in range(2, 250):
            address = "127.0.%d.%d" % (os.getpid() % 200 + 20, n)
            log = open(self.path, "w")
            process = subprocess.Popen(
                [os.path.join(source, "tools", "testserver", "testserver"), "--address", address, "--script",
                 script], stdout=log, stderr=subprocess.STDOUT)
            log.close()
            state = wait_until("the test server", lambda: self._started(process), 60)
            if state == "listening":
                self.process, self.address = process, address
                return
            stop_process(process)
            if state != "in-use":
                raise Failure("the test server did not start:\n" + self.text())
        raise Failure("no free loopback address for the test server")

    def _started(self, process):
        for line in self.lines():
            if line.startswith("listening"):
                return "listening"
            if line.startswith("in-use") or line.startswith("error"):
                return line.split()[0]
        return "exited" if process.poll() is not None else None

    def text(self):
        with open(self.path, encoding="ascii", errors="replace") as f:
            return f.read()

    def lines(self):
        return self.text().splitlines()

    def received(self, name):
        """The client frames of this message name the server received, as lists of log fields."""
        return [line.split() for line in self.lines() if line.startswith("recv") and line.split()[3:4] == [name]]

    def received_opcodes(self):
        return [line.split()[2].lower() for line in self.lines() if line.startswith("recv")]

    def fields(self, name):
        """The decoded fields of the last frame of this name the server received."""
        result, inside = {}, False
        for line in self.lines():
            parts = line.split("\t") if "\t" in line else line.split()
            if line.startswith("recv"):
                inside = len(parts) > 3 and parts[3] == name
                if inside:
                    result = {}
            elif line.startswith("field") and inside and len(parts) >= 3:
                result[parts[1]] = parts[2]
            elif not line.startswith("field"):
                inside = False
        return result

    def errors(self):
        return [line for line in self.lines() if line.startswith("error")]

    def stop(self):
        stop_process(self.process)


def install(source, client, mkdata, work, address):
    """The sample installation as ./run.sh makes it."""
    sample = os.path.join(work, "sample")
    subprocess.run([mkdata, sample], check=True, stdout=subprocess.DEVNULL)
    deployment = os.path.join(sample, "data", "Deployment.cfg")
    with open(deployment, encoding="ascii", newline="") as f:
        text = f.read()
    with open(deployment, "w", encoding="ascii", newline="") as f:
        f.write(text.replace("127.0.0.1", address))
    shutil.copy(client, os.path.join(sample, "client"))
    return sample


def near(colour, want, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, want))


class RunThrough:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.xserver = self.server = self.client = None

    def start(self):
        source = self.args.source
        script = self.args.script or os.path.join(source, "tools", "testserver", "default.json")
        self.server = TestServer(source, self.work, script)
        sample = install(source, self.args.client, self.args.mkdata, self.work, self.server.address)
        self.xserver = XServer(self.work)
        auto_repeat_off(self.xserver.display)
        # A lock folder of its own: a client another test starts at the same time is not this one's
        # "already running" instance.
        locks = os.path.join(self.work, "locks")
        os.makedirs(locks, exist_ok=True)
        env = dict(os.environ, DISPLAY=self.xserver.display, ALSOFT_DRIVERS="null", CLIENT_LOCK_DIR=locks)
        env.pop("SDL_VIDEODRIVER", None)
        self.client_log = open(os.path.join(self.work, "client.out"), "w")
        self.client = subprocess.Popen(["./client", "start", "game"], cwd=sample, env=env, stdout=self.client_log,
                                       stderr=subprocess.STDOUT)
        self.screen = Screen(self.xserver.display, self.args.keep)

    def stop(self):
        for part in (self.client, ):
            if part:
                stop_process(part)
        for part in (self.server, self.xserver):
            if part:
                part.stop()

    def window(self):
        def find():
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=self.screen.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if self.client.poll() is not None:
                raise Failure("the client ended before its window showed")
            ids = result.stdout.split()
            return int(ids[0]) if ids else None

        return wait_until("the client's window", find)

    def shot(self, name):
        self.screen.frames(1)
        image = self.screen.grab()
        self.screen.save(image, name)
        return image

    def until_screen(self, what, predicate, name=None, again=None):
        """New frames until one satisfies predicate(image); that frame is returned (and kept). A
        screen where nothing moves is looked at again every STILL seconds. On a busy machine an
        input can reach the client before its window is ready for it: again(), where given, is
        done once more each AGAIN seconds that the screen has not answered."""
        start = time.monotonic()
        end, retry = start + STEP_TIMEOUT, start + AGAIN
        while time.monotonic() < end:
            try:
                image = self.screen.new_frame(STILL)
            except Failure:
                image = self.screen.grab()
            if predicate(image):
                if name:
                    self.screen.save(image, name)
                return image
            if self.client.poll() is not None:
                raise Failure("the client ended while waiting for " + what)
            if again and time.monotonic() > retry:
                again()
                retry = time.monotonic() + AGAIN
        self.screen.save(self.screen.grab(), "timeout")
        raise Failure("timed out waiting for " + what)

    def until_log(self, what, predicate, again=None):
        # The server writes a message to its log after the client sent it, so the last messages of
        # a client that has just ended can still be on their way: the log gets a few seconds more.
        # again() as in until_screen.
        ended = None
        retry = time.monotonic() + AGAIN

        def check():
            nonlocal ended, retry
            value = predicate()
            if value:
                return value
            if again and ended is None and time.monotonic() > retry:
                again()
                retry = time.monotonic() + AGAIN
            if self.client.poll() is not None:
                ended = ended or time.monotonic()
                if time.monotonic() - ended > LOG_GRACE:
                    raise Failure("the client ended while waiting for " + what)
            return value

        return wait_until(what + " in the server's log", check)


# The login window at (w / 2 - 111, h - h / 32 - 276): its fields and its OK button (button at
# (37, 159)). The sample's buttons carry their word in the middle of the face, so the button's
# colour is read on the plain face left of the word, 8 pixels in from its edge.
LOGIN_X, LOGIN_Y = WIDTH // 2 - 111, HEIGHT - HEIGHT // 32 - 276
ACCOUNT_FIELD = (LOGIN_X + 100, LOGIN_Y + 62)
PASSWORD_FIELD = (LOGIN_X + 100, LOGIN_Y + 87)
LOGIN_BUTTON = (LOGIN_X + 37 + 8, LOGIN_Y + 159 + 13)
# The server list at (w / 2 - 156, h - (h / 20 + 450)): the first row and OK (its plain face).
LIST_X, LIST_Y = WIDTH // 2 - 156, HEIGHT - (HEIGHT // 20 + 450)
FIRST_SERVER = (LIST_X + 100, LIST_Y + 78 + 9)
LIST_OK = (LIST_X + 67 + 8, LIST_Y + 397 + 12)
# The selection panel at (w / 16, h / 2 - 295): its background, the first slot and start.
PANEL_X, PANEL_Y = WIDTH // 16, HEIGHT // 2 - 295
PANEL = (PANEL_X + 10, PANEL_Y + 100)
FIRST_SLOT = (PANEL_X + 43 + 80, PANEL_Y + 244 + 12)
START = (PANEL_X + 62 + 65, PANEL_Y + 527 + 21)
# The sample's flat interface colours (tools/mkdata): button, list and panel backgrounds, a slot
# button idle and chosen.
BUTTON_BLUE = (32, 96, 192)
LIST_BACKGROUND = (32, 48, 72)
PANEL_BACKGROUND = (48, 72, 90)
SLOT_IDLE = (50, 70, 180)
SLOT_CHOSEN = (90, 70, 150)
# A place on the selection screen where the pointer touches no control: the empty ground below
# the figure's feet, left of the navigation panel.
AWAY = (WIDTH // 2, HEIGHT - 20)
# The selection scene behind the figure: the night sky and the flat ground of the sample map.
SELECTION_BACKDROP = ((0, 0, 0), (107, 91, 65))
# The figure's chest in the selection's full view at this screen size.
FIGURE_CHEST = (905, 420, 945, 520)
# The start-up notice at (w / 2 - 165, h / 2 - 256): a plain place of its background right of the
# text and its close button; the tutorial at (w / 12, h / 8) below its text.
NOTICE_X, NOTICE_Y = WIDTH // 2 - 165, HEIGHT // 2 - 256
NOTICE_PLAIN = (NOTICE_X + 450, NOTICE_Y + 300)
NOTICE_CLOSE = (NOTICE_X + 304 + 11, NOTICE_Y + 1 + 11)
NOTICE_BACKGROUND = (0x23, 0x38, 0x4A)
CLOSE_BUTTON = (0x90, 0x28, 0x28)
TUTORIAL_PLAIN = (WIDTH // 12 + 10, HEIGHT // 8 + 400)
TUTORIAL_BACKGROUND = (0x30, 0x30, 0x4A)
# The follow camera looks at the own character's position 0.5 above its reference point (the
# chest): the centre of the screen.
OWN_CHEST = (WIDTH // 2 - 12, HEIGHT // 2 - 12, WIDTH // 2 + 12, HEIGHT // 2 + 12)


def share(image, box, predicate):
    """The share of the pixels in box for which predicate(colour) holds."""
    pixels = list(image.crop(box).getdata())
    return sum(1 for p in pixels if predicate(p)) / len(pixels)


def figure_shown(image):
    backdrop = lambda p: any(near(p, b, 6) for b in SELECTION_BACKDROP)
    return share(image, FIGURE_CHEST, lambda p: not backdrop(p)) > 0.8


def own_character_shown(image):
    # The sample figure is dressed in warm colours and, seen from behind, wears a green cape that
    # swings over its back; the meadow, the sky and the water are grey, black or blue.
    warm = lambda p: p[0] > p[2] + 40 and p[0] > 80
    cape = lambda p: p[1] > p[0] + 40 and p[1] > p[2] + 40
    return share(image, OWN_CHEST, lambda p: warm(p) or cape(p)) > 0.5


def run(args, work):
    r = RunThrough(args, work)
    try:
        r.start()
        window = r.window()
        s = r.screen

        # Login: the window shown, the fly-in skipped, the fields typed in, Enter.
        r.until_screen("the login window", lambda im: near(im.getpixel(LOGIN_BUTTON), BUTTON_BLUE), "login")
        s.key("Escape")
        s.click(*ACCOUNT_FIELD)
        s.type(ACCOUNT)
        s.click(*PASSWORD_FIELD)
        s.type(PASSWORD)
        r.shot("typed")
        s.key("Return")
        r.until_log("the login", lambda: r.server.received("Login_Account"))
        fields = r.server.fields("Login_Account")
        if (fields.get("account"), fields.get("password")) != (ACCOUNT, PASSWORD):
            raise Failure("the server received account %r, password %r" % (fields.get("account"),
                                                                           fields.get("password")))

        # The server list: the first server chosen, OK.
        r.until_screen("the server list", lambda im: near(im.getpixel(LIST_OK), BUTTON_BLUE)
                       and near(im.getpixel(FIRST_SERVER), LIST_BACKGROUND), "list")
        s.click(*FIRST_SERVER)
        r.until_screen("the first server chosen", lambda im: not near(im.getpixel(FIRST_SERVER), LIST_BACKGROUND),
                       again=lambda: s.click(*FIRST_SERVER))
        s.click(*LIST_OK)
        r.until_log("the server choice", lambda: r.server.received("Server_Select"))

        # The selection: the first slot chosen; the figure stays in ten frames in a row.
        r.until_screen("the character selection", lambda im: near(im.getpixel(PANEL), PANEL_BACKGROUND)
                       and near(im.getpixel(FIRST_SLOT), SLOT_IDLE), "selection")
        # A slot under the pointer looks as a chosen one (both use the same row of the button's
        # image), so the pointer leaves the slot before its colour is judged; a click the screen
        # did not take is given again.
        def choose_slot():
            s.click(*FIRST_SLOT)
            s.move(*AWAY)

        choose_slot()
        r.until_screen("the first slot chosen", lambda im: near(im.getpixel(FIRST_SLOT), SLOT_CHOSEN),
                       again=choose_slot)
        # On a busy machine the figure's model can take some frames to load after the click; once
        # shown, it must stay.
        r.until_screen("the selected figure", figure_shown)
        missing = []
        for frame in range(10):
            s.frames(1)
            image = s.grab()
            if not figure_shown(image):
                missing.append(frame)
                s.save(image, "figure-missing")
        if missing:
            raise Failure("the selected figure is missing in frames %s of ten after it first showed" % missing)
        r.shot("figure")

        # The world: start, the own character in front of the follow camera.
        s.click(*START)
        r.until_log("the world entry", lambda: r.server.received("Zone_CharEnter"),
                    again=lambda: r.server.received("Char_Select") or s.click(*START))
        # The start-up notice over the view (CONFIG.INI does not turn it off); closed with its
        # button, it makes way for the mouse tutorial on the left (it held the frames' input).
        r.until_screen("the start-up notice", lambda im: near(im.getpixel(NOTICE_PLAIN), NOTICE_BACKGROUND)
                       and near(im.getpixel(NOTICE_CLOSE), CLOSE_BUTTON), "notice")
        s.click(*NOTICE_CLOSE)
        r.until_screen("the notice closed and the mouse tutorial",
                       lambda im: not near(im.getpixel(NOTICE_PLAIN), NOTICE_BACKGROUND)
                       and near(im.getpixel(TUTORIAL_PLAIN), TUTORIAL_BACKGROUND), "tutorial",
                       again=lambda: s.click(*NOTICE_CLOSE))
        r.until_screen("the own character at the centre of the world view", own_character_shown, "world")
        for frame in range(5):
            s.frames(1)
            image = s.grab()
            if not own_character_shown(image):
                s.save(image, "own-missing")
                raise Failure("the own character left the centre of the view in frame %d" % frame)

        if args.hold_until:
            # A benchmark watches the client in the world from outside until it makes the file.
            print("in the world: pid %d on display %s" % (r.client.pid, s.display), flush=True)
            wait_until("the end of the hold (%s)" % args.hold_until, lambda: os.path.exists(args.hold_until),
                       timeout=args.hold_timeout, poll=0.5)

        # Closed as a window manager closes it: the quick slots, the logout, the end.
        close_window(s.display, window)
        farewell = lambda: {"010b", "0107"} <= set(r.server.received_opcodes())
        try:
            r.until_log("the farewell", farewell)
        except Failure as e:
            raise Failure("%s (the server received %s)" % (e, " ".join(r.server.received_opcodes())))
        try:
            r.client.wait(STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the client did not end after its window was closed")
        print("run-through passed: login, server list, selection, world, farewell (%s)" %
              ", ".join(o for o in r.server.received_opcodes() if o in ("010b", "0107")))
        return 0
    finally:
        r.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--client", required=True)
    parser.add_argument("--mkdata", required=True)
    parser.add_argument("--keep")
    parser.add_argument("--script", help="another test server script (tests/peer/make_crowd.py writes one)")
    parser.add_argument("--hold-until", help="in the world, print the client's pid and wait until this file exists")
    parser.add_argument("--hold-timeout", type=float, default=600.0)
    args = parser.parse_args()
    missing = missing_tools()
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    # The screens of the last run stay in the working folder (the test's build folder under CTest),
    # so that a failure can be looked at afterwards.
    args.keep = args.keep or os.path.join(os.getcwd(), "run-through-screens")
    shutil.rmtree(args.keep, ignore_errors=True)
    os.makedirs(args.keep, exist_ok=True)
    work = tempfile.mkdtemp(prefix="x11-run-through-")
    try:
        return run(args, work)
    except Failure as e:
        print("FAILED: %s" % e)
        for name in ("testserver.log", "client.out", os.path.join("sample", "Log.txt")):
            path = os.path.join(work, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    print("--- %s (end)\n%s" % (name, "".join(f.readlines()[-40:])))
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
