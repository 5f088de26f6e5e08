#!/usr/bin/python3
"""X helpers for the picker test.

xhelper.py paint: covers the screen with known colours and waits to be killed:
  the ground #123456; a 1-pixel column of #FF0000 at x = 101; one pixel of
  #00FF00 at (50, 50); the right edge column #0000FF; the top-left pixel #FF00FF.
xhelper.py can-grab: exits 0 when this client can grab the pointer (nobody
  else holds it), 1 when it cannot.
xhelper.py close WINDOW: asks the window to close (WM_DELETE_WINDOW), as a
  window manager's close button does.
xhelper.py resize WINDOW WIDTH HEIGHT: asks for that size, as a user's drag
  of the frame does, and exits 0 once the window has had it, 1 when it has
  not within 10 s (a window manager may refuse it).
"""

import sys
import time

from Xlib import X, display, protocol


def paint():
    d = display.Display()
    screen = d.screen()
    width, height = screen.width_in_pixels, screen.height_in_pixels
    window = screen.root.create_window(0, 0, width, height, 0, screen.root_depth,
                                       override_redirect=True, background_pixel=0x123456)
    gc = window.create_gc()

    def fill(colour, x, y, w, h):
        gc.change(foreground=colour)
        window.fill_rectangle(gc, x, y, w, h)

    window.map()
    d.sync()
    said = False
    while True:
        # Drawn again and again: an exposure needs no handling.
        fill(0x123456, 0, 0, width, height)
        fill(0xFF0000, 101, 0, 1, height)
        fill(0x00FF00, 50, 50, 1, 1)
        fill(0x0000FF, width - 1, 0, 1, height)
        fill(0xFF00FF, 0, 0, 1, 1)
        d.sync()
        if not said:
            print("painted", flush=True)
            said = True
        time.sleep(0.2)


def can_grab():
    d = display.Display()
    status = d.screen().root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync,
                                          X.GrabModeAsync, X.NONE, X.NONE, X.CurrentTime)
    d.ungrab_pointer(X.CurrentTime)
    d.sync()
    return 0 if status == X.GrabSuccess else 1


def close(window_id):
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                         data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    d.sync()


def resize(window_id, width, height):
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    # Told of every size it takes, even one it keeps for a moment only.
    window.change_attributes(event_mask=X.StructureNotifyMask)
    window.configure(width=width, height=height)
    d.sync()
    end = time.monotonic() + 10
    while time.monotonic() < end:
        while d.pending_events():
            event = d.next_event()
            if (event.type == X.ConfigureNotify and event.window.id == window_id
                    and (event.width, event.height) == (width, height)):
                return 0
        time.sleep(0.01)
    return 1


if __name__ == "__main__":
    if sys.argv[1:] == ["paint"]:
        paint()
    elif sys.argv[1:] == ["can-grab"]:
        sys.exit(can_grab())
    elif len(sys.argv) == 3 and sys.argv[1] == "close":
        close(int(sys.argv[2], 0))
    elif len(sys.argv) == 5 and sys.argv[1] == "resize":
        sys.exit(resize(int(sys.argv[2], 0), int(sys.argv[3]), int(sys.argv[4])))
    else:
        sys.exit(__doc__)
