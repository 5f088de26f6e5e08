#!/usr/bin/python3
"""A stand-in for a desktop's portal backend, for the picker test: it serves
org.freedesktop.impl.portal.Screenshot.PickColor and .Screenshot (and lists
Access, which the portal frontend asks for before it exports the Screenshot
portal), records each call as a line of JSON, and answers as the file named
by its second argument says: "pick R G B" (each 0..1), "shot PATH" (a
screenshot in that file), "cancel", "fail", or "hang" (no answer until the
request is closed, which it records as {"closed": handle}).

backend.py --frontend-version N RECORD: stands in for the portal frontend
itself, whose Screenshot portal says it is version N; it records each call."""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.impl.portal.desktop.tintoratest"
PATH = "/org/freedesktop/portal/desktop"


def record(path, entry):
    with open(path, "a") as out:
        out.write(json.dumps(entry) + "\n")


class Request(dbus.service.Object):
    """A pick left open: the frontend closes it when its caller does."""

    def __init__(self, bus, handle, record_path, reply):
        super().__init__(bus, handle)
        self.handle = str(handle)
        self.record_path = record_path
        self.reply = reply

    @dbus.service.method("org.freedesktop.impl.portal.Request", in_signature="",
                         out_signature="")
    def Close(self):
        record(self.record_path, {"closed": self.handle})
        self.reply(dbus.UInt32(2), dbus.Dictionary({}, signature="sv"))
        self.remove_from_connection()


class Frontend(dbus.service.Object):
    """The portal frontend as an old desktop has it: Screenshot of an older version."""

    def __init__(self, bus, version, record_path):
        super().__init__(bus, PATH)
        self.version = version
        self.record_path = record_path

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss",
                         out_signature="v")
    def Get(self, interface, name):
        record(self.record_path, {"get": f"{interface}.{name}"})
        return dbus.UInt32(self.version, variant_level=1)

    @dbus.service.method("org.freedesktop.portal.Screenshot", in_signature="sa{sv}",
                         out_signature="o")
    def PickColor(self, parent_window, options):
        record(self.record_path, {"parent_window": str(parent_window)})
        return dbus.ObjectPath(PATH + "/request/unused")


class Backend(dbus.service.Object):
    def __init__(self, bus, record, answer):
        super().__init__(bus, PATH)
        self.record = record
        self.answer = answer
        self.requests = []

    @dbus.service.method("org.freedesktop.impl.portal.Screenshot",
                         in_signature="ossa{sv}", out_signature="ua{sv}",
                         async_callbacks=("reply", "error"))
    def PickColor(self, handle, app_id, parent_window, options, reply, error):
        record(self.record, {"handle": str(handle), "app_id": str(app_id),
                             "parent_window": str(parent_window)})
        with open(self.answer) as given:
            words = given.read().split()
        if words[0] == "hang":
            self.requests.append(Request(self.connection, handle, self.record, reply))
            return
        if words[0] == "pick":
            colour = dbus.Struct([dbus.Double(float(w)) for w in words[1:4]], signature="ddd")
            reply(dbus.UInt32(0), dbus.Dictionary({"color": colour}, signature="sv"))
            return
        code = 1 if words[0] == "cancel" else 2
        reply(dbus.UInt32(code), dbus.Dictionary({}, signature="sv"))

    @dbus.service.method("org.freedesktop.impl.portal.Screenshot",
                         in_signature="ossa{sv}", out_signature="ua{sv}",
                         async_callbacks=("reply", "error"))
    def Screenshot(self, handle, app_id, parent_window, options, reply, error):
        record(self.record, {"screenshot": str(handle), "window": str(parent_window),
                             "interactive": bool(options.get("interactive", False))})
        with open(self.answer) as given:
            words = given.read().split()
        if words[0] == "hang":
            self.requests.append(Request(self.connection, handle, self.record, reply))
            return
        if words[0] == "shot":
            reply(dbus.UInt32(0), dbus.Dictionary({"uri": "file://" + words[1]}, signature="sv"))
            return
        code = 1 if words[0] == "cancel" else 2
        reply(dbus.UInt32(code), dbus.Dictionary({}, signature="sv"))

    @dbus.service.method("org.freedesktop.impl.portal.Access",
                         in_signature="osssssa{sv}", out_signature="ua{sv}")
    def AccessDialog(self, handle, app_id, parent_window, title, subtitle, body, options):
        return dbus.UInt32(2), dbus.Dictionary({}, signature="sv")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if sys.argv[1] == "--frontend-version":
        backend = Frontend(bus, int(sys.argv[2]), sys.argv[3])
        name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
    else:
        backend = Backend(bus, sys.argv[1], sys.argv[2])
        name = dbus.service.BusName(NAME, bus)  # held for as long as it runs
    print("ready", flush=True)
    GLib.MainLoop().run()
    del backend, name


if __name__ == "__main__":
    main()
