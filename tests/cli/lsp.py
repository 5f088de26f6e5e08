#!/usr/bin/python3
"""tintora-cli lsp driven as an editor drives it: pipes, Content-Length
framing, and a deadline on every wait. Expected colours and ratios come from
the fixtures' references (a browser's pairs in browser.json, colorjs.io's
colours in css-colour-4.json) or from WCAG's formula written out here.

    lsp.py TINTORA-CLI [TEST...]
"""

import json
import math
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import time

CLI = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)
DISCOVERY = os.path.join(TESTS, "palette", "discovery")
WAIT = 20.0  # seconds, for any one answer


class Fault(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Fault(what)


def uri_of(path):
    return "file://" + path.replace("%", "%25").replace(" ", "%20")


def units(text):
    """The UTF-16 code units of text, as the protocol counts a position."""
    return len(text.encode("utf-16-le")) // 2


def position_of(text, offset):
    """The protocol's position of a character offset in text."""
    line = text.count("\n", 0, offset)
    start = text.rfind("\n", 0, offset) + 1
    return {"line": line, "character": units(text[start:offset])}


def luminance(hex_colour):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def wcag(fore, back):
    a, b = sorted((luminance(fore), luminance(back)), reverse=True)
    return (a + 0.05) / (b + 0.05)


def ratio_text(ratio):
    """Two decimals, cut, never rounded up: 4.47:1."""
    return "%.2f:1" % (math.floor(ratio * 100 + 1e-9) / 100)


class Server:
    def __init__(self, args=("lsp",), cwd=None):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([CLI, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=self.errors, cwd=cwd)
        self.buffer = b""
        self.stash = []
        self.next_id = 1

    def send_raw(self, data):
        # Written as the server takes it, its answers read meanwhile, so
        # that neither side waits on the other's full pipe.
        deadline = time.monotonic() + WAIT * 3
        view = memoryview(data)
        out, into = self.process.stdout.fileno(), self.process.stdin.fileno()
        while view:
            left = deadline - time.monotonic()
            check(left > 0, "the server took no input for %.0f s" % (WAIT * 3))
            readable, writable, _ = select.select([out], [into], [], left)
            if readable:
                chunk = os.read(out, 1 << 20)
                check(chunk, "the server closed its output; stderr: %s" % self.stderr()[-500:])
                self.buffer += chunk
            if writable:
                view = view[os.write(into, view[:1 << 16]):]

    def send(self, message):
        body = json.dumps(message).encode()
        self.send_raw(b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def request(self, method, params=None, wait=True):
        ident = self.next_id
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": ident, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.response(ident) if wait else ident

    def _fill(self, deadline):
        left = deadline - time.monotonic()
        check(left > 0, "no answer within %.0f s; stderr: %s" % (WAIT, self.stderr()[-500:]))
        ready, _, _ = select.select([self.process.stdout], [], [], left)
        if not ready:
            return
        chunk = os.read(self.process.stdout.fileno(), 1 << 20)
        check(chunk, "the server closed its output; stderr: %s" % self.stderr()[-500:])
        self.buffer += chunk

    def _frame(self):
        """The next whole message, or None; anything but a frame is a fault."""
        end = self.buffer.find(b"\r\n\r\n")
        if end < 0:
            check(len(self.buffer) < 200 and self.buffer.startswith(b"Content-Length"[:len(self.buffer)]),
                  "standard output holds no header: %r" % self.buffer[:80])
            return None
        header = self.buffer[:end].decode("ascii")
        check(header.startswith("Content-Length: ") and "\r\n" not in header,
              "a header of its own kind: %r" % header)
        length = int(header[len("Content-Length: "):])
        if len(self.buffer) < end + 4 + length:
            return None
        body = self.buffer[end + 4:end + 4 + length]
        self.buffer = self.buffer[end + 4 + length:]
        message = json.loads(body.decode("utf-8"))
        check(message.get("jsonrpc") == "2.0", "not JSON-RPC 2.0: %r" % message)
        return message

    def read(self, deadline):
        while True:
            message = self._frame()
            if message is not None:
                return message
            self._fill(deadline)

    def wait(self, match, what):
        for i, message in enumerate(self.stash):
            if match(message):
                return self.stash.pop(i)
        deadline = time.monotonic() + WAIT
        while True:
            message = self.read(deadline)
            if match(message):
                return message
            self.stash.append(message)
            check(time.monotonic() < deadline, "waited for " + what)

    def response(self, ident):
        return self.wait(lambda m: m.get("id") == ident and "method" not in m,
                         "the answer to request %r" % ident)

    def result(self, method, params=None):
        answer = self.request(method, params)
        check("result" in answer, "%s failed: %r" % (method, answer.get("error")))
        return answer["result"]

    def diagnostics(self, uri):
        """The next diagnostics published for uri."""
        message = self.wait(lambda m: m.get("method") == "textDocument/publishDiagnostics"
                            and m["params"]["uri"] == uri, "diagnostics of " + uri)
        return message["params"]["diagnostics"]

    def forget(self):
        """What came so far unasked, so that what comes next is fresh."""
        deadline = time.monotonic() + 0.2
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.05)
            if ready:
                self._fill(time.monotonic() + WAIT)
        while (message := self._frame()) is not None:
            self.stash.append(message)
        self.stash = [m for m in self.stash if "id" in m and "method" not in m]

    def initialize(self, options=None, root=None, capabilities=None):
        params = {"processId": None, "rootUri": uri_of(root) if root else None,
                  "capabilities": capabilities or {}}
        if options is not None:
            params["initializationOptions"] = options
        result = self.result("initialize", params)
        self.notify("initialized", {})
        return result

    def open(self, path, text, language="css", version=1):
        uri = uri_of(path)
        self.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": language, "version": version, "text": text}})
        return uri

    def change(self, uri, version, changes):
        self.notify("textDocument/didChange", {
            "textDocument": {"uri": uri, "version": version}, "contentChanges": changes})

    def finish(self, shutdown=True):
        if shutdown:
            check(self.result("shutdown") is None, "shutdown answers null")
        self.notify("exit", None)
        try:
            status = self.process.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Fault("the server did not exit")
        rest = self.process.stdout.read()
        self.buffer += rest
        while self._frame() is not None:
            pass
        check(self.buffer == b"", "bytes after the last message: %r" % self.buffer[:80])
        return status

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def fixture(name):
    with open(os.path.join(DISCOVERY, name), encoding="utf-8") as file:
        return file.read()


def browser_pairs(name):
    with open(os.path.join(DISCOVERY, "browser.json"), encoding="utf-8") as file:
        pairs = json.load(file)["pairs"]
    return [p for p in pairs if p["fixture"] == name]


def offset_of_line_column(text, line, column):
    lines = text.split("\n")
    return sum(len(l) + 1 for l in lines[:line - 1]) + column - 1


def value_offset(text, line, column):
    """Where a declaration's value starts: after its colon and the spaces."""
    at = text.index(":", offset_of_line_column(text, line, column)) + 1
    while text[at] in " \t\n":
        at += 1
    return at


# ---------------------------------------------------------------- the tests


def test_initialize_and_exit():
    server = Server()
    try:
        result = server.initialize()
        version = subprocess.run([CLI, "--version"], capture_output=True, text=True).stdout.split()[-1]
        check(result["serverInfo"] == {"name": "tintora", "version": version},
              "serverInfo: %r" % result.get("serverInfo"))
        caps = result["capabilities"]
        check(caps["textDocumentSync"]["change"] == 2 and caps["textDocumentSync"]["openClose"],
              "incremental sync: %r" % caps["textDocumentSync"])
        for capability in ("colorProvider", "hoverProvider", "codeActionProvider"):
            check(caps.get(capability), capability + " offered")
        check(server.finish() == 0, "status 0 after shutdown and exit")
    finally:
        server.kill()
    server = Server()
    try:
        server.initialize()
        check(server.finish(shutdown=False) == 1, "status 1 on exit without shutdown")
    finally:
        server.kill()
    # The input's end without exit.
    server = Server()
    try:
        server.initialize()
        server.process.stdin.close()
        check(server.process.wait(WAIT) == 1, "status 1 at the input's end")
    finally:
        server.kill()


def expected_failing(pairs):
    out = []
    for pair in pairs:
        # WCAG asks no contrast of an inactive control.
        if pair["state"] == ":disabled":
            continue
        needed = 4.5 if pair["kind"] == "text" and not pair["large"] else 3
        # Too near the level to call either way at four decimals.
        if abs(pair["ratio"] - needed) < 0.001:
            continue
        if pair["ratio"] < needed:
            out.append((pair, needed))
    return out


# What discovery does not read yet: a size in em (1.5em of 16px is large).
NOT_YET = {".em-big"}


def test_stylesheet_diagnostics():
    """Each fixture's failing pairs, as the browser measured them, at the
    declaration that sets the fore colour, with where it is written."""
    fixtures = ["both-set.css", "custom-property-variant.css", "descendant.css", "gamut.css",
                "states.css", "border.css", "outline.css", "large-text.css"]
    server = Server()
    try:
        server.initialize()
        for name in fixtures:
            text = fixture(name)
            uri = server.open(os.path.join(DISCOVERY, name), text)
            diagnostics = server.diagnostics(uri)
            failing = expected_failing(browser_pairs(name))
            check(len(failing) > 0 or name in ("descendant.css",), name + " has failing pairs")
            for pair, needed in failing:
                fore = pair["declarations"]["fore"] or pair["declarations"]["back"]
                start = position_of(text, offset_of_line_column(text, fore["line"], fore["column"]))
                found = [d for d in diagnostics if d["range"]["start"] == start
                         and d["data"]["fore"][:7] == pair["fore"] and d["data"]["back"][:7] == pair["back"]]
                check(len(found) >= 1, "%s: %s %s on %s at %r among %r" % (
                    name, pair["selector"], pair["fore"], pair["back"], start,
                    [(d["range"]["start"], d["message"]) for d in diagnostics]))
                diagnostic = found[0]
                check(diagnostic["severity"] == 1, "an error")
                level = {4.5: "AA", 3: "AA-large" if pair["kind"] == "text" else "non-text"}[needed]
                message = "%s on %s: %s, needs %s (%s:1) in base" % (
                    pair["fore"], pair["back"], ratio_text(pair["ratio"]), level,
                    "4.5" if needed == 4.5 else "3")
                check(diagnostic["message"].startswith(message),
                      "%s: %r, not %r" % (name, diagnostic["message"], message))
                data = diagnostic["data"]
                check(data["mode"] == "base" and data["kind"] == pair["kind"] and
                      abs(data["ratio"] - pair["ratio"]) < 0.001 and data["needed"] == needed,
                      "%s: data %r" % (name, data))
                # Where the fore colour is written: the literal, or the custom
                # property's value the var() takes it from.
                written = (fore.get("vars") or [fore])[-1]
                if pair["declarations"]["fore"]:
                    at = value_offset(text, written["line"], written["column"])
                    check(data["foreAt"]["uri"] == uri and
                          data["foreAt"]["range"]["start"] == position_of(text, at) and
                          data["foreText"] == written["value"],
                          "%s: the fore colour is written at %r (%r), not %r" % (
                              name, position_of(text, at), written["value"], data.get("foreAt")))
            # Of the elements the browser was given, only those failing; the
            # others (.toolbar's own text) it was never shown.
            known = {p["selector"] for p in browser_pairs(name)} - NOT_YET
            told = [d for d in diagnostics if d["data"]["selector"] in known]
            check(len(told) == len(failing),
                  "%s: %d diagnostics for %d failing pairs: %r" % (
                      name, len(told), len(failing), [d["message"] for d in told]))
        check(server.finish() == 0, "exit")
    finally:
        server.kill()


def test_modes():
    """Every mode's failing pairs, named by their mode."""
    name = "themes.css"
    text = fixture(name)
    server = Server()
    try:
        server.initialize()
        diagnostics = server.diagnostics(server.open(os.path.join(DISCOVERY, name), text))
        # The browser's own sheet makes h1 large, which discovery does not
        # read: its pairs are judged as text of the sheet's size.
        failing = [(p, n) for p, n in expected_failing(browser_pairs(name)) if p["selector"] != "h1"]
        diagnostics = [d for d in diagnostics if d["data"]["selector"] != "h1"]
        modes = {p["mode"] for p, _ in failing}
        check(len(modes) >= 2, "failing pairs in two modes at least: %r" % modes)
        for pair, needed in failing:
            expected = "%s on %s: %s" % (pair["fore"], pair["back"], ratio_text(pair["ratio"]))
            check(any(d["message"].startswith(expected) and d["data"]["mode"] == pair["mode"]
                      for d in diagnostics),
                  "%s in %s among %r" % (expected, pair["mode"],
                                         [(d["message"], d["data"]["mode"]) for d in diagnostics]))
        check(len(diagnostics) == len(failing), "%d for %d" % (len(diagnostics), len(failing)))
        server.finish()
    finally:
        server.kill()


def test_changes():
    """Incremental edits in UTF-16 positions; a fixed pair clears, a change
    in another rule's custom property or in an imported partial is seen."""
    folder = tempfile.mkdtemp()
    try:
        line = '.a { content: "é ✓ 🎨"; color: #777777; background: #fff; }\n'
        text = ":root { --fg: #767676; }\n" + line + ".b { color: var(--fg); background: #fff; }\n"
        server = Server()
        try:
            server.initialize(capabilities={"workspace": {"didChangeWatchedFiles": {"dynamicRegistration": True}}})
            # The server asks to hear of files changed on the disk.
            ask = server.wait(lambda m: m.get("method") == "client/registerCapability", "registerCapability")
            registration = ask["params"]["registrations"][0]
            check(registration["method"] == "workspace/didChangeWatchedFiles" and
                  "scss" in registration["registerOptions"]["watchers"][0]["globPattern"], "watchers: %r" % registration)
            server.send({"jsonrpc": "2.0", "id": ask["id"], "result": None})
            uri = server.open(os.path.join(folder, "sheet.css"), text)
            diagnostics = server.diagnostics(uri)
            check(len(diagnostics) == 1, "one failing pair: %r" % diagnostics)
            at = text.index("color: #777777")
            check(diagnostics[0]["range"]["start"] == position_of(text, at),
                  "after é ✓ 🎨 in UTF-16 units: %r, not %r" % (diagnostics[0]["range"]["start"], position_of(text, at)))
            check(diagnostics[0]["message"].startswith("#777777 on #FFFFFF: %s" % ratio_text(wcag("#777777", "#ffffff"))),
                  diagnostics[0]["message"])
            # #777777 becomes #767676: the pair now holds, its diagnostic goes.
            hex_at = text.index("#777777") + 5
            start = position_of(text, hex_at)
            server.change(uri, 2, [{"range": {"start": start, "end": {"line": start["line"], "character": start["character"] + 2}},
                                    "text": "66"}])
            text = text[:hex_at] + "66" + text[hex_at + 2:]
            check(server.diagnostics(uri) == [], "the fixed pair clears")
            # The edit landed where it was meant to, past é ✓ 🎨.
            at = text.index("#777766")
            colours = server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
            check({"start": position_of(text, at), "end": position_of(text, at + 7)} in [c["range"] for c in colours] and
                  any(abs(c["color"]["blue"] - 0x66 / 255) < 1e-9 for c in colours),
                  "#777766 after the edit: %r" % colours)
            # The custom property another rule paints with.
            fg = text.index("#767676")
            server.change(uri, 3, [{"range": {"start": position_of(text, fg + 1), "end": position_of(text, fg + 7)},
                                    "text": "999999"}])
            text = text[:fg + 1] + "999999" + text[fg + 7:]
            diagnostics = server.diagnostics(uri)
            check(len(diagnostics) == 1 and diagnostics[0]["message"].startswith("#999999 on #FFFFFF: %s" % ratio_text(wcag("#999999", "#ffffff"))),
                  "the custom property's change reaches .b: %r" % diagnostics)
            b = text.index("color: var(--fg)")
            check(diagnostics[0]["range"]["start"] == position_of(text, b), "at .b's color")
            check(diagnostics[0]["data"]["foreAt"]["range"]["start"] == position_of(text, fg),
                  "written in :root's --fg: %r" % diagnostics[0]["data"]["foreAt"])
            # A whole-text change.
            server.change(uri, 4, [{"text": ".c { color: #aaa; background: white; }"}])
            diagnostics = server.diagnostics(uri)
            check(len(diagnostics) == 1 and diagnostics[0]["range"]["start"] == {"line": 0, "character": 5},
                  "after a full change: %r" % diagnostics)
            server.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
            check(server.diagnostics(uri) == [], "closed: cleared")

            # Sass: the partial imported, open in the editor and changed there.
            with open(os.path.join(folder, "_colours.scss"), "w") as file:
                file.write("$muted: #777777;\n")
            main = '@import "colours";\n.note { color: $muted; background: #fff; }\n'
            main_uri = server.open(os.path.join(folder, "main.scss"), main, "scss")
            check(len(server.diagnostics(main_uri)) == 1, "the partial's grey fails")
            partial = "$muted: #777777;\n"
            partial_uri = server.open(os.path.join(folder, "_colours.scss"), partial, "scss")
            server.forget()
            server.change(partial_uri, 2, [{"range": {"start": {"line": 0, "character": 8},
                                                     "end": {"line": 0, "character": 15}},
                                           "text": "#595959"}])
            check(server.diagnostics(main_uri) == [], "the partial's change clears main.scss")
            # Closed, the partial is read from the disk again.
            server.notify("textDocument/didClose", {"textDocument": {"uri": partial_uri}})
            server.forget()
            server.notify("textDocument/didSave", {"textDocument": {"uri": main_uri}})
            check(len(server.diagnostics(main_uri)) == 1, "the disk's partial fails again")
            with open(os.path.join(folder, "_colours.scss"), "w") as file:
                file.write("$muted: #000;\n")
            server.notify("workspace/didChangeWatchedFiles",
                          {"changes": [{"uri": uri_of(os.path.join(folder, "_colours.scss")), "type": 2}]})
            check(server.diagnostics(main_uri) == [], "a change on the disk clears it")

            # CSS's @import: the imported tokens reach the sheet's pair, whose
            # diagnostic is on its own line; the imported file's failing rule
            # is that file's, never put at its offsets in this document.
            with open(os.path.join(folder, "tok.css"), "w") as file:
                file.write(":root { --fg: #777; --bg: #fff; }\n.x { color: #888; background: #fff; }\n")
            sheet = '@import "tok.css";\n.card { color: var(--fg); background: var(--bg); }\n'
            sheet_uri = server.open(os.path.join(folder, "imports.css"), sheet)
            diagnostics = server.diagnostics(sheet_uri)
            check(len(diagnostics) == 1 and diagnostics[0]["message"].startswith("#777777 on #FFFFFF") and
                  diagnostics[0]["range"]["start"] == position_of(sheet, sheet.index("color: var")) and
                  "foreAt" not in diagnostics[0].get("data", {}),
                  "the imported tokens' pair, on this sheet's line: %r" % diagnostics)
            check(server.finish() == 0, "exit")
        finally:
            server.kill()
    finally:
        shutil.rmtree(folder)


def test_rules_and_tokens():
    folder = tempfile.mkdtemp()
    try:
        shutil.copy(os.path.join(HERE, "tokens.json"), folder)
        shutil.copy(os.path.join(HERE, "palette.css"), folder)
        with open(os.path.join(HERE, "rules.txt"), encoding="utf-8") as file:
            rules = file.read()
        server = Server()
        try:
            # The workspace's palette, from the settings.
            server.initialize({"palette": "palette.css"}, root=folder)
            rules_uri = server.open(os.path.join(folder, "contrast.rules"), rules, "plaintext")
            diagnostics = server.diagnostics(rules_uri)
            muted = rules.split("\n").index("muted on paper: AA   # the grey is too light")
            check(len(diagnostics) == 1 and diagnostics[0]["range"]["start"] == {"line": muted, "character": 0}
                  and diagnostics[0]["range"]["end"] == {"line": muted, "character": len("muted on paper: AA")},
                  "muted on paper fails on its line: %r" % diagnostics)
            check(diagnostics[0]["message"].startswith("muted on paper: %s, needs AA" % ratio_text(wcag("#777777", "#ffffff"))),
                  diagnostics[0]["message"])
            # Where the fore colour is written: --muted is var(--grey, #000),
            # so --grey's value in the palette.
            with open(os.path.join(folder, "palette.css"), encoding="utf-8") as file:
                palette = file.read()
            at = palette.index("#777777")
            check(diagnostics[0]["data"].get("foreAt") == {
                "uri": uri_of(os.path.join(folder, "palette.css")),
                "range": {"start": position_of(palette, at), "end": position_of(palette, at + 7)}}
                  and diagnostics[0]["data"]["foreText"] == "#777777",
                  "written in palette.css: %r" % diagnostics[0]["data"])
            # The settings change: another palette, where muted holds.
            with open(os.path.join(folder, "other.css"), "w") as file:
                file.write(":root { --ink: #000; --paper: #fff; --accent: #0000ff; --muted: #595959; }\n")
            server.notify("workspace/didChangeConfiguration", {"settings": {"tintora": {"palette": "other.css"}}})
            check(server.diagnostics(rules_uri) == [], "with other.css every rule holds")
            # The first line names the palette: the token file.
            named = "# palette: tokens.json\ncolour.ink on colour.paper: AAA\ncolour.muted on colour.paper: AA\n"
            server.change(rules_uri, 2, [{"text": named}])
            diagnostics = server.diagnostics(rules_uri)
            check(len(diagnostics) == 1 and diagnostics[0]["range"]["start"]["line"] == 2,
                  "against tokens.json: %r" % diagnostics)
            with open(os.path.join(folder, "tokens.json"), encoding="utf-8") as file:
                tokens = file.read()
            at = tokens.index("#777777")
            check(diagnostics[0]["data"].get("foreAt", {}).get("range") ==
                  {"start": position_of(tokens, at), "end": position_of(tokens, at + 7)},
                  "colour.muted is {colour.grey}, written in grey's $value: %r" % diagnostics[0]["data"])
            # The token file gets the rule naming it, at the fore's token.
            tokens_uri = server.open(os.path.join(folder, "tokens.json"), tokens, "json")
            diagnostics = server.diagnostics(tokens_uri)
            at = tokens.index('"muted"')
            check(len(diagnostics) == 1 and diagnostics[0]["range"]["start"] == position_of(tokens, at)
                  and "colour.muted on colour.paper: 4.47:1" in diagnostics[0]["message"],
                  "the token file's failing rule: %r" % diagnostics)
            # The token changes: the rules file's diagnostic and its own clear.
            grey = tokens.index("#777777")
            server.forget()
            server.change(tokens_uri, 2, [{"range": {"start": position_of(tokens, grey), "end": position_of(tokens, grey + 7)},
                                           "text": "#595959"}])
            check(server.diagnostics(rules_uri) == [], "the rules file's clears")
            check(server.diagnostics(tokens_uri) == [], "the token file's clears")
            # A line that is no rule, said on its line.
            server.change(rules_uri, 3, [{"text": named + "what is this\n"}])
            diagnostics = server.diagnostics(rules_uri)
            check(any(d["range"]["start"]["line"] == named.count("\n") for d in diagnostics),
                  "the bad line said: %r" % diagnostics)
            server.finish()
        finally:
            server.kill()
    finally:
        shutil.rmtree(folder)


def colour_cases():
    with open(os.path.join(TESTS, "colour", "css-colour-4.json"), encoding="utf-8") as file:
        cases = json.load(file)["cases"]
    # Some in sRGB, some mapped into it, some with alpha, each once.
    chosen, seen = [], set()
    for case in cases:
        kind = (case["inGamut"], case["alpha"] < 1, case["css"].split("(")[0])
        if kind not in seen and "none" not in case["css"] and "calc" not in case["css"]:
            seen.add(kind)
            chosen.append(case)
    return chosen


def test_document_colours():
    cases = colour_cases()
    check(len(cases) >= 8, "colour cases: %d" % len(cases))
    text = "/* é ✓ 🎨 */ :root {\n" + "".join(
        "  --c%d: %s; /* 🎨 */\n" % (i, case["css"]) for i, case in enumerate(cases)) + "}\n"
    text += ('a:hover > #bad, #cafe { font-family: Red Hat Display, serif; width: 16px; color: red; '
             'grid-area: blue; animation-name: tan; }\n')
    server = Server()
    try:
        server.initialize()
        uri = server.open("/nowhere/colours.css", text)
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
        check(len(colours) == len(cases) + 1, "%d colours for %d, and red: %r" % (
            len(colours), len(cases) + 1, [c["range"] for c in colours]))
        for colour, case in zip(colours, cases):
            at = text.index(case["css"] + ";")
            check(colour["range"] == {"start": position_of(text, at), "end": position_of(text, at + len(case["css"]))},
                  "%s at %r, not %r" % (case["css"], colour["range"], position_of(text, at)))
            got = [colour["color"][c] for c in ("red", "green", "blue")]
            check(all(abs(g - e) < 1e-4 for g, e in zip(got, case["mapped"])) and
                  abs(colour["color"]["alpha"] - case["alpha"]) < 1e-9,
                  "%s: %r, not %r" % (case["css"], colour["color"], case["mapped"]))
        red = text.index("red;")
        check(colours[-1]["range"]["start"] == position_of(text, red) and
              colours[-1]["color"] == {"red": 1, "green": 0, "blue": 0, "alpha": 1},
              "color: red, and no swatch in #cafe, a size or a font's name: %r" % colours[-1])

        # A token file: strings, and a colour object whole.
        with open(os.path.join(HERE, "tokens.json"), encoding="utf-8") as file:
            tokens = file.read().replace('[0, 0.4, 0.8] }', '[0, 0.4, 0.8], "hex": "#0066cc" }')
        tokens_uri = server.open("/nowhere/tokens.json", tokens, "json")
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": tokens_uri}})
        start = tokens.index('{ "colorSpace"')
        end = tokens.index("}", start) + 1
        objects = [c for c in colours if c["range"]["start"] == position_of(tokens, start)]
        check(len(objects) == 1 and objects[0]["range"]["end"] == position_of(tokens, end) and
              all(abs(objects[0]["color"][c] - e) < 1e-9 for c, e in zip(("red", "green", "blue"), (0, 0.4, 0.8))),
              "the colour object whole: %r" % colours)
        strings = sorted(c["range"]["start"]["line"] for c in colours if c not in objects)
        check(strings == [3, 4, 6], "the three colour strings, not the alias or the size: %r" % strings)

        # Sass's computed colours, as dart-sass computed them, over each value.
        with open(os.path.join(TESTS, "palette", "sass.json"), encoding="utf-8") as file:
            case = json.load(file)["cases"][0]
        scss = case["scss"]
        sass_uri = server.open("/nowhere/functions.scss", scss, "scss")
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": sass_uri}})
        check(len(case["colours"]) >= 10, "dart-sass's colours")
        for name, expected in case["colours"].items():
            start = scss.index(name + ":") + len(name) + 2
            end = scss.index(";", start)
            span = {"start": position_of(scss, start), "end": position_of(scss, end)}
            found = [c for c in colours if c["range"] == span]
            check(len(found) == 1, "%s's swatch over %r among %r" % (name, scss[start:end], [c["range"] for c in colours]))
            got = [found[0]["color"][c] * 255 for c in ("red", "green", "blue")]
            check(all(abs(g - e) < 0.01 for g, e in zip(got, expected["rgb"])) and
                  abs(found[0]["color"]["alpha"] - expected["alpha"]) < 1e-6,
                  "%s: %r, dart-sass %r" % (name, found[0]["color"], expected))

        # A Sass map's entries that Sass computes, over each written value;
        # a reference alone, or a literal read already, gets no second swatch.
        with open(os.path.join(TESTS, "palette", "sass.json"), encoding="utf-8") as file:
            sass_cases = json.load(file)["cases"]
        theme = sass_cases[2]
        scss = theme["scss"]
        uri = server.open("/nowhere/theme.scss", scss, "scss")
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
        at = scss.index("tint-color($blue, 10%)")
        span = {"start": position_of(scss, at), "end": position_of(scss, at + len("tint-color($blue, 10%)"))}
        found = [c for c in colours if c["range"] == span]
        expected = theme["colours"]["$theme-colors.info"]
        check(len(found) == 1 and all(abs(found[0]["color"][c] * 255 - e) < 0.01 for c, e in
                                      zip(("red", "green", "blue"), expected["rgb"])),
              "the map's info over its value, as dart-sass computed it: %r" % colours)
        primary = scss.index('"primary": $primary') + len('"primary": ')
        check(not [c for c in colours if c["range"]["start"] == position_of(scss, primary)],
              "no swatch on a reference alone: %r" % colours)
        # The same calls as dart-sass computed for $dark and $light, in a map nested on one
        # line, the inner key named as an outer one.
        base = sass_cases[0]["colours"]
        scss = '$base: #336699;\n$m: ("a": #fff, "d": darken($base, 10%), "n": ("d": lighten($base, 20%)), "r": rgb(51 102 153));\n'
        uri = server.open("/nowhere/map.scss", scss, "scss")
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
        for written, name in (("darken($base, 10%)", "$dark"), ("lighten($base, 20%)", "$light")):
            at = scss.index(written)
            span = {"start": position_of(scss, at), "end": position_of(scss, at + len(written))}
            found = [c for c in colours if c["range"] == span]
            check(len(found) == 1 and all(abs(found[0]["color"][c] * 255 - e) < 0.01 for c, e in
                                          zip(("red", "green", "blue"), base[name]["rgb"])),
                  "%s in the map, as dart-sass's %s: %r" % (written, name, colours))
        for literal in ("#fff", "rgb(51 102 153)"):
            at = scss.index(literal)
            check(len([c for c in colours if c["range"]["start"] == position_of(scss, at)]) == 1,
                  "%s once: %r" % (literal, colours))

        # A rules file's CSS colours, not its names or its comments.
        with open(os.path.join(HERE, "rules.txt"), encoding="utf-8") as file:
            rules = file.read()
        rules_uri = server.open("/nowhere/contrast.rules", rules, "plaintext")
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": rules_uri}})
        at = rules.index("#fff on")
        check([c["range"] for c in colours] == [{"start": position_of(rules, at), "end": position_of(rules, at + 4)}]
              and colours[0]["color"] == {"red": 1, "green": 1, "blue": 1, "alpha": 1},
              "the rules' #fff alone: %r" % colours)

        # colorPresentation: the document's own syntax first, every form.
        oklch = "oklch(73.2% 0.1849 52.5)"
        sheet = ".x { color: %s; }" % oklch
        sheet_uri = server.open("/nowhere/p.css", sheet)
        at = sheet.index(oklch)
        span = {"start": position_of(sheet, at), "end": position_of(sheet, at + len(oklch))}
        forms = server.result("textDocument/colorPresentation", {
            "textDocument": {"uri": sheet_uri}, "range": span,
            "color": {"red": 1, "green": 128 / 255, "blue": 10 / 255, "alpha": 1}})
        labels = [f["label"] for f in forms]
        check(labels == [oklch, "#FF800A", "rgb(255, 128, 10)", "hsl(28.9, 100%, 52%)"],
              "presentations: %r" % labels)
        check(all(f["textEdit"] == {"range": span, "newText": f["label"]} for f in forms), "edits")
        server.finish()
    finally:
        server.kill()


def offset_of(text, position):
    """The character offset of a protocol position in text."""
    start = 0
    for _ in range(position["line"]):
        start = text.index("\n", start) + 1
    at, count = start, 0
    while count < position["character"]:
        count += units(text[at])
        at += 1
    return at


def byte_of(unit):
    return int(unit * 255 + 0.5)


def hex_of(rgb, alpha=1):
    """#RRGGBB, and AA where the colour lets anything through."""
    text = "#" + "".join("%02X" % byte_of(c) for c in rgb)
    return text + ("%02X" % byte_of(alpha) if byte_of(alpha) < 255 else "")


def swatch_hex(colour):
    return hex_of([colour[c] for c in ("red", "green", "blue")], colour["alpha"])


def presentations(server, uri, text, start, end, rgb, alpha):
    span = {"start": position_of(text, start), "end": position_of(text, end)}
    forms = server.result("textDocument/colorPresentation", {
        "textDocument": {"uri": uri}, "range": span,
        "color": {"red": rgb[0], "green": rgb[1], "blue": rgb[2], "alpha": alpha}})
    check(forms and all(f["textEdit"]["range"] == span and f["textEdit"]["newText"] == f["label"] for f in forms),
          "each edit covers the colour exactly: %r" % forms)
    return forms


def round_trips(server, uri, text, forms, expected, version):
    """Each presentation applied in turn: documentColor reads it back over
    exactly the new text as the colour asked for (8-bit, as pickers hand
    colours over); the text put back after each."""
    for form in forms:
        edit = form["textEdit"]
        start, end = offset_of(text, edit["range"]["start"]), offset_of(text, edit["range"]["end"])
        after = text[:start] + edit["newText"] + text[end:]
        version += 1
        server.change(uri, version, [{"text": after}])
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
        inner = 1 if edit["newText"].startswith('"') else 0  # a token's string: its swatch inside the quotes
        span = {"start": position_of(after, start + inner),
                "end": position_of(after, start + len(edit["newText"]) - inner)}
        found = [c for c in colours if c["range"] == span]
        check(len(found) == 1 and swatch_hex(found[0]["color"]) == expected,
              "%s reads back as %r, not %s (among %r)" % (edit["newText"], found, expected, colours))
    version += 1
    server.change(uri, version, [{"text": text}])
    return version


def test_colour_presentations():
    """Every form a picker is offered, translucent and outside sRGB too, as
    colorjs.io reads each colour, round-trips through documentColor."""
    cases = colour_cases()
    check(any(c["alpha"] < 1 for c in cases) and any(not c["inGamut"] for c in cases), "kinds of colour")
    server = Server()
    try:
        server.initialize()
        for i, case in enumerate(cases):
            css = case["css"]
            sheet = "/* é 🎨 */ .x { color: %s; }\n" % css
            uri = server.open("/nowhere/present%d.css" % i, sheet)
            at = sheet.index(css)
            forms = presentations(server, uri, sheet, at, at + len(css), case["mapped"], case["alpha"])
            labels = [f["label"] for f in forms]
            expected = hex_of(case["mapped"], case["alpha"])
            check(expected in labels, "%s: %s among %r" % (css, expected, labels))
            made = [l for l in labels if l != css]
            check([l.split("(")[0] for l in made if not l.startswith("#")] and
                  sorted(l.split("(")[0] for l in made if not l.startswith("#")) == ["hsl", "oklch", "rgb"],
                  "%s: rgb(), hsl() and oklch(): %r" % (css, labels))
            for label in made:
                if label.startswith("#"):
                    continue
                alpha = label[label.index(" / ") + 3:-1] if " / " in label else None
                check((alpha is None) == (case["alpha"] == 1) and "," not in (label if alpha else ""),
                      "%s: alpha after a slash, in the space syntax, where it has one: %s" % (css, label))
                check(alpha is None or alpha == ("%g" % case["alpha"]), "%s: alpha %r" % (css, alpha))
            head = css.split("(")[0].replace("rgba", "rgb").replace("hsla", "hsl")
            if not case["inGamut"]:
                # Outside sRGB, shown mapped: handed back unchanged, it stays as written.
                check(labels[0] == css, "%s stays as written first: %r" % (css, labels))
            elif head in ("rgb", "hsl", "oklch"):
                check(labels[0].startswith(head + "("), "%s: its own syntax first: %r" % (css, labels))
            round_trips(server, uri, sheet, forms, expected, 1)
            # A colour the picker changed is no longer the original: no copy of it.
            if not case["inGamut"]:
                changed = [min(1, c + 2 / 255) if c < 0.5 else c - 2 / 255 for c in case["mapped"]]
                forms = presentations(server, uri, sheet, at, at + len(css), changed, case["alpha"])
                check(css not in [f["label"] for f in forms], "%s changed: %r" % (css, forms))

        # Translucent: the fewest decimals that keep the 8-bit alpha.
        sheet = ".x { color: rgba(255, 128, 10, 0.9); }\n"
        uri = server.open("/nowhere/alpha.css", sheet)
        at = sheet.index("rgba(")
        forms = presentations(server, uri, sheet, at, sheet.index(";"), [1, 128 / 255, 10 / 255], 64 / 255)
        check([f["label"] for f in forms][:3] == ["rgb(255 128 10 / 0.25)", "#FF800A40", "hsl(28.9 100% 52% / 0.25)"],
              "translucent forms: %r" % [f["label"] for f in forms])

        # A token file's colour object: an object again, in its own space, its
        # hex in step; and, as the file's other tokens are strings, a string.
        with open(os.path.join(HERE, "tokens.json"), encoding="utf-8") as file:
            tokens = file.read().replace('[0, 0.4, 0.8] }', '[0, 0.4, 0.8], "hex": "#0066cc" }')
        uri = server.open("/nowhere/present.tokens.json", tokens, "json")
        start = tokens.index('{ "colorSpace"')
        end = tokens.index("}", start) + 1
        forms = presentations(server, uri, tokens, start, end, [1, 128 / 255, 10 / 255], 0.5)
        check(len(forms) == 2 and forms[1]["label"] == '"#FF800A80"', "an object, then a string: %r" % forms)
        written = json.loads(forms[0]["label"])
        check(written == {"colorSpace": "srgb", "components": [1, 0.5, 0.04], "hex": "#ff800a", "alpha": 0.5},
              "the object in sRGB, fewest decimals: %r" % written)
        version = round_trips(server, uri, tokens, forms, "#FF800A80", 1)

        # An object outside sRGB (colorjs.io's oklch(0.7 0.4 145)) stays as written.
        case = next(c for c in colour_cases() + json.load(open(os.path.join(TESTS, "colour", "css-colour-4.json"),
                                                                encoding="utf-8"))["cases"]
                    if c["css"] == "oklch(0.7 0.4 145)")
        wide = '{\n      "colorSpace": "oklch",\n      "components": [0.7, 0.4, 145]\n    }'
        tokens = ('{\n  "wide": {\n    "$type": "color",\n    "$value": %s\n  },\n'
                  '  "plain": { "$type": "color", "$value": "oklch(50%% 0.1 30)" }\n}\n' % wide)
        uri = server.open("/nowhere/wide.tokens.json", tokens, "json")
        start = tokens.index(wide)
        colours = server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
        check(len(colours) == 2 and all(abs(colours[0]["color"][c] - e) < 1e-4 for c, e in
                                        zip(("red", "green", "blue"), case["mapped"])), "oklch object: %r" % colours)
        forms = presentations(server, uri, tokens, start, start + len(wide), case["mapped"], 1)
        check([f["label"] for f in forms][0] == wide and len(forms) == 3 and forms[2]["label"].startswith('"oklch('),
              "as written first, then an object, then a string as the file's other string: %r" % forms)
        check(json.loads(forms[1]["label"])["colorSpace"] == "oklch" and
              all(line.startswith("    ") for line in forms[1]["label"].split("\n")[1:]),
              "still oklch, over lines at the object's indentation: %r" % forms[1])
        round_trips(server, uri, tokens, forms, case["hex"], 1)
        server.finish()
    finally:
        server.kill()


def test_hover():
    name = "custom-property-variant.css"
    text = fixture(name)
    server = Server()
    try:
        server.initialize()
        uri = server.open(os.path.join(DISCOVERY, name), text)
        server.diagnostics(uri)
        at = text.index("color: var(--btn-fg)")
        hover = server.result("textDocument/hover", {"textDocument": {"uri": uri}, "position": position_of(text, at + 2)})
        value = hover["contents"]["value"]
        for pair in browser_pairs(name):
            expected = "%s on %s, %s" % (pair["fore"], pair["back"], ratio_text(pair["ratio"]))
            check(expected in value, "%r in the hover: %s" % (expected, value))
        check("base:" in value and "on the page #FFFFFF" in value, value)
        # On a colour: its hex.
        hex_at = text.index("#0dcaf0")
        hover = server.result("textDocument/hover", {"textDocument": {"uri": uri}, "position": position_of(text, hex_at + 3)})
        check(hover["contents"]["value"].startswith("`#0DCAF0`") and
              hover["range"] == {"start": position_of(text, hex_at), "end": position_of(text, hex_at + 7)},
              "the hex: %r" % hover)
        # On a background declaration: its pairs.
        back_at = text.index("background-color: var(--btn-bg)")
        hover = server.result("textDocument/hover", {"textDocument": {"uri": uri}, "position": position_of(text, back_at)})
        check("#FFFFFF on #0DCAF0, 1.95:1" in hover["contents"]["value"], hover["contents"]["value"])
        # On a comment: nothing.
        check(server.result("textDocument/hover", {"textDocument": {"uri": uri}, "position": {"line": 0, "character": 3}}) is None,
              "nothing to say on a comment")
        check(server.result("textDocument/codeAction", {
            "textDocument": {"uri": uri}, "range": {"start": {"line": 0, "character": 0}, "end": {"line": 0, "character": 0}},
            "context": {"diagnostics": []}}) == [], "no code action where there is no diagnostic")
        server.finish()
    finally:
        server.kill()


def error_of(server, what, ident=None):
    message = server.wait(lambda m: "error" in m and "method" not in m and m["id"] == ident, what)
    return message["id"], message["error"]["code"]


def test_bad_input():
    server = Server()
    try:
        # A request before initialize.
        ident = server.request("textDocument/hover", {"textDocument": {"uri": "file:///a"},
                                                       "position": {"line": 0, "character": 0}}, wait=False)
        check(error_of(server, "before initialize", ident) == (ident, -32002), "-32002 before initialize")
        server.send_raw(b"Content-Length: 3\r\n\r\n{x}")
        check(error_of(server, "invalid JSON") == (None, -32700), "-32700 for invalid JSON")
        server.send_raw(b"Content-Lenght: 2\r\n\r\n{}")
        check(error_of(server, "no Content-Length") == (None, -32700), "a header without Content-Length")
        # One bad frame costs one message: the next is read whole.
        ident = server.request("shutdown", wait=False)
        check(error_of(server, "the request after", ident) == (ident, -32002), "the request after a bad frame")
        check(not any("error" in m for m in server.stash), "one error a bad frame: %r" % server.stash)
        server.send_raw(b"Content-Length: many\r\n\r\n")
        check(error_of(server, "a length no number") == (None, -32700), "a length that is no number")
        server.send_raw(b"Content-Length: 99999999999999999999999\r\n\r\n")
        check(error_of(server, "a length too large") == (None, -32700), "a length too large")
        server.send_raw(b"Content-Length: 2\r\n\r\n[]")
        check(error_of(server, "no object") == (None, -32600), "-32600 for a body that is no request")
        server.initialize()
        ident = server.request("no/such/method", {}, wait=False)
        check(error_of(server, "unknown method", ident) == (ident, -32601), "-32601 for an unknown method")
        ident = server.request("textDocument/documentColor", {"textDocument": 7}, wait=False)
        check(error_of(server, "bad params", ident) == (ident, -32602), "-32602 for bad params")
        server.notify("no/such/notification", {})
        server.notify("textDocument/didChange", {"textDocument": {"uri": "file:///nowhere.css"}, "contentChanges": "x"})
        # Any bytes at all, framed and not.
        rng = random.Random(36)
        for _ in range(40):
            junk = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 400)))
            server.send_raw(b"Content-Length: %d\r\n\r\n" % len(junk) + junk)
        server.send_raw(bytes(rng.randrange(256) for _ in range(5000)).replace(b":", b""))
        server.send_raw(b"\r\n\r\n")
        # A document of any bytes: no crash, and colours still answered.
        junk = "".join(chr(rng.choice([rng.randrange(32, 127), rng.randrange(0x80, 0x3000), 0x1F3A8, 10, 123, 125, 58, 59, 35]))
                       for _ in range(20000))
        for name in ("junk.scss", "junk.tokens.json", "junk.rules"):
            other = server.open("/nowhere/" + name, junk)
            server.result("textDocument/documentColor", {"textDocument": {"uri": other}})
            server.result("textDocument/hover", {"textDocument": {"uri": other}, "position": {"line": 2, "character": 3}})
        uri = server.open("/nowhere/junk.css", junk)
        server.result("textDocument/documentColor", {"textDocument": {"uri": uri}})
        server.change(uri, 2, [{"range": {"start": {"line": 10 ** 6, "character": -5}, "end": {"line": -3, "character": 10 ** 9}},
                                "text": "🎨"}])
        server.result("textDocument/hover", {"textDocument": {"uri": uri}, "position": {"line": 3, "character": 10 ** 9}})
        ident = server.request("initialize", {}, wait=False)
        check(error_of(server, "initialize twice", ident) == (ident, -32600), "initialize twice is refused")
        # Over the readers' size cap: one diagnostic saying so.
        big = ":root { --a: #777; }\n" + "/*" + "x" * (64 << 20) + "*/\n"
        uri = server.open("/nowhere/big.css", big)
        diagnostics = server.diagnostics(uri)
        check(len(diagnostics) == 1 and "64 MiB" in diagnostics[0]["message"],
              "one diagnostic for a document too large: %r" % diagnostics)
        check(server.finish() == 0, "it went on to the end")
    finally:
        server.kill()


TESTS_RUN = [test_initialize_and_exit, test_stylesheet_diagnostics, test_modes, test_changes,
             test_rules_and_tokens, test_document_colours, test_colour_presentations, test_hover, test_bad_input]


def run(tests):
    """Runs the tests asked for on the command line (all where none are), and
    exits 1 where one fails."""
    asked = sys.argv[2:]
    failed = 0
    for test in tests:
        if asked and test.__name__ not in asked:
            continue
        try:
            test()
            print("PASS", test.__name__)
        except Fault as fault:
            failed += 1
            print("FAIL", test.__name__ + ":", fault)
        except Exception as error:  # an answer of the wrong shape
            failed += 1
            print("FAIL", test.__name__ + ": %s: %s" % (type(error).__name__, error))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    run(TESTS_RUN)
