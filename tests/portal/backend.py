#!/usr/bin/python3
"""A stand-in for a desktop's portal backend, for the picker test: it serves
org.freedesktop.impl.portal.Screenshot.PickColor (and lists Access, which the
portal frontend asks for before it exports the Screenshot portal), records
each call as a line of JSON, and answers as the file named by its second
argument says: "pick R G B" (each 0..1), "cancel" or "fail"."""

import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.impl.portal.desktop.tintoratest"
PATH = "/org/freedesktop/portal/desktop"


class Backend(dbus.service.Object):
    def __init__(self, bus, record, answer):
        super().__init__(bus, PATH)
        self.record = record
        self.answer = answer

    @dbus.service.method("org.freedesktop.impl.portal.Screenshot",
                         in_signature="ossa{sv}", out_signature="ua{sv}")
    def PickColor(self, handle, app_id, parent_window, options):
        with open(self.record, "a") as out:
            out.write(json.dumps({"handle": str(handle), "app_id": str(app_id),
                                  "parent_window": str(parent_window)}) + "\n")
        with open(self.answer) as given:
            words = given.read().split()
        if words[0] == "pick":
            colour = dbus.Struct([dbus.Double(float(w)) for w in words[1:4]], signature="ddd")
            return dbus.UInt32(0), dbus.Dictionary({"color": colour}, signature="sv")
        code = 1 if words[0] == "cancel" else 2
        return dbus.UInt32(code), dbus.Dictionary({}, signature="sv")

    @dbus.service.method("org.freedesktop.impl.portal.Access",
                         in_signature="osssssa{sv}", out_signature="ua{sv}")
    def AccessDialog(self, handle, app_id, parent_window, title, subtitle, body, options):
        return dbus.UInt32(2), dbus.Dictionary({}, signature="sv")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    backend = Backend(bus, sys.argv[1], sys.argv[2])
    name = dbus.service.BusName(NAME, bus)  # held for as long as it runs
    print("ready", flush=True)
    GLib.MainLoop().run()
    del backend, name


if __name__ == "__main__":
    main()
