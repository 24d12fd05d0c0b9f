#!/usr/bin/env python3
"""How qor-peer --window draws the page: with OpenGL where the display has
GLX, as a bitmap where it has none; both show the page's pixels.

Usage: page_drawing_test.py CASE BIN_DIR SOURCE_DIR STATE_FILE

CASE "opengl" runs on the fixture's Xvfb (which offers GLX through Mesa's
software renderer); CASE "bitmap" starts a second Xvfb without the GLX
extension for itself. Exits 77 (skip) without Xvfb.
"""
import os
import subprocess
import sys
import tempfile

# The shared window-test helpers, imported without leaving bytecode behind.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_test as w  # noqa: E402


def shows_page_drawn(ctx, how):
    peer, wid = w.start(ctx)
    drawing = [e["state"] for e in peer.events
               if e.get("kind") == "window" and
               e.get("state", "").startswith("drawing-")]
    w.check(drawing == ["drawing-" + how],
            "the page is drawn with %s: %s" % (how, drawing))
    ox, oy = w.content_origin(ctx["env"], wid)
    # Typing repaints only the answer field's rectangle; the rest of the
    # frame must stay on screen.
    w.click(ctx["env"], ox + 400, oy + w.ROW_ANSWER)
    w.run(["xdotool", "type", "--delay", "50", "ok"], ctx["env"])
    shot = w.screenshot(ctx["env"], ctx["tmp"])
    for x, y in ((5, 5), (w.CONTENT_W // 2, w.CONTENT_H // 2),
                 (w.CONTENT_W - 5, w.CONTENT_H - 5)):
        w.check(w.pixel(shot, ox + x, oy + y, ctx["env"]) == (255, 255, 255),
                "content pixel %d,%d shows the page (white)" % (x, y))
    w.close_window(ctx["env"], ctx["close"], wid)
    w.check_clean_exit(*peer.finish())


def case_opengl(ctx):
    shows_page_drawn(ctx, "opengl")


def case_bitmap(ctx):
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           "xvfb_fixture.sh")
    state = os.path.join(ctx["tmp"], "noglx.state")
    subprocess.run([fixture, "start", state, "-extension", "GLX"],
                   check=True, capture_output=True, timeout=w.DEADLINE)
    try:
        with open(state) as f:
            display = f.read().split()[0]
        ctx["env"] = dict(ctx["env"], DISPLAY=display)
        shows_page_drawn(ctx, "bitmap")
    finally:
        for peer in ctx["peers"]:
            peer.kill()
        subprocess.run([fixture, "stop", state], capture_output=True,
                       timeout=w.DEADLINE)


CASES = {"opengl": case_opengl, "bitmap": case_bitmap}


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in CASES:
        print(__doc__)
        return 2
    case, bin_dir, source_dir, state_file = sys.argv[1:]
    try:
        with open(state_file) as f:
            state = f.read().split()
    except OSError:
        state = ["none"]
    if not state or state[0] == "none":
        print("SKIP: Xvfb is not installed; window tests need an X server")
        return w.SKIP
    env = dict(os.environ)
    env["DISPLAY"] = state[0]
    with tempfile.TemporaryDirectory() as tmp:
        ctx = {
            "bin": bin_dir,
            "env": env,
            "tmp": tmp,
            "page": os.path.join(source_dir, "tests/integration/window/pages/"
                                 "window_page.html"),
            "close": os.path.join(bin_dir, "x-close-window"),
            "peers": [],
        }
        try:
            CASES[case](ctx)
        finally:
            for peer in ctx["peers"]:
                peer.kill()
    print("PASS: " + case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
