#!/usr/bin/python3
"""fds_ahead.py: an X server as a busy one behaves, for one client.

Listens as a display of its own and passes everything between its client and the X server of $DISPLAY, unchanged but
for one thing: a file descriptor the server passes (a shared-memory segment,
say) comes to the client ahead of the reply it belongs to, with bytes that
do not hold that reply. A busy server does this whenever its output to the
client waits behind a full socket: the descriptor goes with the first bytes
it can write. Here those bytes are a KeymapNotify event, which carries no
sequence number and means nothing to a client that asked for none.

Prints "display :N" once a client may connect there (the client needs the
server's cookie for :N), and "passed N" on each descriptor passed. Ends when
its client or the server goes.
"""

import array
import fcntl
import os
import selectors
import signal
import socket
import struct
import sys
import termios
import time

KEYMAP_NOTIFY = bytes([11]) + bytes(31)


def server_address():
    display = os.environ["DISPLAY"]
    number = display.split(":")[-1].split(".")[0]
    return "\0/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number


def connect_server():
    for address in server_address():
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            server.connect(address)
            return server
        except OSError:
            server.close()
    sys.exit("fds_ahead.py: cannot reach the X server of " + os.environ["DISPLAY"])


class Packets:
    """The server's bytes cut at whole packets: the setup reply, then each
    error, reply or event (32 bytes, a reply and a GenericEvent longer)."""

    def __init__(self):
        self.pending = b""
        self.setup_done = False
        self.order = "<"

    def whole(self, data):
        self.pending += data
        out = b""
        while True:
            if not self.setup_done:
                if len(self.pending) < 8:
                    break
                (length,) = struct.unpack(self.order + "H", self.pending[6:8])
                size = 8 + 4 * length
            else:
                if len(self.pending) < 32:
                    break
                size = 32
                if self.pending[0] in (1, 35):
                    (length,) = struct.unpack(self.order + "I", self.pending[4:8])
                    size += 4 * length
            if len(self.pending) < size:
                break
            out += self.pending[:size]
            self.pending = self.pending[size:]
            self.setup_done = True
        return out


def unread(sock):
    """Bytes sent to the client that it has not read yet."""
    buf = array.array("i", [0])
    fcntl.ioctl(sock.fileno(), termios.TIOCOUTQ, buf)
    return buf[0]


def listen():
    """A display number no server holds: its lock file taken as servers take
    theirs, and its socket in the abstract namespace, where clients look
    first and no folder needs to be writable."""
    for number in range(4000 + os.getpid() % 1000, 6000):
        lock = "/tmp/.X%d-lock" % number
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except OSError:
            continue
        os.write(fd, b"%10d\n" % os.getpid())
        os.close(fd)
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind("\0/tmp/.X11-unix/X%d" % number)
        except OSError:
            listener.close()
            os.unlink(lock)
            continue
        listener.listen(1)
        return number, lock, listener
    sys.exit("fds_ahead.py: no free display number")


def main():
    # Ended by the test as any helper is: its lock file goes all the same.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    number, lock, listener = listen()
    try:
        print("display :%d" % number, flush=True)
        client, _ = listener.accept()
        listener.close()
        relay(client)
    finally:
        os.unlink(lock)


def relay(client):
    server = connect_server()
    packets = Packets()
    first = client.recv(1, socket.MSG_PEEK)
    if first == b"B":
        packets.order = ">"
    selector = selectors.DefaultSelector()
    selector.register(client, selectors.EVENT_READ)
    selector.register(server, selectors.EVENT_READ)
    passed = 0
    while True:
        for key, _ in selector.select():
            if key.fileobj is client:
                data = client.recv(65536)
                if not data:
                    return
                server.sendall(data)
                continue
            data, ancillary, _, _ = server.recvmsg(65536, socket.CMSG_LEN(16 * 4))
            if not data:
                return
            fds = []
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds.extend(array.array("i", payload[: len(payload) - len(payload) % 4]))
            whole = packets.whole(data)
            if fds:
                # Ahead of its reply, in a read of its own: the client has
                # read all before, and a read ends with bytes that carry one.
                deadline = time.monotonic() + 5
                while unread(client) and time.monotonic() < deadline:
                    time.sleep(0.001)
                client.sendmsg(
                    [KEYMAP_NOTIFY],
                    [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))],
                )
                for fd in fds:
                    os.close(fd)
                passed += len(fds)
                print("passed", passed, flush=True)
            if whole:
                client.sendall(whole)


if __name__ == "__main__":
    main()
