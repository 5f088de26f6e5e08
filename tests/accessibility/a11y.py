#!/usr/bin/python3
"""Tintora as a screen reader meets it: a real AT-SPI client (pyatspi) on the
accessibility bus, with X input from xdotool. Every call to the program has a
one-second deadline, so a hang fails instead of stalling."""

import os
import subprocess
import sys
import time
import zlib

import pyatspi
import Xlib.display
from Xlib import X
from gi.repository import Atspi, GLib

Atspi.set_timeout(1000, 10000)
passed = 0


def ok(what):
    global passed
    passed += 1
    print("ok:", what, flush=True)


def fail(what):
    print("FAIL:", what, flush=True)
    print(f"{passed} passed, 1 failed", flush=True)
    sys.exit(1)


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, probe, seconds=10, saw=None):
    """probe's answer once it is true; at the deadline a failure that says
    what saw() says was there instead."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except GLib.Error:
            found = None
        if found:
            return found
        pump(0.1)
    seen = ""
    if saw:
        try:
            seen = f"; {saw()}"
        except GLib.Error as error:
            seen = f"; {error}"
    fail(f"{what}: not within {seconds} s{seen}")


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=10)


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                          text=True, timeout=10).stdout


def set_clipboard(value):
    """xclip owns the selection from its background child, which may come to it
    after the parent has returned: the clipboard is read back until it holds
    the value."""
    subprocess.run(["xclip", "-selection", "clipboard"], input=value, text=True, check=True,
                   timeout=10)
    wait_for(f"the clipboard to hold {value!r}", lambda: clipboard() == value,
             saw=lambda: f"it holds {clipboard()!r}")


def shown_window(pattern):
    """The X window that shows with a name matching pattern, once xdotool
    finds it: it gives up when a window it walks past is destroyed meanwhile."""
    def found():
        search = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                                capture_output=True, text=True, timeout=10)
        return None if "X Error" in search.stderr else next(iter(search.stdout.split()), None)
    return wait_for(f"a window named {pattern!r}", found)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Tintora":
            return app
    return None


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def by_name(root, name):
    return next((a for a in descendants(root) if a.name == name), None)


def do_action(accessible, *names):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in names:
            return action.doAction(i)
    fail(f"{accessible.name}: no action among {names}")


app = wait_for("Tintora on the accessibility bus", application)
window = wait_for("the window", lambda: next((w for w in app if w.name == "Tintora v" + os.environ["TINTORA_VERSION"]), None))
ok("the window is on the bus")

# Every control that acts has a name.
for accessible in descendants(window):
    try:
        acting = accessible.queryAction().nActions > 0
    except NotImplementedError:
        acting = False
    if acting and not accessible.name:
        fail(f"an unnamed {accessible.getRoleName()} with actions")
ok("every acting control is named")

# Nothing outside the window is showing.
frame = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
for accessible in descendants(window):
    if not showing(accessible):
        continue
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if (box.x < frame.x or box.y < frame.y or box.x + box.width > frame.x + frame.width
            or box.y + box.height > frame.y + frame.height):
        fail(f"{accessible.name!r} is showing outside the window: {box} not in {frame}")
hidden = by_name(window, "Copied to the clipboard")
if hidden is None or showing(hidden) or hidden.getState().contains(pyatspi.STATE_VISIBLE):
    fail("the hidden field is exposed as showing")
ok("nothing outside the window is showing")

# The readouts read whole, by character, word and line, at every offset.
fore = by_name(window, "Foreground colour")
red = by_name(window, "Foreground red")
value = red.queryValue()
if (value.minimumValue, value.maximumValue, value.currentValue) != (0, 255, 0):
    fail(f"fore red's value: {value.minimumValue}..{value.maximumValue}, {value.currentValue}")
value.currentValue = 200
text = fore.queryText()
wait_for("the readout after setting fore red to 200",
         lambda: text.getText(0, -1) == "#C80000", saw=lambda: f"it reads {text.getText(0, -1)}")
ok("setting the spin field's value assigns it and refreshes the readout")

do_action(red, "increase", "step up")
wait_for("the readout after Increase", lambda: text.getText(0, -1) == "#C90000",
         saw=lambda: f"it reads {text.getText(0, -1)}")
ok("Increase steps the field")

readout = "#C90000"
if text.characterCount != 7:
    fail(f"the readout has {text.characterCount} characters")
expected_words = {0: "#"}
for offset in range(len(readout) + 1):
    for boundary, want in (
            (pyatspi.TEXT_BOUNDARY_CHAR, readout[offset:offset + 1]),
            (pyatspi.TEXT_BOUNDARY_WORD_START,
             "" if offset == 7 else expected_words.get(offset, "C90000")),
            (pyatspi.TEXT_BOUNDARY_LINE_START, readout)):
        started = time.monotonic()
        got = text.getTextAtOffset(offset, boundary)
        took = time.monotonic() - started
        got = got[0] if isinstance(got, tuple) else got.content
        if got != want:
            fail(f"text at {offset}, boundary {boundary}: {got!r}, not {want!r}")
        if took > 1:
            fail(f"text at {offset}, boundary {boundary} took {took:.2f} s")
ok("word, line and character at every offset of a readout answer at once")

# A copy is announced: the last focus lands on what names the copy.
focused = []
sources = []


def on_focus(event):
    if event.detail1 == 1:
        focused.append(event.source.name)
        sources.append(event.source)


def copy_seen():
    do_action(fore, "press")
    pump(0.5)
    return focused


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
# The program learns of a new listener from the registry a moment later, and
# sends no event before: the copy, which only copies again, is asked for until
# one comes.
wait_for("a focus event after the copy", copy_seen)
wait_for("the focus on what names the copy", lambda: focused[-1] == "Copied #C90000",
         saw=lambda: f"focus events after a copy: {focused}")
pump(0.5)
if focused[-1] != "Copied #C90000":
    fail(f"focus events after a copy: {focused}")
clip = clipboard()
if clip != "#C90000":
    fail(f"the clipboard after a copy: {clip!r}")
ok(f"a copy puts #C90000 on the clipboard and focus says {focused[-1]!r}")

# The swatch's action opens the colour dialog; Escape closes it.
do_action(by_name(window, "Background swatch"), "press")


def open_dialog():
    return next((w for w in app if w.getRole() == pyatspi.ROLE_DIALOG and showing(w)), None)


dialog = wait_for("the colour dialog", open_dialog)
ok(f"the swatch's action opens {dialog.name!r}")
key("Escape")
wait_for("the dialog to close", lambda: open_dialog() is None or None)
ok("Escape closes it")

# The type-in button's action answers at once, though it opens a modal prompt.
started = time.monotonic()
do_action(by_name(window, "Type the foreground colour"), "press")
if time.monotonic() - started > 1:
    fail("the type-in button's press waited for the prompt")
prompt = wait_for("the hex prompt", open_dialog)
if prompt.name != "Enter Hex Colour":
    fail(f"the type-in button opened {prompt.name!r}")
key("Escape")
wait_for("the prompt to close", lambda: open_dialog() is None or None)
ok("the type-in button's action opens the hex prompt without holding the caller")

# The menu keys open the command menu. A popup is not a child of the
# application: a screen reader meets it through the focus of its items.
items = ["Select the fore colour…", "Select the back colour…",
         "Pick the fore colour from the screen", "Pick the back colour from the screen",
         "Input the fore colour…", "Input the back colour…", "Copy the fore colour",
         "Copy the back colour"]
sources.clear()
key("shift+F10")
pump(0.5)
key("Down")


def menu_items():
    for source in reversed(sources):
        if source.getRole() == pyatspi.ROLE_MENU_ITEM:
            return [m.name.replace("&", "") for m in source.parent
                    if m.getRole() == pyatspi.ROLE_MENU_ITEM]
    return None


shown = wait_for("a focused item of the command menu", menu_items)
if not shown[0].startswith("Contrast ") or any(item not in shown for item in items):
    fail(f"the command menu holds {shown}")
ok("Shift+F10 opens the command menu with every command named")
key("Escape")

# Messages reach a screen reader as a notification that shows, with its text.
notices = []


def on_showing(event):
    try:
        if event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            notices.append(event.source.name)
    except GLib.Error:
        pass  # gone already: a grid's cells come and go as it is drawn again


def notice(what, said, act, starts=False, again=False):
    """act() shows a notification that says said; with again, act() is
    repeated each second until it does, as the first act after the listener
    came may go unsent."""
    notices.clear()
    act()
    acted = [time.monotonic()]

    def shown():
        if any(n.startswith(said) if starts else n == said for n in notices):
            return True
        if again and time.monotonic() - acted[0] > 1:
            act()
            acted[0] = time.monotonic()
        return False
    wait_for(f"the notification after {what}", shown,
             saw=lambda: f"notifications shown: {notices}")
    ok(f"{what}: a notification says {said!r}{'…' if starts else ''}")


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
set_clipboard("nope")
notice("a paste of no colour (Ctrl+Shift+B)", "That is not a colour.",
       lambda: key("ctrl+shift+b"), again=True)

# The window's commands run through AT-SPI as actions of the frame. Fore red
# is 201 now, on white.
notice("the action Fore colour to AA (4.5:1), met already",
       "Fore colour to 4.5:1: met already.",
       lambda: do_action(window, "fore colour to aa (4.5:1)"))
do_action(window, "fore colour to aaa (7:1)")
wait_for("the fore colour made readable to AAA", lambda: text.getText(0, -1) != "#C90000")
ok(f"the action Fore colour to AAA (7:1) makes it {text.getText(0, -1)}")

# A second pick while one runs is refused; the first ends with Escape.
do_action(window, "pick the fore colour from the screen")
wait_for("the loupe", lambda: subprocess.run(
    ["/usr/bin/python3", f"{sys.path[0]}/../picker/xhelper.py", "can-grab"],
    timeout=10).returncode == 1)
notice("the action Pick the back colour during a pick", "A colour pick is under way already.",
       lambda: do_action(window, "pick the back colour from the screen"))
key("Escape")
wait_for("the pick to end", lambda: subprocess.run(
    ["/usr/bin/python3", f"{sys.path[0]}/../picker/xhelper.py", "can-grab"],
    timeout=10).returncode == 0)

# What the saved pairs say when their file is amiss reaches a screen reader too.
store = os.path.join(os.environ["XDG_CONFIG_HOME"], "tintora")
pairs = os.path.join(store, "pairs.json")
os.makedirs(pairs)  # a folder where the file goes
set_clipboard("#102030")
notice("a paste with a folder where the saved pairs go",
       f"The saved pairs cannot be read: {pairs} is not a plain file.",
       lambda: do_action(window, "paste into the back colour"))
os.rmdir(pairs)
with open(pairs, "w") as bad:
    bad.write("not JSON")
focused.clear()
notice("Saved pairs opened on a file that is not JSON",
       "The saved pairs could not be read (it is not JSON); the file was kept as "
       "pairs.json.unreadable-", lambda: key("shift+F10", "d"), starts=True)
# With the file set aside the menu is empty: its greyed line takes the focus.
wait_for("the empty menu's line to be focused", lambda: "No pair saved yet" in focused,
         saw=lambda: f"focused: {focused[-6:]}")
ok("Saved pairs, empty, focuses its line 'No pair saved yet'")
key("Escape", "Escape")
set_clipboard("#FFFFFF")
do_action(window, "paste into the back colour")

# Text measured on the screen: the sample's own, dragged over. The chooser
# says where the choice stands; what was measured is said as a notification.
sample = by_name(window, "Sample").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
ink = text.getText(0, -1)
do_action(window, "measure text on the screen…")
chooser = wait_for("the region's chooser",
                   lambda: next((w for w in application()
                                 if w.name == "Choose the text to measure" and showing(w)), None))
subprocess.run(["xdotool", "mousemove", "--sync", str(sample.x + 2), str(sample.y + 2),
                "mousedown", "1", "mousemove", "--sync", str(sample.x + 60), str(sample.y + 20)],
               check=True, timeout=10)
wait_for("the chooser's description of the region",
         lambda: chooser.description == f"59 by 19 pixels from {sample.x + 2}, {sample.y + 2}",
         saw=lambda: f"it says {chooser.description!r}")
ok(f"the chooser describes the region dragged: {chooser.description!r}")
notice("Measure text on the screen over the sample", f"Text {ink} on #FFFFFF (",
       lambda: subprocess.run(["xdotool", "mousemove", "--sync", str(sample.x + sample.width - 3),
                               str(sample.y + sample.height - 3), "mouseup", "1"],
                              check=True, timeout=10), starts=True)
swatch = by_name(window, "Background swatch")
if swatch is None:
    fail("no swatch of the back colour")
box = swatch.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
do_action(window, "measure text on the screen…")
wait_for("the region's chooser",
         lambda: any(w.name == "Choose the text to measure" and showing(w) for w in application()))
notice("Measure text on the screen over a plain swatch",
       "There is no text in that region: the colours stay as they were.",
       lambda: subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + 2), str(box.y + 2),
                               "mousedown", "1", "mousemove", "--sync",
                               str(box.x + box.width - 3), str(box.y + box.height - 3),
                               "mouseup", "1"], check=True, timeout=10))
# The screen as others see it: a window on the bus by its title, whose readout
# follows the arrow keys.
do_action(window, "choose the part to see…")
wait_for("the region's chooser", lambda: any(
    w.name == "Choose the part of the screen to see" and showing(w) for w in application()))
subprocess.run(["xdotool", "mousemove", "--sync", str(sample.x + 2), str(sample.y + 2),
                "mousedown", "1", "mousemove", "--sync", str(sample.x + 100),
                str(sample.y + 30), "mouseup", "1"], check=True, timeout=10)
view = wait_for("the view of the screen", lambda: next(
    (w for w in application() if w.name == "Seen as protanopia, 100 %" and showing(w)), None))
view_id = shown_window("^Seen as protanopia, 100 %$")
subprocess.run(["xdotool", "windowfocus", "--sync", view_id, "key", "Right", "Right"], check=True,
               timeout=10)
readout = wait_for("the view's readout", lambda: next(
    (a.name for a in descendants(view) if a.getRole() == pyatspi.ROLE_LABEL
     and a.name.startswith("#") and a.name.endswith(" to #FFFFFF")), None))
ok(f"the view of the screen reads out the colour under its point: {readout!r}")
subprocess.run(["xdotool", "windowfocus", "--sync", view_id, "key", "Escape"], check=True,
               timeout=10)
wait_for("the view to close", lambda: not any(
    w.name == "Seen as protanopia, 100 %" and showing(w) for w in application()))

# The window of the region measured goes: it would cover what comes next.
measured = shown_window("^Measured text$")
subprocess.run(["/usr/bin/python3", f"{sys.path[0]}/../picker/xhelper.py", "close", measured],
               check=True, timeout=10)

# A copy command copies at once, though another window is active.
other = subprocess.Popen(["/usr/bin/python3", "-c", """
import time
from Xlib import X, display
d = display.Display()
s = d.screen()
w = s.root.create_window(0, 0, 50, 50, 0, s.root_depth, override_redirect=True)
w.map()
d.sync()
w.set_input_focus(X.RevertToParent, X.CurrentTime)
d.sync()
print("focused", flush=True)
time.sleep(30)
"""], stdout=subprocess.PIPE, text=True)
try:
    if other.stdout.readline().strip() != "focused":
        fail("the other window did not take focus")
    wait_for("the window to be inactive",
             lambda: not window.getState().contains(pyatspi.STATE_ACTIVE))
    set_clipboard("old")
    do_action(window, "copy the back colour")
    wait_for("the copy", lambda: clipboard() == "#FFFFFF", saw=lambda: f"it holds {clipboard()!r}")
    ok("Copy the back colour, run while another window is active, copies #FFFFFF at once")
finally:
    other.kill()

# A cell of the palette grid reads as a sentence: the pair, its ratio, its level.
# The palette is a copy, to be edited below.
fixture = os.path.join(os.environ["HOME"], "palette.css")
with open(os.path.join(sys.path[0], "..", "cli", "palette.css")) as original:
    palette = original.read()
with open(fixture, "w") as copy:
    copy.write(palette)
do_action(window, "open palette…")
wait_for("the file dialog", lambda: open_dialog())
subprocess.run(["xdotool", "type", "--delay", "20", fixture], check=True, timeout=30)
key("Return")
grid = wait_for("the grid", lambda: next(
    (w for w in app if w.name == "Contrast grid: palette.css" and showing(w)), None))
table = wait_for("the grid's table",
                 lambda: next((a for a in descendants(grid) if a.getRole() == pyatspi.ROLE_TABLE),
                              None))
cell = table.queryTable().getAccessibleAt(0, 1)
if cell.name != "--ink on --paper, 17.40 to 1, AAA":
    fail(f"a grid cell reads {cell.name!r}")
ok(f"a grid cell reads {cell.name!r}")
# What hovering it shows, its tooltip, is its description: both colours by
# name and value, the ratio, every level passed.
tip = ("Text --ink (#1A1A1A)\non background --paper (#FFFFFF)\ncontrast 17.40:1\n"
       "passes AA, AAA, AA-large and non-text")
if cell.description != tip:
    fail(f"a grid cell's description reads {cell.description!r}")
ok("a grid cell's description, its tooltip, names both colours, the ratio and the levels")
failing_tip = table.queryTable().getAccessibleAt(3, 1).description
if not failing_tip.endswith("\ncontrast 4.47:1\npasses AA-large and non-text\nfails AA and AAA"):
    fail(f"a failing cell's description reads {failing_tip!r}")
ok("a failing cell's description names what it passes and what it fails")
# The headers of the cell looked at (here the focused one) say so.
row_said = table.queryTable().getRowHeader(0).description
column_said = table.queryTable().getColumnHeader(1).description
if (row_said, column_said) != ("#1A1A1A, the row of the cell looked at",
                               "#FFFFFF, the column of the cell looked at"):
    fail(f"the headers of the cell looked at read {row_said!r}, {column_said!r}")
ok("the row's and column's headers of the cell looked at say so")

# On the screen each cell is its pair: the back, the sample in the fore colour,
# the verdict black on white (or white on black), a failing cell's corner; the
# focused cell keeps its back inside a black and white ring.
screen = Xlib.display.Display()


def grab(box):
    image = screen.screen().root.get_image(box.x, box.y, box.width, box.height, X.ZPixmap,
                                           0xFFFFFFFF)
    data = image.data
    return lambda x, y: int.from_bytes(data[(y * box.width + x) * 4:(y * box.width + x) * 4 + 3],
                                       "little")


def colours(pixel, box, inset):
    return {pixel(x, y) for y in range(inset, box.height - inset)
            for x in range(inset, box.width - inset)}


def focused_cell_amiss():
    """What the screen shows amiss in the focused cell, or None."""
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pixel = grab(box)
    inside = colours(pixel, box, 4)
    for colour, what in ((0xFFFFFF, "the back"), (0x1A1A1A, "the sample"),
                         (0x000000, "the badge's chip")):
        if colour not in inside:
            return f"{what} #{colour:06X} is not in the cell: {sorted(inside)[:12]}"
    if (pixel(box.width // 2, 1), pixel(box.width // 2, 2)) != (0x000000, 0xFFFFFF):
        return f"no focus ring: {pixel(box.width // 2, 1):06X}, {pixel(box.width // 2, 2):06X}"
    return None


wait_for("the focus on the first pair",
         lambda: cell.getState().contains(pyatspi.STATE_FOCUSED))
# Drawn some time after it takes the focus.
wait_for("the focused cell drawn", lambda: focused_cell_amiss() is None, saw=focused_cell_amiss)
ok("on the screen the focused cell is white with #1A1A1A, its badge black, in a black and "
   "white ring")
failing = table.queryTable().getAccessibleAt(3, 1)  # --grey on --paper, 4.47
box = failing.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
pixel = grab(box)
if pixel(1, 1) != 0x000000 or 0x777777 not in colours(pixel, box, 4):
    fail(f"the failing cell: corner #{pixel(1, 1):06X}, {sorted(colours(pixel, box, 4))[:12]}")
ok("a failing cell has its corner, and its sample in #777777")

# Saved again by an editor, the grid shows the new colours within a second.
with open(fixture, "w") as copy:
    copy.write(palette.replace("--ink: #1a1a1a", "--ink: #777777"))
wait_for("the edited pair in the grid",
         lambda: table.queryTable().getAccessibleAt(0, 1).name ==
         "--ink on --paper, 4.47 to 1, AA large only, fails AA", seconds=1,
         saw=lambda: f"the cell reads {table.queryTable().getAccessibleAt(0, 1).name!r}")
ok("an edit of the file shows in the grid within a second")

# A page that is not opaque is refused, and the reason reaches a screen reader.
key("alt+g")
subprocess.run(["xdotool", "type", "--delay", "20", "rgb(0 0 0 / 50%)"], check=True, timeout=30)
notice("a translucent page typed", "The page stays as it was: ", lambda: key("Return"),
       starts=True)


def read_png(path):
    """An 8-bit RGB or RGBA PNG's pixels, as Qt writes them: pixel(x, y) -> 0xRRGGBB."""
    with open(path, "rb") as f:
        raw = f.read()
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(raw):
        length = int.from_bytes(raw[at:at + 4], "big")
        kind, body = raw[at + 4:at + 8], raw[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            if body[8] != 8 or body[9] not in (2, 6) or body[12] != 0:
                fail(f"the PNG is not 8-bit RGB: {body!r}")
            channels = 3 if body[9] == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    data, stride, rows, previous = zlib.decompress(idat), width * channels, [], None
    for y in range(height):
        kind, row = data[y * (stride + 1)], bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        up = previous or bytearray(stride)
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            corner = up[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up[i]) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up[i]) // 2) & 255
            elif kind == 4:
                p = left + up[i] - corner
                pa, pb, pc = abs(p - left), abs(p - up[i]), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up[i] if pb <= pc else corner)) & 255
        rows.append(row)
        previous = row
    return width, height, lambda x, y: int.from_bytes(rows[y][x * channels:x * channels + 3], "big")


# The PNG picture, exported by the keyboard, holds the cells as the screen shows them.
picture = os.path.join(os.environ["HOME"], "grid.png")
export = wait_for("the Export button", lambda: by_name(grid, "Export…"))
export.queryComponent().grabFocus()
key("space")
for _ in range(8):
    before = len(focused)
    key("Down")
    # Each step's focus event, and any that comes late behind it.
    wait_for("the focus to move in the Export menu", lambda: len(focused) > before,
             saw=lambda: f"focused: {focused[-6:]}")
    pump(0.2)
    if focused and focused[-1] == "PNG picture":
        break
else:
    fail(f"no PNG picture in the Export menu: {focused[-6:]}")
key("Return")
wait_for("the export's file dialog", open_dialog)
subprocess.run(["xdotool", "type", "--delay", "20", picture], check=True, timeout=30)
key("Return")
wait_for("the picture", lambda: os.path.exists(picture) and os.path.getsize(picture) > 0)
pump(0.5)  # written whole: the file is renamed into place
width, height, drawn = read_png(picture)
first = table.queryTable().getAccessibleAt(0, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
row_header = table.queryTable().getRowHeader(0)
column_header = table.queryTable().getColumnHeader(0)
if row_header is None or column_header is None:
    fail(f"the grid's headers: {row_header}, {column_header}")
origin = (row_header.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width,
          column_header.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height)
for row, column in ((3, 1), (1, 2), (4, 0)):
    box = table.queryTable().getAccessibleAt(row, column).queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS)
    shown = grab(box)
    for y in range(box.height):
        for x in range(box.width):
            at = (origin[0] + box.x - first.x + x, origin[1] + box.y - first.y + y)
            if drawn(*at) != shown(x, y):
                fail(f"cell {row},{column} at {x},{y}: #{drawn(*at):06X} in the picture, "
                     f"#{shown(x, y):06X} on the screen")
ok(f"the exported PNG ({width} by {height}) holds three cells pixel for pixel as on the screen")

print(f"{passed} passed, 0 failed", flush=True)
