#!/usr/bin/env python3
"""How qor-peer --window draws the page: through X shared memory where the
display's GL renders in software, with OpenGL where shared memory is not
offered, as a bitmap where the display has no GLX; all show the page's
pixels.

Usage: page_drawing_test.py CASE BIN_DIR SOURCE_DIR STATE_FILE

CASE "shared_memory" runs on the fixture's Xvfb (which offers GLX through
Mesa's software renderer, and MIT-SHM); CASE "opengl" starts a second Xvfb
without the MIT-SHM extension for itself, CASE "bitmap" one without GLX.
Exits 77 (skip) without Xvfb.
"""
import os
import subprocess
import sys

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


def case_shared_memory(ctx):
    shows_page_drawn(ctx, "shared-memory")


def on_display_without(ctx, extension, how):
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                           "xvfb_fixture.sh")
    state = os.path.join(ctx["tmp"], "without.state")
    subprocess.run([fixture, "start", state, "-extension", extension],
                   check=True, capture_output=True, timeout=w.DEADLINE)
    try:
        with open(state) as f:
            display = f.read().split()[0]
        ctx["env"] = dict(ctx["env"], DISPLAY=display)
        shows_page_drawn(ctx, how)
    finally:
        for peer in ctx["peers"]:
            peer.kill()
        subprocess.run([fixture, "stop", state], capture_output=True,
                       timeout=w.DEADLINE)


def case_opengl(ctx):
    on_display_without(ctx, "MIT-SHM", "opengl")


def case_bitmap(ctx):
    on_display_without(ctx, "GLX", "bitmap")


CASES = {"shared_memory": case_shared_memory, "opengl": case_opengl,
         "bitmap": case_bitmap}


if __name__ == "__main__":
    sys.exit(w.main(CASES, __doc__))
