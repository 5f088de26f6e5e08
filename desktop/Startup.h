#pragma once

// What the program does about its desktop before and around the application
// object: the Qt platform it asks for, no descriptors over the X11 connection,
// a missing display said in one line, and the main window's end when the X
// server destroys it.

#include <QByteArray>

// Without a display Qt prints a page on platform plugins and aborts. From
// this call until DisplayIsOpen, that becomes one line on standard error and
// exit status 1.
void ExitPlainlyWithoutDisplay();
// The application object exists: Qt's own messages again.
void DisplayIsOpen();

// Qt's Wayland backend cannot keep a window above the others on common
// compositors. Where nobody chose a Qt platform, the window goes through X11
// when it can and through Wayland when X11 is not there (a stale DISPLAY, say).
// Called before the application object exists.
void PreferX11ForStayOnTop();
QByteArray PlatformToChoose(const QByteArray &chosenPlatform);

// libxcb 1.15 takes a file descriptor that reaches it ahead of its reply for
// one the X server sent unasked, and closes the connection ("X11 connection
// broke (error 7)"). A busy X server sends it so whenever its output waits
// behind a full socket, and Qt asks for each window's shared memory as such a
// descriptor. Without MIT-SHM the window's pixels go over the connection
// itself, and no descriptor ever comes. Called before the application object
// exists.
void PassNoDescriptorsOverX11();

// A main window destroyed from outside (xdotool windowclose, a killed frame)
// is gone for good, but Qt would keep running without it: the program ends
// instead. Called once the application object exists.
void EndWhenMainWindowIsDestroyed();
