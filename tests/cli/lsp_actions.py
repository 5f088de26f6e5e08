#!/usr/bin/python3
"""tintora-cli lsp's code actions, driven as an editor drives them (lsp.py's
client: pipes, framing, a deadline on every wait): each action asked for on
a failing pair's diagnostic, its edit applied as the editor applies it, and
the diagnostic seen to clear. Expected colours come from the browser's pairs
in browser.json and from WCAG's formula written out in lsp.py.

    lsp_actions.py TINTORA-CLI [TEST...]
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from lsp import CLI, Server, run, browser_pairs, check, position_of, ratio_text, units, uri_of, wcag  # noqa: E402


def offset_of(text, position):
    """The character offset of a protocol position in text."""
    lines = text.split("\n")
    offset = sum(len(line) + 1 for line in lines[:position["line"]])
    line = lines[position["line"]]
    count = 0
    for i, character in enumerate(line):
        if count >= position["character"]:
            return offset + i
        count += units(character)
    return offset + len(line)


def reference(fixture, selector):
    return next(p for p in browser_pairs(fixture) if p["selector"] == selector and p["mode"] == "base")


# The browser's: #777777 fails on white and #767676 passes, so #767676 is
# the nearest grey that passes AA there, from any lighter grey.
GREY = reference("page-white.css", ".text-light")
PASSING_GREY = reference("page-white.css", ".text")["fore"].lower()
FAINT = reference("both-set.css", ".muted-note")


class Sheet:
    """A stylesheet open in the server, kept as the editor keeps it."""

    def __init__(self, server, text, name="sheet.css", language="css"):
        self.server = server
        self.text = text
        self.version = 1
        self.uri = server.open("/nowhere/" + name, text, language)
        self.diagnostics = server.diagnostics(self.uri)

    def on(self, part):
        """The diagnostic whose range starts at part, the first of it."""
        start = position_of(self.text, self.text.index(part))
        found = [d for d in self.diagnostics if d["range"]["start"] == start]
        check(len(found) == 1, "one diagnostic at %r among %r" % (
            part, [(d["range"]["start"], d["message"]) for d in self.diagnostics]))
        return found[0]

    def actions(self, diagnostic):
        return self.server.result("textDocument/codeAction", {
            "textDocument": {"uri": self.uri}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic]}})

    def action(self, diagnostic, title):
        actions = self.actions(diagnostic)
        found = [a for a in actions if a["title"].startswith(title)]
        check(len(found) == 1, "%r among %r" % (title, [a["title"] for a in actions]))
        action = found[0]
        check(action["kind"] == "quickfix" and action["diagnostics"] == [diagnostic],
              "a quick fix for its diagnostic: %r" % action)
        return action

    def edit_of(self, action):
        """The one text edit of an action, in this document."""
        changes = action["edit"]["changes"]
        check(list(changes) == [self.uri] and len(changes[self.uri]) == 1,
              "one edit in the sheet: %r" % changes)
        return changes[self.uri][0]

    def apply(self, action):
        """The action's edit made as the editor makes it, and the diagnostics after."""
        edit = self.edit_of(action)
        start = offset_of(self.text, edit["range"]["start"])
        end = offset_of(self.text, edit["range"]["end"])
        self.text = self.text[:start] + edit["newText"] + self.text[end:]
        self.version += 1
        self.server.change(self.uri, self.version, [{"range": edit["range"], "text": edit["newText"]}])
        self.diagnostics = self.server.diagnostics(self.uri)
        return edit["newText"]


def with_server(test):
    def run():
        server = Server()
        try:
            server.initialize()
            test(server)
            check(server.finish() == 0, "exit")
        finally:
            server.kill()
    run.__name__ = test.__name__
    return run


@with_server
def test_make_readable(server):
    """AA and AAA for a hex literal: the nearest passing greys, by the
    browser's pairs and by WCAG's formula; the edit clears the diagnostic."""
    text = ".note { color: %s; }\n" % FAINT["fore"].lower()
    sheet = Sheet(server, text)
    diagnostic = sheet.on("color")
    check(diagnostic["message"].startswith("%s on %s: %s" % (FAINT["fore"], FAINT["back"], ratio_text(FAINT["ratio"]))),
          diagnostic["message"])
    titles = [a["title"] for a in sheet.actions(diagnostic)]
    check(titles[:2] == ["Make readable (AA)", "Make readable (AAA)"], "the actions: %r" % titles)
    aa = sheet.action(diagnostic, "Make readable (AA)")
    check(aa.get("isPreferred") is True, "AA is the one preferred")
    at = text.index(FAINT["fore"].lower())
    check(sheet.edit_of(aa)["range"] == {"start": position_of(text, at), "end": position_of(text, at + 7)},
          "the literal replaced: %r" % sheet.edit_of(aa))
    check(sheet.edit_of(aa)["newText"] == PASSING_GREY, "AA: %r" % sheet.edit_of(aa))
    # AAA: the lightest grey at 7:1 or more, one step lighter below it.
    aaa = sheet.edit_of(sheet.action(diagnostic, "Make readable (AAA)"))["newText"]
    lighter = "#" + ("%02x" % (int(aaa[1:3], 16) + 1)) * 3
    check(len(aaa) == 7 and aaa[1:3] * 3 == aaa[1:] and wcag(aaa, "#ffffff") >= 7 > wcag(lighter, "#ffffff"),
          "AAA: %s (%.3f:1)" % (aaa, wcag(aaa, "#ffffff")))
    check(sheet.apply(aa) == PASSING_GREY and sheet.diagnostics == [], "AA's edit clears it: %r" % sheet.diagnostics)


@with_server
def test_custom_property_elsewhere(server):
    """The fore colour is edited where it is written: the custom property's
    value in another rule, after characters of one and two UTF-16 units."""
    text = (":root { /* é ✓ 🎨 */ --faint: %s; }\n.muted-note { color: var(--faint); }\n"
            % FAINT["fore"].lower())
    sheet = Sheet(server, text)
    diagnostic = sheet.on("color")
    aa = sheet.action(diagnostic, "Make readable (AA)")
    at = text.index(FAINT["fore"].lower())
    check(sheet.edit_of(aa)["range"]["start"] == position_of(text, at), "at --faint's value: %r" % aa)
    sheet.apply(aa)
    check(sheet.text.startswith(":root { /* é ✓ 🎨 */ --faint: %s; }" % PASSING_GREY) and sheet.diagnostics == [],
          "fixed where it is written: %r, %r" % (sheet.text, sheet.diagnostics))


@with_server
def test_same_syntax(server):
    """oklch() stays oklch(), rgb() keeps its spaces, hsl() its commas, a
    short hex its case, a translucent fore its alpha; each edit clears."""
    cases = [("oklch(70% 0.1 250)", "oklch("), ("rgb(153 153 153)", "rgb("),
             ("hsl(0, 0%, 60%)", "hsl("), ("#AAA", "#"), ("rgb(160 160 160 / 80%)", "rgb(")]
    for written, form in cases:
        text = ".a { color: %s; background: white; }\n" % written
        sheet = Sheet(server, text, "same-syntax-%d.css" % cases.index((written, form)))
        for title in ("Make readable (AA)", "Make readable (AAA)"):
            sheet.text = text
            sheet.version += 1
            server.change(sheet.uri, sheet.version, [{"text": text}])
            sheet.diagnostics = server.diagnostics(sheet.uri)
            action = sheet.action(sheet.on("color"), title)
            new = sheet.apply(action)
            check(new.startswith(form) and ("," in new) == ("," in written) and
                  ("/" in new) == ("/" in written) and new != written,
                  "%s for %s: %s" % (title, written, new))
            if written.startswith("#"):
                check(new == new.upper() and len(new) in (4, 7), "hex in its case: %s" % new)
            if "/" in written:
                check(new.endswith(" / 0.8)"), "its alpha kept: %s" % new)
            check(sheet.diagnostics == [], "%s of %s (%s) clears it: %r" % (title, written, new, sheet.diagnostics))


@with_server
def test_decimals_read_back(server):
    """oklch() and hsl() with decimals read back a hair off the 8-bit colour
    found: the edit is what reads back passing, so it clears the diagnostic.
    (Without that, about one pair in ten stayed at 4.49:1.)"""
    for written, back in (("oklch(74% 0.089 117)", "#34571e"), ("hsl(125, 26%, 27%)", "#d888a9"),
                          ("oklch(69% 0.177 27)", "#beadda"), ("hsl(234, 18%, 67%)", "#89b2d4")):
        text = ".a { color: %s; background: %s; }\n" % (written, back)
        sheet = Sheet(server, text, "decimals-%s.css" % back[1:])
        new = sheet.apply(sheet.action(sheet.on("color"), "Make readable (AA)"))
        check(new.startswith(written[:4]) and sheet.diagnostics == [],
              "%s on %s as %s: %r" % (written, back, new, [d["message"] for d in sheet.diagnostics]))


@with_server
def test_palette_colour(server):
    """Use a palette colour that passes: the nearest of the sheet's own that
    does, by name, with its ratio by WCAG's formula."""
    text = (":root { --ink: #1a1a1a; --accent: #0066cc; --faint: #999999; }\n"
            ".muted-note { color: var(--faint); }\n")
    sheet = Sheet(server, text)
    diagnostic = sheet.on("color")
    action = sheet.action(diagnostic, "Use a palette colour that passes")
    check(action["title"] == "Use a palette colour that passes: --accent (%s)" % ratio_text(wcag("#0066cc", "#ffffff")),
          action["title"])
    check(sheet.apply(action) == "var(--accent)" and sheet.diagnostics == [],
          "%r, %r" % (sheet.text, sheet.diagnostics))
    # None passes: no such action.
    sheet = Sheet(server, ":root { --faint: #999999; --paper: #fff; }\n.m { color: var(--faint); }\n", "none.css")
    titles = [a["title"] for a in sheet.actions(sheet.on("color"))]
    check(not any(t.startswith("Use a palette") for t in titles), "no palette colour passes: %r" % titles)


@with_server
def test_levels(server):
    """Large text needs 3:1, so its AA is 3:1 and its AAA 4.5:1; a border's
    the same; the edit clears the diagnostic."""
    text = ".big { color: #aaaaaa; font-size: 24px; }\n.box { border: 1px solid #dddddd; }\n"
    for part, titles in (("color", ["Make readable (AA)", "Make readable (AAA)"]),
                         ("border", ["Make readable (AA)", "Make readable (AAA)"])):
        sheet = Sheet(server, text, "levels-%s.css" % part)
        diagnostic = sheet.on(part)
        check("needs 3:1" in diagnostic["message"] or "(3:1)" in diagnostic["message"], diagnostic["message"])
        check([a["title"] for a in sheet.actions(diagnostic)][:2] == titles, "titles")
        aa = sheet.edit_of(sheet.action(diagnostic, "Make readable (AA)"))["newText"]
        aaa = sheet.edit_of(sheet.action(diagnostic, "Make readable (AAA)"))["newText"]
        check(3 <= wcag(aa, "#ffffff") < 4.5 and wcag(aaa, "#ffffff") >= 4.5, "%s %s" % (aa, aaa))
        sheet.apply(sheet.action(diagnostic, "Make readable (AA)"))
        check(all(not d["range"]["start"] == position_of(sheet.text, sheet.text.index(part))
                  for d in sheet.diagnostics), "cleared: %r" % sheet.diagnostics)


@with_server
def test_nothing_to_offer(server):
    """light-dark() keeps both its colours, a mix is not flattened; no edit
    where the diagnostic is stale or its data not the server's, out of
    reach, and no error either."""
    text = ":root { color-scheme: light dark; }\n.a { color: light-dark(#999999, #666666); background: light-dark(#fff, #000); }\n"
    sheet = Sheet(server, text, "light-dark.css")
    check({d["data"]["mode"] for d in sheet.diagnostics} == {"base", "dark"}, "both modes fail")
    for mode, inner in (("base", "#999999"), ("dark", "#666666")):
        diagnostic = next(d for d in sheet.diagnostics if d["data"]["mode"] == mode)
        edit = sheet.edit_of(sheet.action(diagnostic, "Make readable (AA)"))
        at = text.index(inner)
        check(edit["range"] == {"start": position_of(text, at), "end": position_of(text, at + 7)},
              "in %s, light-dark()'s own colour alone: %r" % (mode, edit))
    sheet.apply(sheet.action(next(d for d in sheet.diagnostics if d["data"]["mode"] == "base"), "Make readable (AA)"))
    check("light-dark(%s, #666666)" % PASSING_GREY in sheet.text and
          [d["data"]["mode"] for d in sheet.diagnostics] == ["dark"], "the base fixed, dark left: %r" % sheet.text)
    # A mix is no colour written out: it stays.
    sheet = Sheet(server, ".a { color: color-mix(in srgb, #999999 50%, #999999); }\n", "mix.css")
    titles = [a["title"] for a in sheet.actions(sheet.on("color"))]
    check(not any(t.startswith("Make readable") for t in titles), "color-mix() is not flattened: %r" % titles)
    # Black at 30% on white reaches 2.1:1 at most, its alpha kept.
    sheet = Sheet(server, ".a { color: rgb(0 0 0 / 30%); }\n", "out-of-reach.css")
    titles = [a["title"] for a in sheet.actions(sheet.on("color"))]
    check(not any(t.startswith("Make readable") for t in titles), "out of reach: %r" % titles)
    sheet = Sheet(server, ".a { color: #999999; }\n", "stale.css")
    diagnostic = sheet.on("color")
    server.change(sheet.uri, 2, [{"text": ".a { color: #000000; }\n"}])
    check(server.diagnostics(sheet.uri) == [], "fixed")
    check(sheet.actions(diagnostic) == [], "a stale diagnostic gets nothing")
    for data in (None, 7, "x", [], {"selector": 5}, {"foreAt": {"uri": 3, "range": "r"}}):
        bad = dict(diagnostic, data=data)
        check(sheet.actions(bad) == [], "data %r gets nothing" % (data,))


def rgb_of(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


# A failing pair whose fore colour a Sass variable gives: each sheet, where
# the value made readable begins (the end of the first occurrence of the
# text given), and the AA edit's text (None: whatever reaches 3:1).
SASS_CASES = [
    ("$ink: #777777;\n.card { color: $ink; background: #fff; }\n", "$ink: ", PASSING_GREY),
    # Set twice: the later is in effect; a later !default changes nothing.
    ("$ink: #eeeeee;\n$ink: #777777;\n.card { color: $ink; background: #fff; }\n", "\n$ink: ", PASSING_GREY),
    ("$ink: #777777;\n$ink: #eeeeee !default;\n.card { color: $ink; background: #fff; }\n", "$ink: ",
     PASSING_GREY),
    ("$ink: #eeeeee; $ink: #777777; $ink: #eeeeee !default;\n.card { color: $ink; background: #fff; }\n",
     "; $ink: ", PASSING_GREY),
    ("$ink: #777777 !default;\n.card { color: $ink; background: #fff; }\n", "$ink: ", PASSING_GREY),
    # A plain alias: the variable that holds the literal.
    ("$grey: #777777;\n$ink: $grey;\n.card { color: $ink; background: #fff; }\n", "$grey: ", PASSING_GREY),
    # Its own syntax; a border's colour among its parts.
    ("$ink: rgb(119 119 119);\n.card { color: $ink; background: #fff; }\n", "$ink: ",
     "rgb(%d %d %d)" % rgb_of(PASSING_GREY)),
    ("$line: #dddddd;\n.box { border: 1px solid $line; }\n", "$line: ", None),
]


@with_server
def test_sass_variable(server):
    """A Sass variable's fore colour is made readable where the assignment
    in effect writes it, in its syntax; the edit clears the diagnostic."""
    for number, (text, before, expected) in enumerate(SASS_CASES):
        sheet = Sheet(server, text, "variable-%d.scss" % number, "scss")
        diagnostic = sheet.on("color" if "color" in text else "border")
        edit = sheet.edit_of(sheet.action(diagnostic, "Make readable (AA)"))
        at = text.index(before) + len(before)
        check(edit["range"]["start"] == position_of(text, at), "%r: edited at %r" % (text, edit))
        check(edit["newText"] == expected if expected else 3 <= wcag(edit["newText"], "#ffffff") < 4.5,
              "%r: %r" % (text, edit))
        sheet.apply(sheet.action(diagnostic, "Make readable (AA)"))
        check(sheet.diagnostics == [], "%r fixed: %r, %r" % (text, sheet.text, sheet.diagnostics))


@with_server
def test_sass_nothing_wrong(server):
    """No edit where the variable's colour is computed, or where the pair
    would still fail once the variable changes all it feeds; none of an
    assignment that comes after the rule."""
    for text in ("$base: #999999;\n$ink: darken($base, 10%);\n.card { color: $ink; background: #fff; }\n",
                 "$base: #777777;\n$ink: $base;\n$paper: lighten($base, 45%);\n"
                 ".card { color: $ink; background: $paper; }\n"):
        sheet = Sheet(server, text, "computed-%d.scss" % len(text), "scss")
        titles = [a["title"] for a in sheet.actions(sheet.on("color"))]
        check(not any(t.startswith("Make readable") for t in titles), "%r: %r" % (text, titles))
    # Sass gives .card the first; an edit of the second would not be seen there.
    text = "$ink: #eeeeee;\n.card { color: $ink; background: #fff; }\n$ink: #777777;\n"
    sheet = Sheet(server, text, "later.scss", "scss")
    for action in sheet.actions(sheet.on("color")):
        check(sheet.edit_of(action)["range"]["start"]["line"] == 0, "not the later one: %r" % action)


def test_sass_partial():
    """A variable set in an imported partial is edited there, on the
    partial's URI; one the sheet sets before the import, whose !default then
    changes nothing, in the sheet."""
    folder = tempfile.mkdtemp()
    server = Server()
    try:
        server.initialize(root=folder)
        partial = "// The theme's colours\n$ink: #777777 !default;\n$paper: #fff;\n"
        partial_path = os.path.join(folder, "_colours.scss")
        with open(partial_path, "w", encoding="utf-8") as file:
            file.write(partial)
        own = "$ink: #777777;\n@import 'colours';\n.own { color: $ink; background: $paper; }\n"
        own_uri = server.open(os.path.join(folder, "own.scss"), own, "scss")
        text = "@import 'colours';\n.card { color: $ink; background: $paper; }\n"
        uri = server.open(os.path.join(folder, "sheet.scss"), text, "scss")
        partial_uri = uri_of(partial_path)
        for sheet_uri, edited_uri, edited_text in ((uri, partial_uri, partial), (own_uri, own_uri, own)):
            diagnostics = server.diagnostics(sheet_uri)
            check(len(diagnostics) == 1, "one failing pair: %r" % diagnostics)
            actions = {a["title"]: a for a in server.result("textDocument/codeAction", {
                "textDocument": {"uri": sheet_uri}, "range": diagnostics[0]["range"],
                "context": {"diagnostics": diagnostics}})}
            changes = actions["Make readable (AA)"]["edit"]["changes"]
            at = edited_text.index("#777777")
            check(changes == {edited_uri: [{"range": {"start": position_of(edited_text, at),
                                                      "end": position_of(edited_text, at + 7)},
                                            "newText": PASSING_GREY}]}, "%s: %r" % (sheet_uri, changes))
        # The partial's edit made as the editor makes it: the sheet passes.
        server.open(partial_path, partial, "scss")
        server.forget()
        server.change(partial_uri, 2, [{"text": partial.replace("#777777", PASSING_GREY)}])
        check(server.diagnostics(uri) == [], "the sheet passes once its partial is edited")
        check(server.finish() == 0, "exit")
    finally:
        server.kill()
        shutil.rmtree(folder)


def edited(text, edits):
    """text with a WorkspaceEdit's edits for it made, the last first."""
    for edit in sorted(edits, key=lambda e: (e["range"]["start"]["line"], e["range"]["start"]["character"]),
                       reverse=True):
        text = text[:offset_of(text, edit["range"]["start"])] + edit["newText"] + text[offset_of(text, edit["range"]["end"]):]
    return text


def hex_of_object(text):
    """An sRGB colour object's components as 8-bit hex."""
    components = json.loads(text)["components"]
    return "#" + "".join("%02x" % round(c * 255) for c in components)


def test_rules_and_tokens():
    """A rule's fore colour made readable in the token file that writes it
    (an alias followed to its token, a colour object kept an object), in the
    stylesheet palette's custom property, or in the rule itself; and the
    palette's nearest passing colour named in the rule instead."""
    here = os.path.dirname(os.path.abspath(__file__))
    folder = tempfile.mkdtemp()
    server = Server()
    try:
        for name in ("tokens.json", "palette.css"):
            shutil.copy(os.path.join(here, name), folder)
        with open(os.path.join(folder, "tokens.json"), encoding="utf-8") as file:
            tokens = file.read()
        server.initialize({"palette": "palette.css"}, root=folder)
        rules = ("# palette: tokens.json\ncolour.muted on colour.paper: AA\n"
                 "colour.accent on colour.paper: AAA\n#999 on colour.paper: AA\n")
        rules_path = os.path.join(folder, "contrast.rules")
        rules_uri = server.open(rules_path, rules, "plaintext")
        diagnostics = server.diagnostics(rules_uri)
        check(len(diagnostics) == 3, "three failing rules: %r" % [d["message"] for d in diagnostics])

        def actions(diagnostic):
            return {a["title"]: a for a in server.result("textDocument/codeAction", {
                "textDocument": {"uri": rules_uri}, "range": diagnostic["range"],
                "context": {"diagnostics": [diagnostic]}})}

        muted, accent, literal = diagnostics
        tokens_uri = uri_of(os.path.join(folder, "tokens.json"))
        # colour.muted is {colour.grey}: the grey's own value is edited.
        offered = actions(muted)
        aa = offered["Make readable (AA)"]["edit"]["changes"]
        grey = tokens.index('"#777777"') + 1
        check(list(aa) == [tokens_uri] and aa[tokens_uri] == [{
            "range": {"start": position_of(tokens, grey), "end": position_of(tokens, grey + 7)},
            "newText": PASSING_GREY}], "muted made readable in colour.grey: %r" % aa)
        title = "Use a palette colour that passes: colour.accent (%s)" % ratio_text(wcag("#0066cc", "#ffffff"))
        check(title in offered, "%r among %r" % (title, list(offered)))
        check(edited(rules, offered[title]["edit"]["changes"][rules_uri]).split("\n")[1] ==
              "colour.accent on colour.paper: AA", "the rule names the palette's colour")
        # A colour object stays one, its layout and members kept; at AAA, as
        # AA would leave the rule failing.
        offered = actions(accent)
        check([t for t in offered if t.startswith("Make readable")] == ["Make readable (AAA)"],
              "AAA alone: %r" % list(offered))
        objects = offered["Make readable (AAA)"]["edit"]["changes"][tokens_uri]
        start = tokens.index('{ "colorSpace"')
        written = objects[0]["newText"]
        check(len(objects) == 1 and objects[0]["range"]["start"] == position_of(tokens, start) and
              written.startswith('{ "colorSpace": "srgb", "components": [') and written.endswith("] }") and
              wcag(hex_of_object(written), "#ffffff") >= 7, "accent as an object: %r" % objects)
        # The rule's own colour, in the rule.
        own = actions(literal)["Make readable (AA)"]["edit"]["changes"]
        check(list(own) == [rules_uri] and own[rules_uri][0]["newText"] == PASSING_GREY and
              own[rules_uri][0]["range"]["start"] == {"line": 3, "character": 0}, "#999 in the rule: %r" % own)

        # The edits made, as the editor makes them: every rule holds.
        server.open(os.path.join(folder, "tokens.json"), tokens, "json")
        server.forget()
        server.change(tokens_uri, 2, [{"text": edited(tokens, aa[tokens_uri] + objects)}])
        server.change(rules_uri, 2, [{"text": edited(rules, own[rules_uri])}])
        # Published after each change; the last after both.
        server.diagnostics(rules_uri)
        diagnostics = server.diagnostics(rules_uri)
        check(diagnostics == [], "every rule holds after the edits: %r" % [d["message"] for d in diagnostics])

        # A stylesheet palette: --muted is var(--grey, #000), so --grey's value.
        css_uri = server.open(os.path.join(folder, "b.rules"), "muted on paper: AA\n", "plaintext")
        diagnostic = server.diagnostics(css_uri)[0]
        edit = server.result("textDocument/codeAction", {
            "textDocument": {"uri": css_uri}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic]}})[0]["edit"]["changes"]
        with open(os.path.join(folder, "palette.css"), encoding="utf-8") as file:
            css = file.read()
        at = css.index("#777777")
        check(edit == {uri_of(os.path.join(folder, "palette.css")): [{
            "range": {"start": position_of(css, at), "end": position_of(css, at + 7)}, "newText": PASSING_GREY}]},
            "in --grey's value: %r" % edit)
        # A Sass palette: $muted is $grey, so $grey's value; its hex short where it can be.
        shutil.copy(os.path.join(here, "palette.scss"), folder)
        with open(os.path.join(folder, "palette.scss"), encoding="utf-8") as file:
            scss = file.read()
        sass_uri = server.open(os.path.join(folder, "sass.rules"),
                               "# palette: palette.scss\n$muted on $paper: AAA\n", "plaintext")
        diagnostic = server.diagnostics(sass_uri)[0]
        edit = {a["title"]: a for a in server.result("textDocument/codeAction", {
            "textDocument": {"uri": sass_uri}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic]}})}["Make readable (AAA)"]["edit"]["changes"]
        at = scss.index("#777777")
        aaa = list(edit.values())[0][0]["newText"]
        check(list(edit) == [uri_of(os.path.join(folder, "palette.scss"))] and
              list(edit.values())[0][0]["range"]["start"] == position_of(scss, at) and
              wcag(aaa, "#ffffff") >= 7, "in $grey's value: %r" % edit)
        # A rule that needs AAA: AA's grey would leave it failing, so AAA alone.
        aaa_uri = server.open(os.path.join(folder, "c.rules"), "grey on paper: AAA\n", "plaintext")
        diagnostic = server.diagnostics(aaa_uri)[0]
        titles = [a["title"] for a in server.result("textDocument/codeAction", {
            "textDocument": {"uri": aaa_uri}, "range": diagnostic["range"],
            "context": {"diagnostics": [diagnostic]}})]
        check([t for t in titles if t.startswith("Make readable")] == ["Make readable (AAA)"],
              "AAA alone: %r" % titles)
        check(server.finish() == 0, "exit")
    finally:
        server.kill()
        shutil.rmtree(folder)


def test_set_up_said_alike():
    """lsp --help shows each editor's set-up as the README has it, line for line."""
    help_text = subprocess.run([CLI, "lsp", "--help"], capture_output=True, text=True, check=True).stdout
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md"),
              encoding="utf-8") as file:
        readme = file.read()
    lines = readme.split("\n")
    set_up = help_text[help_text.index("Started in an editor"):].split("\n")
    code = [line[4:] for line in set_up if line.startswith("    ")]
    check(len(code) > 20, "the set-up of five editors: %r" % set_up)
    for line in code:
        if line.startswith("(Neovim 0.7: "):
            check(line[len("(Neovim 0.7: "):-1] in readme, "the README: " + line)
        else:
            check(line in lines, "a line of the help not in the README: %r" % line)
    for editor in ("Neovim", "Helix", "Kate", "VS Code", "Emacs"):
        check(any(l.startswith("  " + editor) for l in set_up), editor + " in the help")


TESTS = [test_make_readable, test_custom_property_elsewhere, test_same_syntax, test_decimals_read_back,
         test_palette_colour, test_levels, test_nothing_to_offer, test_sass_variable,
         test_sass_nothing_wrong, test_sass_partial, test_rules_and_tokens,
         test_set_up_said_alike]


if __name__ == "__main__":
    run(TESTS)
