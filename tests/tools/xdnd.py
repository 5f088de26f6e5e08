#!/usr/bin/python3
"""xdnd.py WINDOW X Y URI...: drags the URIs onto the window and drops them at
(X, Y) of it, as a file manager does by the XDND protocol (version 5): enter,
position, the target's status, drop, the data on request, finished. Exits 0
when the target accepted and finished the drop, 1 when it refused it, 2 when
it did not answer within five seconds."""

import sys
import time

from Xlib import X, Xatom, display, protocol


def main(target_id, x, y, uris):
    d = display.Display()
    root = d.screen().root
    atom = d.intern_atom
    source = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, override_redirect=True)
    d.sync()
    target = d.create_resource_object("window", target_id)
    uri_list = atom("text/uri-list")
    data = "".join(uri + "\r\n" for uri in uris).encode()
    source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)
    where = root.translate_coords(target, x, y)

    def send(kind, values):
        target.send_event(protocol.event.ClientMessage(
            window=target, client_type=atom(kind), data=(32, [source.id] + values)))
        d.flush()

    def answer(kind):
        """The target's message of that kind, serving requests for the data meanwhile."""
        end = time.monotonic() + 5
        while time.monotonic() < end:
            while d.pending_events():
                event = d.next_event()
                if event.type == X.SelectionRequest:
                    event.requestor.change_property(event.property, event.target, 8, data)
                    event.requestor.send_event(protocol.event.SelectionNotify(
                        time=event.time, requestor=event.requestor, selection=event.selection,
                        target=event.target, property=event.property))
                    d.flush()
                elif event.type == X.ClientMessage and event.client_type == atom(kind):
                    return event
            time.sleep(0.01)
        sys.exit(2)

    send("XdndEnter", [5 << 24, uri_list, X.NONE, X.NONE])
    send("XdndPosition", [0, (where.x << 16) | where.y, X.CurrentTime, atom("XdndActionCopy")])
    status = answer("XdndStatus")
    if not status.data[1][1] & 1:
        send("XdndLeave", [0, 0, 0, 0])
        sys.exit(1)
    send("XdndDrop", [0, X.CurrentTime, 0, 0])
    finished = answer("XdndFinished")
    sys.exit(0 if finished.data[1][1] & 1 else 1)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:])
