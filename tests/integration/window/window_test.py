#!/usr/bin/env python3
"""qor-peer --window under a real X server, driven with real X input.

Usage: window_test.py CASE BIN_DIR SOURCE_DIR STATE_FILE

The Xvfb fixture writes "DISPLAY PID" (or "none") to STATE_FILE. Each CASE
starts qor-peer --window --jsonl on a sample page, drives it with xdotool
and checks the window's pixels (screenshot probes), the peer's trace (the
page's console, focus reports, the host calls the browser received, the
window's own reports) and the exit statuses. Exits 77 (skip) without Xvfb.
"""
import json
import os
import queue
import shutil
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
CONTENT_W, CONTENT_H = 800, 600
# Deadline for an expected event; reaching it is a failure, not a measure.
DEADLINE = 30

# Rows of the page (20 px blocks, one per element with an id).
ROW_QUESTION, ROW_ANSWER, ROW_WORD, ROW_DROPZONE, ROW_SUBMIT = 10, 30, 50, 70, 90

# Desktop virtual key codes of the keys typed.
VK_H, VK_I = 4, 34


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)
    print("ok: " + message)


class Peer:
    def __init__(self, bin_dir, page, env, extra=()):
        self.events = []
        self.lines = queue.Queue()
        self.env = env
        extra = list(extra)
        if "--timeout" not in extra:
            extra += ["--timeout", "60"]
        args = [os.path.join(bin_dir, "qor-peer"), "--window", "--jsonl",
                "--url", page] + extra
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env,
                                     text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.seen = 0

    def _read(self):
        for line in self.proc.stdout:
            line = line.strip()
            if line.startswith("{"):
                try:
                    self.lines.put(json.loads(line))
                except ValueError:
                    pass
        self.lines.put(None)

    def wait_for(self, predicate, what):
        """The first event from now on that satisfies |predicate|."""
        end = time.monotonic() + DEADLINE
        while True:
            while self.seen < len(self.events):
                event = self.events[self.seen]
                self.seen += 1
                if predicate(event):
                    return event
            left = end - time.monotonic()
            if left <= 0:
                fail("no " + what + " (events: " +
                     json.dumps(self.events[-8:]) + ")")
            try:
                event = self.lines.get(timeout=left)
            except queue.Empty:
                continue
            if event is None:
                fail("qor-peer ended before " + what)
            self.events.append(event)

    def finish(self):
        """Waits for the peer to end; returns its status and every event."""
        try:
            status = self.proc.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            fail("qor-peer did not end")
        self.reader.join(timeout=5)
        while True:
            try:
                event = self.lines.get_nowait()
            except queue.Empty:
                break
            if event is not None:
                self.events.append(event)
        return status, self.events

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def run(args, env):
    return subprocess.run(args, env=env, check=True, capture_output=True,
                          text=True, timeout=DEADLINE).stdout


def window_id(env):
    out = run(["xdotool", "search", "--sync", "--name", "QOR Secure Browser"],
              env)
    return out.split()[0]


def content_origin(env, wid):
    """Screen position of the content area's top-left pixel."""
    geometry = {}
    for line in run(["xwininfo", "-id", wid], env).splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y",
                    "Width", "Height"):
            if line.startswith(key + ":"):
                geometry[key] = int(line.split(":")[1])
    border = (geometry["Width"] - CONTENT_W) // 2
    x = geometry["Absolute upper-left X"] + border
    y = (geometry["Absolute upper-left Y"] + geometry["Height"] - border -
         CONTENT_H)
    return x, y


def screenshot(env, directory):
    path = os.path.join(directory, "screen.png")
    run(["import", "-window", "root", path], env)
    return path


def pixel(path, x, y, env):
    out = run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8",
               "txt:-"], env)
    for line in out.splitlines():
        if line.startswith("0,0:"):
            values = line.split("(")[1].split(")")[0].split(",")
            return tuple(int(float(v)) for v in values[:3])
    fail("no pixel at %d,%d" % (x, y))


def click(env, x, y):
    # Press and release apart: the first fast click after the pointer enters
    # a GNUstep window may lose its release.
    run(["xdotool", "mousemove", str(x), str(y)], env)
    run(["xdotool", "mousedown", "1"], env)
    time.sleep(0.1)
    run(["xdotool", "mouseup", "1"], env)


def host_calls(events, call):
    return [e["params"] for e in events
            if e.get("kind") == "host-call" and e.get("call") == call]


def console(events):
    return [e["message"] for e in events if e.get("kind") == "console"]


def is_window(state):
    return lambda e: e.get("kind") == "window" and e.get("state") == state


def close_window(env, tool, wid):
    run([tool, wid], env)


def check_clean_exit(status, events):
    exits = {e["type"]: e["status"] for e in events if e.get("kind") == "exit"}
    check(status == 0, "qor-peer exits 0 after the window closed (got %d)"
          % status)
    check(exits == {"renderer": 0, "gpu-process": 0, "utility": 0},
          "every sub-process exits 0: %s" % exits)
    check([e["status"] for e in events if e.get("kind") == "peer-exit"] == [0],
          "the peer reports its own exit status 0")


def start(ctx, extra=()):
    peer = Peer(ctx["bin"], ctx["page"], ctx["env"], extra)
    ctx["peers"].append(peer)
    peer.wait_for(is_window("painted"), "first paint")
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"] == "focus: (none)", "the page's first report")
    wid = window_id(ctx["env"])
    return peer, wid


def case_pixels(ctx):
    peer, wid = start(ctx)
    ox, oy = content_origin(ctx["env"], wid)
    shot = screenshot(ctx["env"], ctx["tmp"])
    # The runtime paints the page white: the whole content area shows the
    # buffer, not the view's background (0x303030) nor the root window.
    for x, y in ((5, 5), (CONTENT_W // 2, CONTENT_H // 2),
                 (CONTENT_W - 5, CONTENT_H - 5), (5, CONTENT_H - 5)):
        check(pixel(shot, ox + x, oy + y, ctx["env"]) == (255, 255, 255),
              "content pixel %d,%d shows the page buffer (white)" % (x, y))
    outside = pixel(shot, ox - 20, oy + 10, ctx["env"])
    check(outside != (255, 255, 255),
          "left of the window is not page (%s)" % (outside,))
    title = pixel(shot, ox + CONTENT_W // 3, oy - 8, ctx["env"])
    check(title != (255, 255, 255) and title != (48, 48, 48),
          "the title bar above the page is drawn (%s)" % (title,))
    close_window(ctx["env"], ctx["close"], wid)
    check_clean_exit(*peer.finish())



def start_with_answer_focused(ctx):
    """Starts the window and clicks into the answer field until the page
    reports its focus; returns the peer, the window and its content origin."""
    peer, wid = start(ctx)
    ox, oy = content_origin(ctx["env"], wid)
    click(ctx["env"], ox + 400, oy + ROW_ANSWER)
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"] == "focus: answer", "focus on the answer field")
    return peer, wid, ox, oy

def case_click_focus(ctx):
    peer, wid, ox, oy = start_with_answer_focused(ctx)
    click(ctx["env"], ox + 400, oy + ROW_SUBMIT)
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"] == "focus: submit", "focus on the submit button")
    close_window(ctx["env"], ctx["close"], wid)
    status, events = peer.finish()
    reports = [e for e in events if e.get("kind") == "received" and
               e.get("name") == "ClientRenderer.FocusedNodeChanged"]
    check(len(reports) >= 2, "the renderer sent focus reports (%d)"
          % len(reports))
    presses = [p for p in host_calls(events, "mouse_click")
               if not p["mouse_up"]]
    check([(p["x"], p["y"]) for p in presses] ==
          [(400, ROW_ANSWER), (400, ROW_SUBMIT)],
          "presses reach the host at the view's top-left coordinates: %s"
          % [(p["x"], p["y"]) for p in presses])
    check(all(p["button"] == 0 and p["click_count"] == 1 for p in presses),
          "left button, one click each")
    check_clean_exit(status, events)


def case_typing_and_wheel(ctx):
    peer, wid, ox, oy = start_with_answer_focused(ctx)
    run(["xdotool", "type", "--delay", "50", "hi"], ctx["env"])
    run(["xdotool", "click", "5"], ctx["env"])
    run(["xdotool", "click", "4"], ctx["env"])
    time.sleep(0.5)
    close_window(ctx["env"], ctx["close"], wid)
    status, events = peer.finish()
    keys = host_calls(events, "key")
    chars = [k["character"] for k in keys if k["character"]]
    check(ord("h") in chars and ord("i") in chars,
          "typed characters reach the browser host: %s" % chars)
    natives = {k["native_key_code"] for k in keys}
    check(VK_H in natives and VK_I in natives,
          "key codes are the desktop's (h=%d, i=%d), not X11's: %s"
          % (VK_H, VK_I, sorted(natives)))
    check(not ({43, 31} & natives), "no X11 key codes leak through")
    edits = [e["message"] for e in events if e.get("kind") == "console" and
             e["message"].startswith("answer: ")]
    check(edits[-1:] == ["answer: hi"],
          "the typed text reaches the page's field: %s" % edits)
    wheels = host_calls(events, "mouse_wheel")
    deltas = [(w["delta_x"], w["delta_y"]) for w in wheels]
    check(deltas == [(0, -40), (0, 40)],
          "wheel down then up scroll 40 px per notch: %s" % deltas)
    check(all((w["x"], w["y"]) == (400, ROW_ANSWER) for w in wheels),
          "wheel events carry the pointer's view position")
    check_clean_exit(status, events)


def case_overlay(ctx):
    peer, wid, ox, oy = start_with_answer_focused(ctx)
    # Another application takes the keyboard: the page must be covered.
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "other"],
                             env=ctx["env"], stderr=subprocess.DEVNULL)
    try:
        other_id = run(["xdotool", "search", "--sync", "--class",
                        "Xmessage"], ctx["env"]).split()[0]
        run(["xdotool", "windowfocus", "--sync", other_id], ctx["env"])
        peer.wait_for(is_window("overlay-shown"), "the overlay on focus loss")
        shot = screenshot(ctx["env"], ctx["tmp"])
        check(pixel(shot, ox + 400, oy + 300, ctx["env"]) == (255, 255, 255),
              "the overlay covers the page in opaque white")
        # Back to the exam window: the click that activates it takes the
        # overlay away but does not reach the page underneath.
        click(ctx["env"], ox + 400, oy + ROW_SUBMIT)
        peer.wait_for(is_window("overlay-hidden"), "the overlay going away")
        click(ctx["env"], ox + 400, oy + ROW_SUBMIT)
        peer.wait_for(lambda e: e.get("kind") == "console" and
                      e["message"] == "focus: submit",
                      "the next click reaching the page")
    finally:
        other.kill()
        other.wait()
    close_window(ctx["env"], ctx["close"], wid)
    status, events = peer.finish()
    focus = [f["set_focus"] for f in host_calls(events, "focus")]
    lost = len(focus) - 1 - focus[::-1].index(False) if False in focus else -1
    check(lost >= 0 and True in focus[lost:],
          "the browser lost focus with the window and got it back: %s"
          % focus)
    presses = [(p["x"], p["y"]) for p in host_calls(events, "mouse_click")
               if not p["mouse_up"]]
    check(presses == [(400, ROW_ANSWER), (400, ROW_SUBMIT)],
          "the click that uncovered the page did not reach it, the next "
          "did: %s" % presses)
    check_clean_exit(status, events)


def case_drag(ctx):
    peer, wid = start(ctx)
    ox, oy = content_origin(ctx["env"], wid)
    click(ctx["env"], ox + 300, oy + ROW_SUBMIT)
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"] == "focus: submit", "focus on the submit button")
    env = ctx["env"]
    run(["xdotool", "mousemove", str(ox + 300), str(oy + ROW_WORD)], env)
    run(["xdotool", "mousedown", "1"], env)
    for step in range(1, 6):
        run(["xdotool", "mousemove", str(ox + 300),
             str(oy + ROW_WORD + 4 * step)], env)
        time.sleep(0.05)
    run(["xdotool", "mouseup", "1"], env)
    # The drop reaches the page after the host has it: wait for the page's
    # own report before closing.
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"].startswith("drop: "), "drop in the page")
    close_window(env, ctx["close"], wid)
    status, events = peer.finish()
    clicks = [(c["x"], c["y"], c["mouse_up"])
              for c in host_calls(events, "mouse_click")]
    check((300, ROW_WORD, False) in clicks,
          "the press lands on the draggable word: %s" % clicks)
    # The page starts a drag of the draggable word, so the window's drag
    # session takes the release: it drops on the drop zone and the page's
    # drag is reported as ended.
    drops = [(d["x"], d["y"]) for d in host_calls(events, "drop")]
    check(any(abs(y - ROW_DROPZONE) <= 10 for _, y in drops),
          "the release drops on the drop zone: %s %s" % (drops, clicks))
    check(host_calls(events, "drag_source_ended"),
          "the end of the page's drag reaches the host")
    dropped = [e["message"] for e in events if e.get("kind") == "console" and
               e["message"].startswith("drop: ")]
    check(dropped == ["drop: forty-two"],
          "the page's drop handler gets the dragged word: %s" % dropped)
    moves = [(m["x"], m["y"]) for m in host_calls(events, "mouse_move")]
    check(any(ROW_WORD < y < ROW_DROPZONE for _, y in moves),
          "the drag's moves between them reach the host: %s" % moves[-6:])
    check_clean_exit(status, events)


def case_locked_down(ctx):
    peer, wid = start(ctx, ["--locked-down", "--timeout", "8"])
    shot = screenshot(ctx["env"], ctx["tmp"])
    for x, y in ((0, 0), (1279, 1023), (640, 512)):
        check(pixel(shot, x, y, ctx["env"]) == (255, 255, 255),
              "the locked-down page covers the screen at %d,%d" % (x, y))
    click(ctx["env"], 640, ROW_ANSWER)
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"] == "focus: answer",
                  "focus on the answer field at the screen's top")
    # A close request from outside does not end a locked-down window.
    close_window(ctx["env"], ctx["close"], wid)
    click(ctx["env"], 640, ROW_SUBMIT)
    peer.wait_for(lambda e: e.get("kind") == "console" and
                  e["message"] == "focus: submit",
                  "the page still taking clicks after the close request")
    check(not [e for e in peer.events if e.get("kind") == "window" and
               e.get("state") == "closed"],
          "the window did not close on request")
    status, events = peer.finish()
    check(status == 124, "only the time limit ended the run (%d)" % status)


CASES = {
    "pixels": case_pixels,
    "click_focus": case_click_focus,
    "typing_and_wheel": case_typing_and_wheel,
    "overlay": case_overlay,
    "drag": case_drag,
    "locked_down": case_locked_down,
}


def main(cases=None, usage=None):
    """Runs one case of |cases| (this file's own by default) on the
    fixture's Xvfb, as the command line names it."""
    cases = cases or CASES
    if len(sys.argv) != 5 or sys.argv[1] not in cases:
        print(usage or __doc__)
        return 2
    case, bin_dir, source_dir, state_file = sys.argv[1:]
    try:
        with open(state_file) as f:
            state = f.read().split()
    except OSError:
        state = ["none"]
    if not state or state[0] == "none":
        print("SKIP: Xvfb is not installed; window tests need an X server")
        return SKIP
    for tool in ("xdotool", "import", "convert", "xwininfo", "xmessage"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool)
            return SKIP
    env = dict(os.environ)
    env["DISPLAY"] = state[0]
    with tempfile.TemporaryDirectory() as tmp:
        ctx = {
            "bin": bin_dir,
            "env": env,
            "tmp": tmp,
            "page": os.path.join(source_dir,
                                 "tests/integration/window/pages/"
                                 "window_page.html"),
            "close": os.path.join(bin_dir, "x-close-window"),
            "peers": [],
        }
        try:
            cases[case](ctx)
        finally:
            for peer in ctx["peers"]:
                peer.kill()
    print("PASS: " + case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
