// The palette readers: what each format yields, what it skips and why.

#include "Palette.h"
#include "PaletteFile.h"
#include "Selectors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <map>

namespace {
// "name=#RRGGBB@alpha where" for each colour and "where name: reason" for
// each skip, the base's and then each mode's; or the error alone.
QStringList Listed(const Palette &palette)
{
    QStringList read;
    if (!palette.error.empty()) {
        return {QStringLiteral("error ") + QString::fromStdString(palette.error)};
    }
    for (const PaletteColour &colour : palette.colours) {
        QString entry = QString::fromStdString(colour.name) + u'=' +
                        QString::fromStdString(ReadoutText(colour.colour.colour));
        if (colour.colour.alpha < 1) {
            entry += QStringLiteral("@%1").arg(colour.colour.alpha, 0, 'f', 2);
        }
        read << entry + u' ' + QString::fromStdString(colour.where.Text());
    }
    for (const PaletteSkip &skip : palette.skipped) {
        read << QString::fromStdString(skip.where + " " + skip.name + ": " + skip.reason);
    }
    // Each mode whole, after the base: "[.dark] name=#RRGGBB where".
    for (const Palette &mode : palette.modes) {
        for (const PaletteColour &colour : mode.colours) {
            read << QString::fromStdString("[" + mode.mode + "] " + colour.name + "=" +
                                           ReadoutText(colour.colour.colour) + " " +
                                           colour.where.Text());
        }
        for (const PaletteSkip &skip : mode.skipped) {
            read << QString::fromStdString("[" + mode.mode + "] " + skip.where + " " + skip.name +
                                           ": " + skip.reason);
        }
    }
    return read;
}

QStringList Read(const char *text, const char *file)
{
    return Listed(ReadPalette(text, file));
}
} // namespace

class tst_Palette : public QObject {
    Q_OBJECT

private slots:
    void readers_data();
    void readers();
    void byteOrderMark_data();
    void byteOrderMark();
    void longChainsResolve();
    void colourObjects_data();
    void colourObjects();
    void plainlyNoColourIsCounted();
    void sassAsDartSassComputesIt_data();
    void sassAsDartSassComputesIt();
    void sassRefusedAsDartSassRefuses_data();
    void sassRefusedAsDartSassRefuses();
    void sassByHand_data();
    void sassByHand();
    void importsAreRead();
    void importedEntriesKeepTheirPlaces_data();
    void importedEntriesKeepTheirPlaces();
    void cssImportsNotReadAreSaid_data();
    void cssImportsNotReadAreSaid();
    void sassForwardShowsAndHides_data();
    void sassForwardShowsAndHides();
    void resolverModifiersAreModes();
    void designSystems_data();
    void designSystems();
    void tokensStudioAsItsTransformsResolveIt_data();
    void tokensStudioAsItsTransformsResolveIt();
    void tokensStudioByHand_data();
    void tokensStudioByHand();
    void tokensStudioReferencesCannotGrowWithoutEnd();
    void cascadeAsBrowsersGiveIt_data();
    void cascadeAsBrowsersGiveIt();
    void themeSelectors_data();
    void themeSelectors();
    void sheetModes_data();
    void sheetModes();
};

void tst_Palette::readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("stylesheet")
        << ":root {\n  --a: #fff; /* --b: #000; */\n  --c: var(--a, red);\n}\n"
           "$d: rgb(0 0 0 / 50%) !default; // $e: #111;\n$f: $d;\n--g: 1rem;\nfont: var(--a);\n"
        << "s.scss"
        << QStringList{"--a=#FFFFFF s.scss:2", "--c=#FFFFFF s.scss:3", "$d=#000000@0.50 s.scss:5",
                       "$f=#000000@0.50 s.scss:6", "s.scss:7 --g: not a colour: 1rem"};
    // Nested 100,000 deep: the fallbacks of names not set taken in one pass,
    // and those inside a value refused past their depth, never followed down.
    const int deep = 100000;
    QTest::newRow("var() fallbacks 100,000 deep")
        << ":root {\n  --x: " + QString(QStringLiteral("var(--none, ")).repeated(deep) + "#fff" +
               QString(u')').repeated(deep) + ";\n}\n"
        << "s.css" << QStringList{"--x=#FFFFFF s.css:2"};
    QTest::newRow("var() fallbacks 100,000 deep inside a value")
        << ":root {\n  --x: 1px solid " + QString(QStringLiteral("var(--none, ")).repeated(deep) +
               "#fff" + QString(u')').repeated(deep) + ";\n}\n"
        << "s.css" << QStringList{"s.css:2 --x: its var() fallbacks nest deeper than 64"};
    QTest::newRow("Sass functions 100,000 deep")
        << "$x: " + QString(QStringLiteral("lighten(")).repeated(deep) + "#000" +
               QString(QStringLiteral(", 1%)")).repeated(deep) + ";\n"
        << "s.scss"
        << QStringList{
               "s.scss:1 $x: not a colour: " + QString(QStringLiteral("lighten(")).repeated(10) +
               QStringLiteral("…: its brackets nest deeper than 32")};
    // currentColor is meant as a colour, and said with why it is none.
    QTest::newRow("currentColor, in CSS and in Sass")
        << ":root {\n  --a: currentColor;\n}\n$b: currentcolor;\n"
        << "s.scss"
        << QStringList{"s.scss:2 --a: not a colour: currentColor is the colour of the text where "
                       "it is used, not a colour of its own",
                       "s.scss:4 $b: not a colour: currentColor is the colour of the text where it "
                       "is used, not a colour of its own"};
    QTest::newRow("stylesheet references")
        << "--x: var(--y);\n--y: var(--x);\n--z: var(--none);\n--w: var(--g);\n--g: 2px;\n"
           ".o { --q: red; }\n--v: var(, --g);\n--u: var(--y);\n--t: var(--u);\n"
        << "r.css"
        << QStringList{"--q=#FF0000 r.css:6",
                       "r.css:1 --x: refers to itself: --x -> --y -> --x",
                       "r.css:2 --y: refers to itself: --y -> --x -> --y",
                       "r.css:3 --z: refers to --none, which is not in the palette",
                       "r.css:4 --w: refers to --g, which is no colour",
                       "r.css:5 --g: not a colour: 2px",
                       "r.css:7 --v: not a colour: var(, --g)",
                       "r.css:8 --u: refers to --y, which refers to itself",
                       "r.css:9 --t: refers to --y, which refers to itself"};
    // Printing and narrow screens are checked apart; what every screen matches is the page.
    QTest::newRow("modes: a print or width query is a mode, a query every screen matches the base")
        << ":root { --a: #000; --b: #fff; }\n@media print { :root { --a: #111; } }\n"
           "@media screen { :root { --b: #eee; } }\n"
           "@media (max-width: 40em) { :root { --a: #222; } }\n"
        << "q.css"
        << QStringList{"--a=#000000 q.css:1",
                       "--b=#EEEEEE q.css:3",
                       "[@media print] --a=#111111 q.css:2",
                       "[@media print] --b=#EEEEEE q.css:3",
                       "[@media (max-width: 40em)] --a=#222222 q.css:4",
                       "[@media (max-width: 40em)] --b=#EEEEEE q.css:3"};
    QTest::newRow("stylesheet: the later value wins in the same rule")
        << ":root { --b: #fff; }\n:root { --b: #000; --c: red; }\n.dark { --b: #111; }\n"
        << "w.css"
        << QStringList{"--b=#000000 w.css:2", "--c=#FF0000 w.css:2", "[.dark] --b=#111111 w.css:3",
                       "[.dark] --c=#FF0000 w.css:2"};
    QTest::newRow("modes: a theme's class and the dark scheme's query")
        << ".light, :root { --bg: #fff; --fg: #111; --link: var(--fg); }\n"
           ".dark, .dark-theme { --bg: #000;\n  --fg: #eee; }\n"
           "@media (prefers-color-scheme: dark) {\n  :root { --bg: #222; }\n}\n"
        << "m.css"
        << QStringList{"--bg=#FFFFFF m.css:1",
                       "--fg=#111111 m.css:1",
                       "--link=#111111 m.css:1",
                       "[.dark, .dark-theme] --bg=#000000 m.css:2",
                       "[.dark, .dark-theme] --fg=#EEEEEE m.css:3",
                       "[.dark, .dark-theme] --link=#EEEEEE m.css:1",
                       "[@media (prefers-color-scheme: dark)] --bg=#222222 m.css:5",
                       "[@media (prefers-color-scheme: dark)] --fg=#111111 m.css:1",
                       "[@media (prefers-color-scheme: dark)] --link=#111111 m.css:1"};
    QTest::newRow("modes: @layer and @theme are the base, as is a component's own block")
        << "@layer theme {\n  :root, :host { --a: #123456; }\n}\n"
           "@theme default { --b: oklch(62.3% 0.214 259.815); }\n.button { --c: var(--a); }\n"
        << "t.css"
        << QStringList{"--a=#123456 t.css:2", "--b=#2B7FFF t.css:4", "--c=#123456 t.css:5"};
    QTest::newRow("modes: a component's rule is no mode, and keeps its values to itself")
        << ":root{--fg:#111;--bg:#fff} h1{--fg:#333} .btn:focus-visible{--bg:blue}\n"
           ".card .title{--fg:red; --own:#0f0} .dark{--fg:#eee;--bg:#000}\n"
           "html[data-theme=dim], [data-bs-theme=x] {--fg:#444}\n"
        << "c.css"
        << QStringList{"--fg=#111111 c.css:1",
                       "--bg=#FFFFFF c.css:1",
                       "--own=#00FF00 c.css:2",
                       "[.dark] --fg=#EEEEEE c.css:2",
                       "[.dark] --bg=#000000 c.css:2",
                       "[.dark] --own=#00FF00 c.css:2",
                       "[html[data-theme=dim], [data-bs-theme=x]] --fg=#444444 c.css:3",
                       "[html[data-theme=dim], [data-bs-theme=x]] --bg=#FFFFFF c.css:1",
                       "[html[data-theme=dim], [data-bs-theme=x]] --own=#00FF00 c.css:2"};
    QTest::newRow("modes: a class setting one colour of the root again is no theme")
        << ":root{--fg:#212529;--bg:#fff;--link:#0d6efd;--ring:#0d6efd;--grad:linear-gradient(#fff,"
           "#eee)}\n"
           ".focus-ring-danger{--ring:#dc3545} .btn-outline-primary{--grad:none}\n"
           ".dark{--fg:#eee;--bg:#000}\n"
        << "s.css"
        << QStringList{"--fg=#212529 s.css:1",
                       "--bg=#FFFFFF s.css:1",
                       "--link=#0D6EFD s.css:1",
                       "--ring=#0D6EFD s.css:1",
                       "s.css:1 --grad: not a colour: linear-gradient(#fff,#eee)",
                       "[.dark] --fg=#EEEEEE s.css:3",
                       "[.dark] --bg=#000000 s.css:3",
                       "[.dark] --link=#0D6EFD s.css:1",
                       "[.dark] --ring=#0D6EFD s.css:1",
                       "[.dark] s.css:1 --grad: not a colour: linear-gradient(#fff,#eee)"};
    QTest::newRow("modes: a component's variant is no mode, a theme's class is")
        << ".btn { --fg: #000; --bg: #fff; }\n.btn-primary { --fg: #fff; --bg: #00f; --ring: #00f; "
           "}\n"
           ".btn-danger { --ring: #f00; }\n.theme { --page: #fff; }\n.theme-dark { --page: #000; "
           "}\n"
        << "v.css"
        << QStringList{"--fg=#000000 v.css:1",
                       "--bg=#FFFFFF v.css:1",
                       "--ring=#0000FF v.css:2",
                       "--page=#FFFFFF v.css:4",
                       "[.theme-dark] --fg=#000000 v.css:1",
                       "[.theme-dark] --bg=#FFFFFF v.css:1",
                       "[.theme-dark] --ring=#0000FF v.css:2",
                       "[.theme-dark] --page=#000000 v.css:5"};
    QTest::newRow("modes: light-dark() offers a dark mode")
        << ":root { --fg: light-dark(#111, #eee); --bg: #fff; }\n"
        << "ld.css"
        << QStringList{"--fg=#111111 ld.css:1", "--bg=#FFFFFF ld.css:1",
                       "[dark] --fg=#EEEEEE ld.css:1", "[dark] --bg=#FFFFFF ld.css:1"};
    QTest::newRow("var() inside colour functions, and fallbacks")
        << ":root {\n --hue: 120;\n --c: hsl(var(--hue) 100% 25%);\n"
           " --d: hsl(var(--other, 240) 100% 50%);\n --e: var(--missing, var(--also, #abc));\n"
           " --f: rgb(from var(--c) r g calc(b + 255));\n"
           " --g: color-mix(in srgb, var(--c) 50%, black);\n --h: hsl(var(--nowhere) 0% 0%);\n}\n"
        << "v.css"
        << QStringList{"--c=#008000 v.css:3",
                       "--d=#0000FF v.css:4",
                       "--e=#AABBCC v.css:5",
                       "--f=#0080FF v.css:6",
                       "--g=#004000 v.css:7",
                       "v.css:2 --hue: not a colour: 120",
                       "v.css:8 --h: refers to --nowhere, which is not in the palette"};
    QTest::newRow("a circle through a colour function")
        << "--a: oklch(0.5 0.1 var(--b));\n--b: var(--a);\n"
        << "c.css"
        << QStringList{"c.css:1 --a: refers to itself: --a -> --b -> --a",
                       "c.css:2 --b: refers to --a, which is no colour"};
    QTest::newRow("a name that leads into a circle is not on it")
        << "--lead: var(--x);\n--x: var(--y);\n--y: var(--x);\n"
        << "c.css"
        << QStringList{"c.css:1 --lead: refers to --x, which refers to itself",
                       "c.css:2 --x: refers to itself: --x -> --y -> --x",
                       "c.css:3 --y: refers to itself: --y -> --x -> --y"};
    QTest::newRow("a colour function that leads into a circle is not on it")
        << "--in: color-mix(in srgb, var(--x), white);\n--x: oklch(0.5 0.1 var(--y));\n"
           "--y: var(--x);\n"
        << "c.css"
        << QStringList{"c.css:1 --in: refers to --x, which refers to itself",
                       "c.css:2 --x: refers to itself: --x -> --y -> --x",
                       "c.css:3 --y: refers to --x, which is no colour"};
    // Themes as sibling classes: a block is a mode where at least half its
    // names are set by another block, else it belongs to the base.
    QTest::newRow("modes: a sibling class setting half its names again")
        << ".a { --x: #111; --y: #222; }\n.b { --x: #333; --z: #444; }\n"
        << "h.css"
        << QStringList{"--x=#111111 h.css:1", "--y=#222222 h.css:1", "[.b] --x=#333333 h.css:2",
                       "[.b] --y=#222222 h.css:1", "[.b] --z=#444444 h.css:2"};
    QTest::newRow("modes: a sibling class setting less than half its names again")
        << ".a { --x: #111; --y: #222; }\n.b { --x: #333; --z: #444; --w: #555; }\n"
        << "h.css"
        << QStringList{"--x=#333333 h.css:2", "--y=#222222 h.css:1", "--z=#444444 h.css:2",
                       "--w=#555555 h.css:2"};
    QTest::newRow("what strings and url() hold is no comment")
        << "--font: \"a /* b */ c\";\n--bg: url(//cdn.example/x.png);\n--fg: #fff; // note\n"
           "--x: #000; /* --y: #111; */\n/* --z: #333; */\n"
        << "u.scss"
        << QStringList{"--fg=#FFFFFF u.scss:3", "--x=#000000 u.scss:4",
                       "u.scss:1 --font: not a colour: \"a /* b */ c\"",
                       "u.scss:2 --bg: not a colour: url(//cdn.example/x.png)"};
    QTest::newRow("a URL after a colon is no comment")
        << "$cdn: http://cdn.example/x;\n$blue: #00f;\n"
        << "h.scss"
        << QStringList{"$blue=#0000FF h.scss:2",
                       "h.scss:1 $cdn: not a colour: http://cdn.example/x: not a value Sass gives: "
                       "http://cdn.example/x"};
    QTest::newRow("Sass: !default sets only what is not set")
        << "$a: #fff !default;\n$a: #000;\n$b: #111;\n$b: #222 !default;\n"
        << "d.scss" << QStringList{"$a=#000000 d.scss:2", "$b=#111111 d.scss:3"};
    QTest::newRow("design tokens")
        << "{\"brand\": {\"$type\": \"color\", \"main\": {\"$value\": \"#f80\"},"
           " \"dim\": {\"$value\": {\"colorSpace\": \"srgb\", \"components\": [1, 0.5, 0],"
           " \"alpha\": 0.5}}, \"link\": {\"$value\": \"{brand.main}\"}},"
           " \"gap\": {\"$type\": \"dimension\", \"$value\": \"4px\"},"
           " \"bare\": {\"$value\": \"teal\"}, \"nope\": {\"$value\": 12},"
           " \"font\": {\"$type\": \"fontFamily\", \"body\": {\"$value\": \"serif\"}}}"
        << "t.json"
        << QStringList{"brand.main=#FF8800 t.json",
                       "brand.dim=#FF8000@0.50 t.json",
                       "brand.link=#FF8800 t.json",
                       "bare=#008080 t.json",
                       "t.json gap: not a colour: a dimension token",
                       "t.json nope: not a colour: 12",
                       "t.json font.body: not a colour: a fontFamily token"};
    QTest::newRow("design tokens: $ref, $root and $extends")
        << R"({"colors": {"$type": "color",
                "blue": {"$value": {"colorSpace": "srgb", "components": [0, 0.4, 0.8]}},
                "accent": {"$root": {"$value": "#dd0000"}, "light": {"$value": "#ff2222"}}},
              "semantic": {"primary": {"$ref": "#/colors/blue"},
                "tinted": {"$type": "color", "$value": {"colorSpace": "srgb",
                  "components": [{"$ref": "#/colors/blue/$value/components/2"}, 0, 0]}},
                "root": {"$value": "{colors.accent.$root}"},
                "lost": {"$ref": "#/colors/green"}},
              "button": {"$type": "color", "bg": {"$value": "#0066cc"}, "fg": {"$value": "#fff"}},
              "danger": {"$extends": "{button}", "bg": {"$value": "#cc0000"}},
              "loop": {"a": {"$ref": "#/loop/b"}, "b": {"$ref": "#/loop/a"}}})"
        << "r.json"
        << QStringList{
               "colors.blue=#0066CC r.json",
               "colors.accent.$root=#DD0000 r.json",
               "colors.accent.light=#FF2222 r.json",
               "semantic.primary=#0066CC r.json",
               "semantic.tinted=#CC0000 r.json",
               "semantic.root=#DD0000 r.json",
               "button.bg=#0066CC r.json",
               "button.fg=#FFFFFF r.json",
               "danger.bg=#CC0000 r.json",
               "danger.fg=#FFFFFF r.json",
               "r.json semantic.lost: refers to \"#/colors/green\", which leads to no token",
               "r.json loop.a: refers to itself: loop.a -> loop.b -> loop.a",
               "r.json loop.b: refers to itself: loop.b -> loop.a -> loop.b"};
    // As the JSON library reads it: the first place, the last value.
    QTest::newRow("design tokens: a key given twice")
        << R"({"a": {"$type": "color", "$value": "#fff"}, "b": {"$type": "color", "$value": "#000"},
              "a": {"$type": "color", "$value": "#123456"}})"
        << "r.json" << QStringList{"a=#123456 r.json", "b=#000000 r.json"};
    // The same where an object's keys are many enough to be looked up by an
    // index: a group's $type found after its tokens, a group given twice
    // taking its last value whole, in its first place, a token's $value and
    // $type found among many members.
    QTest::newRow("design tokens: a key given twice among many")
        << R"({"t0": {"$type": "color", "$value": "#000000"},
              "t1": {"$type": "color", "$value": "#111111"},
              "t2": {"$type": "color", "$value": "#222222"},
              "t3": {"$type": "color", "$value": "#333333"},
              "g": {"old": {"$type": "color", "$value": "#ABCDEF"}},
              "t4": {"$type": "color", "$value": "#444444"},
              "t5": {"$type": "color", "$value": "#555555"},
              "t6": {"$type": "color", "$value": "#666666"},
              "t7": {"$type": "color", "$value": "#777777"},
              "t8": {"$type": "color", "$value": "#888888"},
              "t3": {"$type": "color", "$value": "#333334"},
              "g": {"a": {"$value": "#AA0000"}, "b": {"$value": "#BB0000"},
                    "c": {"$value": "#CC0000"}, "d": {"$value": "#DD0000"},
                    "e": {"$value": "#EE0000"}, "f": {"$value": "#FF0000"},
                    "h": {"$value": "#00AA00"}, "i": {"$value": "{t3}"}, "$type": "color"},
              "wide": {"$description": "a token of many members", "$deprecated": false,
                       "$extensions": {}, "n1": 1, "n2": 2, "n3": 3, "n4": 4,
                       "$type": "dimension", "$value": "4px"}})"
        << "r.json"
        << QStringList{"t0=#000000 r.json",  "t1=#111111 r.json",
                       "t2=#222222 r.json",  "t3=#333334 r.json",
                       "g.a=#AA0000 r.json", "g.b=#BB0000 r.json",
                       "g.c=#CC0000 r.json", "g.d=#DD0000 r.json",
                       "g.e=#EE0000 r.json", "g.f=#FF0000 r.json",
                       "g.h=#00AA00 r.json", "g.i=#333334 r.json",
                       "t4=#444444 r.json",  "t5=#555555 r.json",
                       "t6=#666666 r.json",  "t7=#777777 r.json",
                       "t8=#888888 r.json",  "r.json wide: not a colour: a dimension token"};
    // A key said again in a large object, which leaves it fewer members than
    // its index was made for: its $type is still found.
    QString group;
    QStringList dimensions;
    for (char c = 'a'; c <= 'o'; ++c) {
        group += QStringLiteral(R"("%1": {"$value": "1px"}, )").arg(QLatin1Char(c));
        dimensions
            << QStringLiteral("r.json g.%1: not a colour: a dimension token").arg(QLatin1Char(c));
    }
    QTest::newRow("design tokens: a key given twice in a group of many")
        << R"({"g": {)" + group + R"("a": {"$value": "2px"}, "$type": "dimension"}})"
        << "r.json" << dimensions;
    // Names and values written with escapes read as what they stand for,
    // and those after them as written.
    QTest::newRow("design tokens: escapes in names and values")
        << R"({"caf\u00e9": {"$type": "color", "$value": "#\u0031\u0032\u0033"},
              "say \"hi\"": {"$type": "color", "$value": "{caf\u00e9}"},
              "back\\": {"$type": "color", "$value": "{say \"hi\"}"},
              "plain": {"$type": "color", "$value": "#456"}})"
        << "e.json"
        << QStringList{"café=#112233 e.json", "say \"hi\"=#112233 e.json", "back\\=#112233 e.json",
                       "plain=#445566 e.json"};
    // Circles are named and bring in nothing: a group extending what holds
    // it, two groups extending each other, $refs within values that loop.
    QTest::newRow("design tokens: circles of $extends and $ref")
        << R"({"base": {"$type": "color", "ink": {"$value": "#111111"},
                "inner": {"$extends": "{base}", "paper": {"$value": "#ffffff"}}},
              "a": {"$type": "color", "$extends": "{b}", "ink": {"$value": "#222222"}},
              "b": {"$type": "color", "$extends": "{a}", "paper": {"$value": "#eeeeee"}},
              "c": {"$type": "color", "v": {"$value": {"$ref": "#/c/w"}},
                "w": {"$value": {"$ref": "#/c/v"}}, "z": {"$value": {"$ref": "#/c/none"}},
                "spaced": {"$value": "{ base.ink }"}, "current": {"$value": "currentColor"}}})"
        << "r.json"
        << QStringList{
               "base.ink=#111111 r.json",
               "base.inner.paper=#FFFFFF r.json",
               "a.paper=#EEEEEE r.json",
               "a.ink=#222222 r.json",
               "b.paper=#EEEEEE r.json",
               "b.ink=#222222 r.json",
               "c.spaced=#111111 r.json",
               "r.json base.inner: extends itself: base.inner -> base, which holds base.inner",
               "r.json a: extends itself: a -> b -> a",
               "r.json b: extends itself: a -> b -> a",
               "r.json c.v: refers to itself: c.v -> c.w -> c.v",
               "r.json c.w: refers to itself: c.w -> c.v -> c.w",
               "r.json c.z: refers to \"#/c/none\", which leads to no token",
               "r.json c.current: not a colour: currentColor is the colour of the text where it "
               "is used, not a colour of its own"};
    // Each level two copies of the one before: 2^40 values from 2 KB.
    QString doubling = QStringLiteral(R"({"g0": {"a": {"$value": "#fff"}})");
    for (int i = 1; i < 40; ++i) {
        doubling += QStringLiteral(R"(, "g%1": {"x": {"$ref": "#/g%2"}, "y": {"$ref": "#/g%2"}})")
                        .arg(i)
                        .arg(i - 1);
    }
    QTest::newRow("references that copy without end")
        << doubling + u'}' << "b.json"
        << QStringList{"error b.json: its $ref and $extends copy more than 100000 values"};
    QTest::newRow("style dictionary")
        << "{\"color\": {\"base\": {\"red\": {\"value\": \"#f00\"}},"
           " \"text\": {\"value\": \"{color.base.red.value}\"}},"
           " \"size\": {\"value\": \"2px\", \"type\": \"dimension\"}}"
        << "sd.json"
        << QStringList{"color.base.red=#FF0000 sd.json", "color.text=#FF0000 sd.json",
                       "sd.json size: not a colour: a dimension token"};
    QTest::newRow("GIMP palette")
        << "GIMP Palette\nName: x\nColumns: 2\n# comment\n255   0   0 Red\n  0 0 255\t"
           "Untitled\n1 2\n300 0 0 too much\n0 256 0 one past\n"
        << "p.gpl"
        << QStringList{"Red=#FF0000 p.gpl:5", "#0000FF=#0000FF p.gpl:6",
                       "p.gpl:7 1 2: not a colour line: 1 2",
                       "p.gpl:8 300 0 0 too much: not a colour line: 300 0 0 too much",
                       "p.gpl:9 0 256 0 one past: not a colour line: 0 256 0 one past"};
    QTest::newRow("GIMP palette without its header")
        << "0 0 0 black\n"
        << "q.gpl"
        << QStringList{"error q.gpl:1: not a GIMP palette: "
                       "it does not begin with \"GIMP "
                       "Palette\""};
    QTest::newRow("plain list")
        << "// colours\n#102030 ink\n\nrgb(1 2 3 / 50%) glass pane\n# a comment\nhsl(0 100% 50%)\n"
           "wobble\n"
        << "l.txt"
        << QStringList{"ink=#102030 l.txt:2", "glass pane=#010203@0.50 l.txt:4",
                       "hsl(0 100% 50%)=#FF0000 l.txt:6", "l.txt:7 wobble: not a colour: wobble"};
    QTest::newRow("a long value is cut")
        << QString(200, u'x') + u'\n' << "long.txt"
        << QStringList{QStringLiteral("long.txt:1 %1: not a colour: %2…")
                           .arg(QString(200, u'x'), QString(80, u'x'))};
    QTest::newRow("nested too deep")
        << QString(300, u'[') + QString(300, u']') << "d.json"
        << QStringList{"error d.json:1: nested deeper than 256 levels"};
    QTest::newRow("brackets in strings are text")
        << "{\"a\": {\"$value\": \"#000\", \"$description\": \"" + QString(300, u'{') + "\"}}"
        << "s.json" << QStringList{"a=#000000 s.json"};
    QTest::newRow("told by content: JSON")
        << "{\"a\": {\"$value\": \"#000\", \"$type\": \"color\"}}"
        << "colours" << QStringList{"a=#000000 colours"};
    QTest::newRow("told by content: stylesheet")
        << "--a: #000;\n"
        << "colours" << QStringList{"--a=#000000 colours:1"};
    QTest::newRow("JSON number out of range")
        << "{\"a\": {\"$value\": 1e999}}"
        << "n.json" << QStringList{"error n.json: malformed JSON: …"};
    QTest::newRow("malformed JSON") << "{\n \"a\": {\"$value\": \"#000\"},\n}\n"
                                    << "m.json" << QStringList{"error m.json:3: malformed JSON: …"};
}

void tst_Palette::readers()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QStringList, read);
    QStringList got = Read(text.toUtf8().constData(), file.toUtf8().constData());
    // An error ending in "…" names the place and the kind of error; the words
    // after it are the JSON library's own.
    if (read.size() == 1 && read.constFirst().endsWith(u'…') && got.size() == 1) {
        const QString place = read.constFirst().chopped(1);
        QVERIFY2(got.constFirst().startsWith(place) && got.constFirst().size() > place.size(),
                 qPrintable(got.constFirst()));
        return;
    }
    QCOMPARE(got, read);
}

void tst_Palette::byteOrderMark_data()
{
    // The mark goes before the bytes: decoding UTF-8 into a QString drops it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("byte-order mark: Sass")
        << "$a: #fff;\n$b: #000;\n"
        << "b.scss" << QStringList{"$a=#FFFFFF b.scss:1", "$b=#000000 b.scss:2"};
    QTest::newRow("byte-order mark: plain list") << "#102030 ink\n"
                                                 << "b.txt" << QStringList{"ink=#102030 b.txt:1"};
    QTest::newRow("byte-order mark: GIMP") << "GIMP Palette\n1 2 3 a\n"
                                           << "b.gpl" << QStringList{"a=#010203 b.gpl:2"};
    QTest::newRow("byte-order mark: JSON") << "{\"a\": {\"$value\": \"#000\"}}"
                                           << "b.json" << QStringList{"a=#000000 b.json"};
}

// What an editor saved with a byte-order mark first reads as without it.
void tst_Palette::byteOrderMark()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QStringList, read);
    const QByteArray marked = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QCOMPARE(Read(marked.constData(), file.toUtf8().constData()), read);
}

void tst_Palette::colourObjects_data()
{
    QTest::addColumn<QString>("object"); // a token's $value
    QTest::addColumn<QString>("css");    // the same colour as CSS writes it; empty: skipped
    const auto row = [](const char *space, const char *object, const char *css) {
        QTest::newRow(space) << QString::fromUtf8(object) << QString::fromUtf8(css);
    };
    // Each of the format's fourteen spaces, as CSS Color 4 (checked against
    // colorjs.io in tst_csscolour) reads the same coordinates.
    row("srgb", R"({"colorSpace": "srgb", "components": [1, 0.5, 0.25]})",
        "color(srgb 1 0.5 0.25)");
    row("srgb-linear", R"({"colorSpace": "srgb-linear", "components": [0.2, 0.4, 0.6]})",
        "color(srgb-linear 0.2 0.4 0.6)");
    row("hsl", R"({"colorSpace": "hsl", "components": [210, 60, 40]})", "hsl(210 60% 40%)");
    row("hwb", R"({"colorSpace": "hwb", "components": [120, 20, 30]})", "hwb(120 20% 30%)");
    row("lab", R"({"colorSpace": "lab", "components": [50, 40, 30]})", "lab(50 40 30)");
    row("lch", R"({"colorSpace": "lch", "components": [50, 40, 30]})", "lch(50 40 30)");
    row("oklab", R"({"colorSpace": "oklab", "components": [0.6, 0.1, -0.1]})",
        "oklab(0.6 0.1 -0.1)");
    row("oklch", R"({"colorSpace": "oklch", "components": [0.7, 0.1, 200]})", "oklch(0.7 0.1 200)");
    row("display-p3", R"({"colorSpace": "display-p3", "components": [1, 0, 0]})",
        "color(display-p3 1 0 0)");
    row("a98-rgb", R"({"colorSpace": "a98-rgb", "components": [0.4, 0.6, 0.3]})",
        "color(a98-rgb 0.4 0.6 0.3)");
    row("prophoto-rgb", R"({"colorSpace": "prophoto-rgb", "components": [0.4, 0.5, 0.3]})",
        "color(prophoto-rgb 0.4 0.5 0.3)");
    row("rec2020", R"({"colorSpace": "rec2020", "components": [0.4, 0.5, 0.3]})",
        "color(rec2020 0.4 0.5 0.3)");
    row("xyz-d65", R"({"colorSpace": "xyz-d65", "components": [0.4, 0.3, 0.2]})",
        "color(xyz-d65 0.4 0.3 0.2)");
    row("xyz-d50", R"({"colorSpace": "xyz-d50", "components": [0.2, 0.3, 0.25]})",
        "color(xyz-d50 0.2 0.3 0.25)");
    row("none and alpha",
        R"({"colorSpace": "oklch", "components": [0.6, "none", "none"], "alpha": 0.5})",
        "oklch(0.6 0 0 / 0.5)");
    row("unknown space, hex",
        R"({"colorSpace": "cmyk", "components": [0, 0, 0], "hex": "#336699"})", "#336699");
    row("unknown space, no hex", R"({"colorSpace": "cmyk", "components": [0, 0, 0]})", "");
    row("two components", R"({"colorSpace": "srgb", "components": [0, 0]})", "");
    row("a word for a component", R"({"colorSpace": "srgb", "components": [0, "red", 0]})", "");
}

void tst_Palette::colourObjects()
{
    QFETCH(QString, object);
    QFETCH(QString, css);
    const std::string tokens =
        R"({"c": {"$type": "color", "$value": )" + object.toStdString() + "}}";
    const Palette palette = ReadPalette(tokens, "t.json");
    if (css.isEmpty()) {
        QCOMPARE(palette.colours.size(), std::size_t(0));
        QCOMPARE(palette.skipped.size(), std::size_t(1));
        return;
    }
    QCOMPARE(palette.colours.size(), std::size_t(1));
    const CssColour &read = palette.colours.front().colour;
    const CssColour expected = ReadCssColour(css.toStdString());
    QVERIFY(expected.ok);
    QCOMPARE(ReadoutText(read.colour), ReadoutText(expected.colour));
    QCOMPARE(read.alpha, expected.alpha);
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY(std::abs(read.srgb[i] - expected.srgb[i]) < 1e-12);
    }
}

// A hundred thousand references in a row, and in a circle: each followed
// once (a reader that follows each chain anew takes hours here).
void tst_Palette::longChainsResolve()
{
    constexpr int n = 100000;
    std::string chain;
    for (int i = 0; i < n; ++i) {
        chain += "--c" + std::to_string(i) + ": var(--c" + std::to_string(i + 1) + ");\n";
    }
    std::string circle = chain + "--c" + std::to_string(n) + ": var(--c0);\n";
    chain += "--c" + std::to_string(n) + ": #123456;\n";

    const Palette resolved = ReadPalette(chain, "chain.css");
    QCOMPARE(resolved.colours.size(), std::size_t(n + 1));
    QCOMPARE(ReadoutText(resolved.colours.front().colour.colour), std::string("#123456"));

    const Palette round = ReadPalette(circle, "circle.css");
    QCOMPARE(round.skipped.size(), std::size_t(n + 1));
    QCOMPARE(QString::fromStdString(round.skipped[5].reason),
             QStringLiteral("refers to itself: --c5 -> --c6 -> --c7 -> … -> --c4 -> --c5"));
}

// What is plainly something else has a kind to be counted by; what looks
// like a colour but is none, or leads nowhere, has none and is listed.
void tst_Palette::plainlyNoColourIsCounted()
{
    const Palette sheet = ReadPalette("--gap: 4px;\n--bad: #12;\n--r: var(--gap);\n"
                                      "--c: rgb(1 2);\n--l: var(--lost);\n--s: oklch(from);\n"
                                      "--border: var(--width) solid red;\n"
                                      "--m: oklch(50% 0.1 var(--hue));\n",
                                      "k.css");
    QStringList kinds;
    for (const PaletteSkip &skip : sheet.skipped) {
        kinds << QString::fromStdString(skip.name + "=" + skip.kind);
    }
    QCOMPARE(kinds, (QStringList{"--gap=other value", "--bad=", "--r=reference to other value",
                                 "--c=", "--l=", "--s=", "--border=other value", "--m="}));
    // A name given again keeps the kind of what it is, still counted.
    const Palette tokens = ReadPalette(
        R"({"gap": {"$type": "dimension", "$value": "4px"}, "n": {"$value": 12},
            "x": {"$value": "#ggg"}, "w.h": {"$type": "dimension", "$value": "1px"},
            "w": {"h": {"$type": "dimension", "$value": "2px"}}})",
        "k.json");
    kinds.clear();
    for (const PaletteSkip &skip : tokens.skipped) {
        kinds << QString::fromStdString(skip.name + "=" + skip.kind + "=" + skip.reason);
    }
    QCOMPARE(kinds, (QStringList{"gap=dimension token=not a colour: a dimension token",
                                 "n=other value=not a colour: 12", "x==not a colour: #ggg",
                                 "w.h=dimension token=not a colour: a dimension token",
                                 "w.h=dimension token=named again (first at k.json)"}));
}

void tst_Palette::sassAsDartSassComputesIt_data()
{
    QTest::addColumn<QString>("scss");
    QTest::addColumn<QJsonObject>("files"); // beside it, by name
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<double>>("rgb"); // 0..255
    QTest::addColumn<double>("alpha");
    QFile file(QStringLiteral(TINTORA_PALETTE_FIXTURES "/sass.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray sheets =
        QJsonDocument::fromJson(file.readAll())[QLatin1String("cases")].toArray();
    QVERIFY(!sheets.isEmpty());
    for (const QJsonValue &sheet : sheets) {
        const QJsonObject colours = sheet[QLatin1String("colours")].toObject();
        for (auto at = colours.begin(); at != colours.end(); ++at) {
            QList<double> rgb;
            for (const QJsonValue &channel : at.value()[QLatin1String("rgb")].toArray()) {
                rgb << channel.toDouble();
            }
            QTest::addRow("%s: %s", qPrintable(sheet[QLatin1String("name")].toString()),
                          qPrintable(at.key()))
                << sheet[QLatin1String("scss")].toString()
                << sheet[QLatin1String("files")].toObject() << at.key() << rgb
                << at.value()[QLatin1String("alpha")].toDouble();
        }
    }
}

// A fixture's file in tests/palette/folder read as the palette it is, with
// the files it imports from beside it.
static Palette ReadFixture(const QString &folder, const QString &file)
{
    const QString in = QStringLiteral(TINTORA_PALETTE_FIXTURES "/") + folder + u'/';
    const auto read = [&in](const std::string &path) -> std::optional<std::string> {
        QFile used(in + QString::fromStdString(path));
        return used.open(QIODevice::ReadOnly)
                   ? std::optional<std::string>(used.readAll().toStdString())
                   : std::nullopt;
    };
    const std::optional<std::string> text = read(file.toStdString());
    if (!text) {
        Palette none;
        none.error = "the fixture " + file.toStdString() + " cannot be read";
        return none;
    }
    return ReadPalette(*text, file.toStdString(), GamutMapping::Css, read);
}

// The files of a fixture, each beside s.scss.
static PaletteLoader FilesBeside(const QJsonObject &files)
{
    return [files](const std::string &path) -> std::optional<std::string> {
        const QJsonValue text = files[QString::fromStdString(path)];
        return text.isString() ? std::optional<std::string>(text.toString().toStdString())
                               : std::nullopt;
    };
}

// Sass's colour functions, a file's own functions, maps, modules and the
// order of its statements against dart-sass (tests/palette/sass.json, made
// by scripts/colour-fixtures).
void tst_Palette::sassAsDartSassComputesIt()
{
    QFETCH(QString, scss);
    QFETCH(QJsonObject, files);
    QFETCH(QString, name);
    QFETCH(QList<double>, rgb);
    QFETCH(double, alpha);
    const Palette palette =
        ReadPalette(scss.toStdString(), "s.scss", GamutMapping::Css, FilesBeside(files));
    const PaletteColour *colour = palette.Find(name.toStdString());
    if (!colour) {
        const std::optional<PaletteSkip> skip = palette.Skipped(name.toStdString());
        QFAIL(skip ? skip->reason.c_str() : "not read");
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const double got = colour->colour.srgb[i] * 255;
        QVERIFY2(std::abs(got - rgb[static_cast<qsizetype>(i)]) < 1e-6,
                 qPrintable(QStringLiteral("channel %1: %2, not %3")
                                .arg(i)
                                .arg(got, 0, 'g', 12)
                                .arg(rgb[static_cast<qsizetype>(i)], 0, 'g', 12)));
    }
    QVERIFY(std::abs(colour->colour.alpha - alpha) < 1e-9);
}

void tst_Palette::sassRefusedAsDartSassRefuses_data()
{
    QTest::addColumn<QString>("scss");
    QTest::addColumn<QJsonObject>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QFile file(QStringLiteral(TINTORA_PALETTE_FIXTURES "/sass.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray refused =
        QJsonDocument::fromJson(file.readAll())[QLatin1String("refused")].toArray();
    QVERIFY(!refused.isEmpty());
    for (const QJsonValue &sheet : refused) {
        QTest::addRow("%s", qPrintable(sheet[QLatin1String("name")].toString()))
            << sheet[QLatin1String("scss")].toString() << sheet[QLatin1String("files")].toObject()
            << sheet[QLatin1String("variable")].toString()
            << sheet[QLatin1String("reason")].toString();
    }
}

// What dart-sass refuses is no colour, with dart-sass's reason.
void tst_Palette::sassRefusedAsDartSassRefuses()
{
    QFETCH(QString, scss);
    QFETCH(QJsonObject, files);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const Palette palette =
        ReadPalette(scss.toStdString(), "s.scss", GamutMapping::Css, FilesBeside(files));
    QVERIFY(!palette.Find(name.toStdString()));
    const std::optional<PaletteSkip> skip = palette.Skipped(name.toStdString());
    QVERIFY2(skip, "not listed");
    QVERIFY2(QString::fromStdString(skip->reason).endsWith(reason), skip->reason.c_str());
    QCOMPARE(QString::fromStdString(skip->kind), QString()); // listed, not only counted
}

void tst_Palette::sassByHand_data()
{
    QTest::addColumn<QString>("scss");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("a function defined in no file it imports")
        << "$a: #fff;\n$b: tint-color($a, 10%);\n"
        << QStringList{"$a=#FFFFFF s.scss:1",
                       "s.scss:2 $b: not a colour: tint-color($a, 10%): tint-color() is defined "
                       "in no file this one imports"};
    QTest::newRow("a function that does more than return a value")
        << "@function f($c) {\n  @if $c { @return #000; }\n  @return #fff;\n}\n$b: f(1);\n"
        << QStringList{"s.scss:5 $b: not a colour: f(1): f() does more than @return a value, and "
                       "this reader evaluates only a function that returns one"};
    QTest::newRow("if() by keywords")
        << "$a: if($condition: true, $if-true: #fff, $if-false: #000);\n"
        << QStringList{"$a=#FFFFFF s.scss:1"};
    QTest::newRow("a function of Sass's that gives no colour")
        << "$a: #fff;\n$b: invert($a);\n"
        << QStringList{"$a=#FFFFFF s.scss:1",
                       "s.scss:2 $b: not a colour: invert($a): invert() is not a colour "
                       "function this reader knows"};
    QTest::newRow("a circle through functions")
        << "$a: lighten($b, 10%);\n$b: darken($a, 10%);\n"
        << QStringList{"s.scss:1 $a: not a colour: lighten($b, 10%): refers to itself through $a",
                       "s.scss:2 $b: not a colour: darken($a, 10%): refers to itself through $a"};
    QTest::newRow("a function calling itself")
        << "@function f($c) { @return f($c); }\n$a: f(#fff);\n"
        << QStringList{"s.scss:2 $a: not a colour: f(#fff): its functions call each other deeper "
                       "than 32"};
    QTest::newRow("a number, and a colour from a CSS function holding a variable")
        << "$w: 50%;\n$c: hsl(120 100% $w);\n"
        << QStringList{"$c=#00FF00 s.scss:2", "s.scss:1 $w: not a colour: 50%"};
    QTest::newRow("a list, not a map") << "$l: (1, 2, 3);\n"
                                       << QStringList{"s.scss:1 $l: not a colour: (1, 2, 3)"};
}

void tst_Palette::sassByHand()
{
    QFETCH(QString, scss);
    QFETCH(QStringList, read);
    QCOMPARE(Read(scss.toUtf8().constData(), "s.scss"), read);
}

// @import, @use and @forward bring in the files beside the importer, each
// once: Sass's partials and indexes, never Sass's own modules.
void tst_Palette::importsAreRead()
{
    const std::map<std::string, std::string> files = {
        {"scss/_functions.scss", "@function tint($c, $w) { @return mix(white, $c, $w); }\n"},
        {"scss/_colours.scss", "@import 'main';\n$blue: #0d6efd;\n"},
        {"scss/theme/_index.scss", "$pale: tint($blue, 80%);\n"},
        {"/shared/_brand.scss", "$brand: #cc0000;\n"},
    };
    QStringList asked;
    const PaletteLoader load = [&](const std::string &path) -> std::optional<std::string> {
        asked << QString::fromStdString(path);
        const auto file = files.find(path);
        return file == files.end() ? std::nullopt : std::optional<std::string>(file->second);
    };
    const Palette palette =
        ReadPalette("@use \"sass:color\";\n@import \"functions\", 'colours';\n"
                    "@forward 'theme';\n@import 'missing';\n@import '/shared/brand';\n"
                    "$link: $blue;\n",
                    "scss/main.scss", GamutMapping::Css, load);
    QStringList read;
    for (const PaletteColour &colour : palette.colours) {
        read << QString::fromStdString(colour.name + "=" + ReadoutText(colour.colour.colour) + " " +
                                       colour.where.Text());
    }
    QCOMPARE(
        read,
        (QStringList{"$blue=#0D6EFD scss/_colours.scss:2", "$pale=#CFE2FF scss/theme/_index.scss:1",
                     "$brand=#CC0000 /shared/_brand.scss:1", "$link=#0D6EFD scss/main.scss:6"}));
    // Sass's own module is never looked for, and main.scss, read already, is not read again.
    QVERIFY(!asked.join(u' ').contains(u"sass:"));
    QVERIFY(!asked.contains(QStringLiteral("scss/main.scss")));
    QVERIFY(asked.contains(QStringLiteral("scss/_missing.scss")));
}

void tst_Palette::importedEntriesKeepTheirPlaces_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QJsonObject>("files"); // beside it
    QTest::addColumn<QStringList>("read");
    // The partial has no comment, and is read where it stands; the main
    // sheet's comment over two lines is blanked in a copy.
    QTest::newRow("Sass: a partial, a map over lines")
        << "/* two\n   lines */\n@import 'partial';\n$sizes: (\n  'small': 4px,\n"
           "  \"large\": #123456\n);\n$gap: 8px;\n$lost: $nowhere;\n$link: $ink-soft;\n"
        << QJsonObject{{"_partial.scss", "$ink: #222;\n$pad: 2px;\n\n$ink-soft: $ink;\n"}}
        << QStringList{"$ink=#222222 _partial.scss:1",
                       "$ink-soft=#222222 _partial.scss:4",
                       "$sizes.large=#123456 main.scss:6",
                       "$link=#222222 main.scss:10",
                       "_partial.scss:2 $pad: not a colour: 2px",
                       "main.scss:4 $sizes: not a colour: (\\x0A  'small': 4px,\\x0A  \"large\": "
                       "#123456\\x0A)",
                       "main.scss:5 $sizes.small: not a colour: 4px",
                       "main.scss:8 $gap: not a colour: 8px",
                       "main.scss:9 $lost: refers to $nowhere, which is not in the palette"};
    QTest::newRow("CSS: an import with a comment, a value on its own line")
        << "@import url(theme.css);\n:root {\n  --ink: #222;\n  --gap:\n     8px;\n"
           "  --pale: var(--none);\n}\n"
        << QJsonObject{{"theme.css", "/* theme */\n:root { --paper: #fff;\n  --shadow: 0 1px 2px "
                                     "var(--ink); }\n"}}
        << QStringList{"--paper=#FFFFFF theme.css:2", "--ink=#222222 main.css:3",
                       "theme.css:3 --shadow: not a colour: 0 1px 2px #222",
                       "main.css:4 --gap: not a colour: 8px",
                       "main.css:6 --pale: refers to --none, which is not in the palette"};
}

// Each entry of a sheet and of what it imports keeps its file and line, and
// its reason the text it was read from, after the imported text is read.
void tst_Palette::importedEntriesKeepTheirPlaces()
{
    QFETCH(QString, sheet);
    QFETCH(QJsonObject, files);
    QFETCH(QStringList, read);
    const std::string file =
        QTest::currentDataTag()[0] == 'S' ? std::string("main.scss") : std::string("main.css");
    const Palette palette =
        ReadPalette(sheet.toStdString(), file, GamutMapping::Css, FilesBeside(files));
    QCOMPARE(Listed(palette), read);
}

void tst_Palette::cssImportsNotReadAreSaid_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QJsonObject>("files"); // beside s.css
    QTest::addColumn<QStringList>("skipped");
    const QString root = QStringLiteral(":root { --a: #000; }\n");
    QTest::newRow("url() of no file") << "@import url(gone.css);\n" + root << QJsonObject{}
                                      << QStringList{"s.css:1 gone.css: no plain file of that "
                                                     "name beside the sheet"};
    QTest::newRow("a string, in a layer, under a condition")
        << "@import 'gone.css' layer(base) (prefers-color-scheme: dark);\n" + root << QJsonObject{}
        << QStringList{"s.css:1 gone.css: no plain file of that name beside the sheet"};
    QTest::newRow("one within an import, at its own line")
        << "@import url(a.css);\n" + root
        << QJsonObject{{"a.css", "\n@import url(gone.css);\n:root { --b: #fff; }\n"}}
        << QStringList{"a.css:2 gone.css: no plain file of that name beside the sheet"};
    QTest::newRow("a file found, and one read already, are not said")
        << "@import url(a.css);\n" + root
        << QJsonObject{{"a.css", "@import url(s.css);\n@import url(a.css);\n"}} << QStringList{};
    QTest::newRow("what lies elsewhere is not looked for")
        << "@import url(https://fonts.example/css);\n" + root << QJsonObject{} << QStringList{};
}

// A CSS @import that cannot be read is said where it stands, as Sass's is,
// and the sheet's own colours are read all the same.
void tst_Palette::cssImportsNotReadAreSaid()
{
    QFETCH(QString, css);
    QFETCH(QJsonObject, files);
    QFETCH(QStringList, skipped);
    const Palette palette =
        ReadPalette(css.toStdString(), "s.css", GamutMapping::Css, FilesBeside(files));
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    QVERIFY(palette.Find("--a"));
    QStringList got;
    for (const PaletteSkip &skip : palette.skipped) {
        got << QString::fromStdString(skip.where + " " + skip.name + ": " + skip.reason);
    }
    QCOMPARE(got, skipped);
}

void tst_Palette::sassForwardShowsAndHides_data()
{
    QTest::addColumn<QString>("forward");
    QTest::addColumn<QStringList>("read");
    // What is not forwarded still gives what it computes: $ctp-mix, $use.
    QTest::newRow("hide, by the prefixed name")
        << "@forward 'palette' as ctp-* hide $ctp-red, $ctp-map;"
        << QStringList{"$ctp-blue=#0000FF", "$ctp-mix=#800080", "$use=#800080"};
    QTest::newRow("show") << "@forward 'palette' as ctp-* show $ctp-red, $ctp-map;"
                          << QStringList{"$ctp-red=#FF0000", "$ctp-map.a=#FF0000", "$use=#800080"};
    QTest::newRow("show without a prefix")
        << "@forward 'palette' show $blue;" << QStringList{"$blue=#0000FF", "$use=#800080"};
}

// @forward … show and hide keep out of the palette what they keep from the
// module's users, and a reference to what is kept out keeps its colour.
void tst_Palette::sassForwardShowsAndHides()
{
    QFETCH(QString, forward);
    QFETCH(QStringList, read);
    const QJsonObject files{
        {"_palette.scss", "$red: #f00;\n$blue: #00f;\n$mix: mix($red, $blue);\n$map: (a: $red);\n"},
        {"_tokens.scss", forward},
    };
    const QString use = forward.contains(QLatin1String("ctp-")) ? "tokens.$ctp-mix" : "tokens.$mix";
    const Palette palette = ReadPalette("@use 'tokens';\n$use: " + use.toStdString() + ";\n",
                                        "s.scss", GamutMapping::Css, FilesBeside(files));
    QStringList names;
    for (const PaletteColour &colour : palette.colours) {
        names << QString::fromStdString(colour.name + "=" + ReadoutText(colour.colour.colour));
    }
    QCOMPARE(names, read);
}

// A resolver document: its sets merged in order, each modifier's default
// context in the base, and each other context a mode.
void tst_Palette::resolverModifiersAreModes()
{
    const std::map<std::string, std::string> files = {
        {"tokens/base.json", R"({"color": {"$type": "color", "blue": {"$value": "#0066cc"},
                                 "ink": {"$value": "#111111"}}})"},
        {"tokens/light.json", R"({"text": {"$type": "color", "$value": "{color.ink}"},
                                  "page": {"$type": "color", "$value": "#ffffff"}})"},
        {"tokens/dark.json", R"({"text": {"$type": "color", "$value": "#eeeeee"},
                                 "page": {"$type": "color", "$value": "{color.ink}"}})"},
    };
    const PaletteLoader load = [&](const std::string &path) -> std::optional<std::string> {
        const auto file = files.find(path);
        return file == files.end() ? std::nullopt : std::optional<std::string>(file->second);
    };
    const char *resolver = R"({"version": "2025.10",
        "sets": {"base": {"sources": [{"$ref": "base.json"},
                                      {"color": {"blue": {"$value": "#3366ff"}}}]}},
        "modifiers": {"theme": {"contexts": {"light": [{"$ref": "light.json"}],
                                             "dark": [{"$ref": "dark.json"}]},
                                "default": "light"}},
        "resolutionOrder": [{"$ref": "#/sets/base"}, {"$ref": "#/modifiers/theme"}]})";
    const Palette palette =
        ReadPalette(resolver, "tokens/app.resolver.json", GamutMapping::Css, load);
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    const auto names = [](const Palette &read) {
        QStringList list;
        for (const PaletteColour &colour : read.colours) {
            list << QString::fromStdString(colour.name + "=" + ReadoutText(colour.colour.colour));
        }
        return list;
    };
    QCOMPARE(names(palette), (QStringList{"color.blue=#3366FF", "color.ink=#111111", "text=#111111",
                                          "page=#FFFFFF"}));
    // The base is the default context, and goes by its name.
    QCOMPARE(QString::fromStdString(palette.mode), QStringLiteral("theme: light"));
    QCOMPARE(palette.modes.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(palette.modes.front().mode), QStringLiteral("theme: dark"));
    QCOMPARE(names(palette.modes.front()), (QStringList{"color.blue=#3366FF", "color.ink=#111111",
                                                        "text=#EEEEEE", "page=#111111"}));
    // Without a default, a modifier's first context is the base's.
    std::string undecided = resolver;
    const std::string defaultLight = R"("default": "light")";
    const std::size_t at = undecided.find(defaultLight);
    const std::size_t comma = undecided.rfind(',', at);
    undecided.erase(comma, at + defaultLight.size() - comma);
    const Palette first =
        ReadPalette(undecided, "tokens/app.resolver.json", GamutMapping::Css, load);
    QVERIFY2(first.error.empty(), first.error.c_str());
    QCOMPARE(names(first), names(palette));
    QCOMPARE(QString::fromStdString(first.mode), QStringLiteral("theme: light"));
    QCOMPARE(first.modes.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(first.modes.front().mode), QStringLiteral("theme: dark"));
    QCOMPARE(names(first.modes.front()), names(palette.modes.front()));
    // A file it cannot read is said.
    const Palette lost =
        ReadPalette(resolver, "elsewhere/app.resolver.json", GamutMapping::Css, load);
    QCOMPARE(QString::fromStdString(lost.error),
             QStringLiteral("elsewhere/app.resolver.json: base.json cannot be read"));
}

void tst_Palette::designSystems_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QJsonObject>("colours");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QStringList>("unread"); // colours its tool gives that are known not read
    QFile fixture(QStringLiteral(TINTORA_PALETTE_FIXTURES "/design-systems.json"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QJsonArray files =
        QJsonDocument::fromJson(fixture.readAll())[QLatin1String("files")].toArray();
    QVERIFY(files.size() >= 4);
    for (const QJsonValue &file : files) {
        QStringList modes;
        for (const QJsonValue &mode : file[QLatin1String("modes")].toArray()) {
            modes << mode[QLatin1String("mode")].toString();
        }
        QStringList unread;
        for (const QJsonValue &name : file[QLatin1String("unread")].toArray()) {
            unread << name.toString();
        }
        for (const QJsonValue &mode : file[QLatin1String("modes")].toArray()) {
            const QString name = file[QLatin1String("file")].toString();
            const QString modeName = mode[QLatin1String("mode")].toString();
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(modeName.left(40)))
                << name << modeName << mode[QLatin1String("colours")].toObject() << modes << unread;
        }
    }
}

// Excerpts of real design systems' files (tests/palette/design-systems, each
// with its source and licence): every colour of every mode as a browser or
// dart-sass gives it, none missing and none more.
void tst_Palette::designSystems()
{
    QFETCH(QString, file);
    QFETCH(QString, mode);
    QFETCH(QJsonObject, colours);
    QFETCH(QStringList, modes);
    QFETCH(QStringList, unread);
    const Palette palette = ReadFixture(QStringLiteral("design-systems"), file);
    QVERIFY(palette.skipped.end() == std::find_if(palette.skipped.begin(), palette.skipped.end(),
                                                  [](const PaletteSkip &skip) {
                                                      return skip.reason.find("Can't find") !=
                                                             std::string::npos;
                                                  }));
    for (const QString &name : unread) {
        QVERIFY2(!palette.Find(name.toStdString()), qPrintable(name + " is read now"));
    }
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    // The base goes by its theme's name where it is one theme of several.
    QStringList modesRead{palette.mode.empty() ? QStringLiteral("base")
                                               : QString::fromStdString(palette.mode)};
    for (const Palette &other : palette.modes) {
        modesRead << QString::fromStdString(other.mode);
    }
    QCOMPARE(modesRead, modes);
    const Palette *read = modesRead.front() == mode ? &palette : nullptr;
    for (const Palette &other : palette.modes) {
        if (QString::fromStdString(other.mode) == mode) {
            read = &other;
        }
    }
    QVERIFY2(read, qPrintable(mode));
    QStringList names;
    for (const PaletteColour &colour : read->colours) {
        names << QString::fromStdString(colour.name);
    }
    QStringList wanted = colours.keys();
    names.sort();
    wanted.sort();
    QCOMPARE(names, wanted);
    for (const PaletteColour &colour : read->colours) {
        const QJsonObject expected = colours[QString::fromStdString(colour.name)].toObject();
        const QJsonArray srgb = expected[QLatin1String("srgb")].toArray();
        for (qsizetype i = 0; i < 3; ++i) {
            QVERIFY2(std::abs(colour.colour.srgb[static_cast<std::size_t>(i)] -
                              srgb[i].toDouble()) < 1e-6,
                     qPrintable(QStringLiteral("%1 channel %2: %3, not %4")
                                    .arg(QString::fromStdString(colour.name))
                                    .arg(i)
                                    .arg(colour.colour.srgb[static_cast<std::size_t>(i)])
                                    .arg(srgb[i].toDouble())));
        }
        QVERIFY(std::abs(colour.colour.alpha - expected[QLatin1String("alpha")].toDouble()) < 1e-9);
    }
}

void tst_Palette::tokensStudioAsItsTransformsResolveIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QJsonArray>("modes");
    QFile fixture(QStringLiteral(TINTORA_PALETTE_FIXTURES "/tokens-studio.json"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QJsonArray cases =
        QJsonDocument::fromJson(fixture.readAll())[QLatin1String("cases")].toArray();
    QVERIFY(cases.size() >= 5);
    for (const QJsonValue &each : cases) {
        const QJsonArray modes = each[QLatin1String("modes")].toArray();
        for (qsizetype i = 0; i < modes.size(); ++i) {
            const QString file = each[QLatin1String("file")].toString();
            QTest::addRow("%s, %s", qPrintable(file),
                          qPrintable(modes[i][QLatin1String("mode")].toString().left(40)))
                << file << static_cast<int>(i) << modes;
        }
    }
}

void tst_Palette::cascadeAsBrowsersGiveIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonValue>("colour"); // null where the browser's value is no colour
    QFile file(QStringLiteral(TINTORA_PALETTE_FIXTURES "/cascade.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray sheets =
        QJsonDocument::fromJson(file.readAll())[QLatin1String("sheets")].toArray();
    QVERIFY(!sheets.isEmpty());
    for (const QJsonValue &sheet : sheets) {
        const QString name = sheet[QLatin1String("file")].toString();
        const QJsonObject modes = sheet[QLatin1String("modes")].toObject();
        for (auto mode = modes.begin(); mode != modes.end(); ++mode) {
            const QJsonObject values = mode.value().toObject();
            for (auto value = values.begin(); value != values.end(); ++value) {
                QTest::addRow("%s, %s: %s", qPrintable(name), qPrintable(mode.key()),
                              qPrintable(value.key()))
                    << name << mode.key() << value.key() << value.value()[QLatin1String("colour")];
            }
        }
    }
}

// Tokens Studio's exports in tests/palette/tokens-studio (one file, and
// folders of sets beside $themes.json and $metadata.json): each theme a mode
// with every colour its reference transforms give, none missing and none
// more, and what they leave as no colour skipped (tests/palette/
// tokens-studio.json, made by scripts/tokens-studio-fixtures).
void tst_Palette::tokensStudioAsItsTransformsResolveIt()
{
    QFETCH(QString, file);
    QFETCH(int, mode);
    QFETCH(QJsonArray, modes);
    const Palette palette = ReadFixture(QStringLiteral("tokens-studio"), file);
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    // A file without themes has its base alone.
    QStringList modesRead{QString::fromStdString(palette.mode.empty() ? "base" : palette.mode)};
    for (const Palette &other : palette.modes) {
        modesRead << QString::fromStdString(other.mode);
    }
    QStringList wantedModes;
    for (const QJsonValue &each : modes) {
        wantedModes << each[QLatin1String("mode")].toString();
    }
    QCOMPARE(modesRead, wantedModes);
    const Palette &read = mode == 0 ? palette : palette.modes[static_cast<std::size_t>(mode - 1)];
    const QJsonObject colours = modes[mode][QLatin1String("colours")].toObject();
    QStringList names;
    for (const PaletteColour &colour : read.colours) {
        names << QString::fromStdString(colour.name);
    }
    QStringList wanted = colours.keys();
    names.sort();
    wanted.sort();
    QCOMPARE(names, wanted);
    // The transforms write a changed colour to five significant digits.
    constexpr double near = 0.02 / 255;
    for (const PaletteColour &colour : read.colours) {
        const QJsonObject expected = colours[QString::fromStdString(colour.name)].toObject();
        const QJsonArray srgb = expected[QLatin1String("srgb")].toArray();
        for (qsizetype i = 0; i < 3; ++i) {
            const double got = colour.colour.srgb[static_cast<std::size_t>(i)];
            QVERIFY2(std::abs(got - srgb[i].toDouble()) < near,
                     qPrintable(QStringLiteral("%1 (%2) channel %3: %4, not %5")
                                    .arg(QString::fromStdString(colour.name),
                                         expected[QLatin1String("value")].toString())
                                    .arg(i)
                                    .arg(got * 255, 0, 'f', 4)
                                    .arg(srgb[i].toDouble() * 255, 0, 'f', 4)));
        }
        QVERIFY2(std::abs(colour.colour.alpha - expected[QLatin1String("alpha")].toDouble()) < 1e-4,
                 colour.name.c_str());
    }
    for (const QJsonValue &none : modes[mode][QLatin1String("none")].toArray()) {
        QVERIFY2(read.Skipped(none.toString().toStdString()),
                 qPrintable(none.toString() + " is not skipped"));
    }
}

void tst_Palette::tokensStudioByHand_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QJsonObject>("files"); // by their paths, the file itself among them
    QTest::addColumn<QStringList>("read");
    const auto tokens = [](const char *json) { return QString::fromUtf8(json); };
    const QString order = tokens(R"js({"tokenSetOrder": ["core", "semantic/ui"]})js");
    const QString core = tokens(R"js({"ink": {"value": "#111111", "type": "color"}})js");
    const QString ui = tokens(R"js({"text": {"value": "{ink}", "type": "color"},
        "shade": {"value": "rgba({ink}, 0.5)", "type": "color"}})js");
    QTest::newRow("a set beside the export's $metadata.json reads the whole export")
        << "t/semantic/ui.json"
        << QJsonObject{{"t/$metadata.json", order},
                       {"t/core.json", core},
                       {"t/semantic/ui.json", ui}}
        << QStringList{"ink=#111111 t/core.json", "text=#111111 t/semantic/ui.json",
                       "shade=#111111@0.50 t/semantic/ui.json"};
    QTest::newRow("a file its $metadata.json does not list is a design-token file")
        << "t/other.json"
        << QJsonObject{{"t/$metadata.json", order}, {"t/core.json", core}, {"t/other.json", ui}}
        << QStringList{"t/other.json text: refers to ink, which is not in the palette",
                       "t/other.json shade: not a colour: rgba({ink}, 0.5)"};
    QTest::newRow("a W3C document's $metadata of another kind keeps it W3C")
        << "w.json" << QJsonObject{{"w.json", tokens(R"js({"$metadata": {"author": "me"},
            "color": {"red": {"$value": "#ff0000", "$type": "color"}}})js")}}
        << QStringList{"color.red=#FF0000 w.json"};
    QTest::newRow("a set that cannot be read")
        << "t/$metadata.json" << QJsonObject{{"t/$metadata.json", order}, {"t/core.json", core}}
        << QStringList{
               "error t/$metadata.json: its set semantic/ui (t/semantic/ui.json) cannot be read"};
    QTest::newRow("a set's name that climbs out of its folder")
        << "t/$metadata.json"
        << QJsonObject{{"t/$metadata.json", tokens(R"js({"tokenSetOrder": ["../secret"]})js")}}
        << QStringList{"error t/$metadata.json: its set ../secret lies outside its folder"};
    QTest::newRow("modifiers alone make a file Tokens Studio's; what cannot be changed is said")
        << "m.json"
        << QJsonObject{{"m.json", tokens(R"js({"a": {"value": "#808080", "type": "color",
              "$extensions": {"studio.tokens": {"modify": {"type": "lighten", "value": "0.5",
                                                           "space": "display-p3"}}}},
            "b": {"value": "#808080", "type": "color",
              "$extensions": {"studio.tokens": {"modify": {"type": "tint", "value": "0.5",
                                                           "space": "hsl"}}}},
            "c": {"value": "#808080", "type": "color",
              "$extensions": {"studio.tokens": {"modify": {"type": "darken", "value": "half",
                                                           "space": "hsl"}}}},
            "d": {"value": "#808080", "type": "color",
              "$extensions": {"studio.tokens": {"modify": {"type": "mix", "value": "0.5",
                                                           "space": "srgb", "color": "{e}"}}}},
            "e": {"value": "8px", "type": "dimension"}})js")}}
        << QStringList{
               "m.json a: its modifier's space display-p3 is none of srgb, hsl, lch and p3, nor "
               "another of colorjs.io's",
               "m.json b: its modifier tint is none of lighten, darken, mix and alpha",
               "m.json c: its modifier's value half is no number",
               "m.json d: its modifier's colour 8px is no colour",
               "m.json e: not a colour: a dimension token"};
    QTest::newRow("references within values: to nothing, round a circle, with spaces")
        << "r.json" << QJsonObject{{"r.json", tokens(R"js({"$themes": [], "set": {
            "a": {"value": "rgba({b}, 0.5)", "type": "color"},
            "b": {"value": "rgba({a}, 0.5)", "type": "color"},
            "c": {"value": "rgba({nowhere}, 0.5)", "type": "color"},
            "d": {"value": "rgba({ e.f }, 25%)", "type": "color"},
            "e": {"f": {"value": "#0000ff", "type": "color"}}}})js")}}
        << QStringList{"d=#0000FF@0.25 r.json", "e.f=#0000FF r.json",
                       "r.json a: refers to itself: a -> b -> a",
                       "r.json b: refers to itself: b -> a -> b",
                       "r.json c: refers to nowhere, which is not in the palette"};
    // The transforms change the colour before they rewrite rgba(#hex, a), so
    // they leave such a colour unchanged; this reader changes it as the modifier says.
    QTest::newRow("a modifier over Tokens Studio's rgba(#hex, alpha)")
        << "h.json" << QJsonObject{{"h.json", tokens(R"js({"$themes": [], "set": {"a": {
              "value": "rgba(#3a7bd5, 0.5)", "type": "color",
              "$extensions": {"studio.tokens": {"modify": {"type": "alpha", "value": "0.8",
                                                           "space": "srgb"}}}}}})js")}}
        << QStringList{"a=#3A7BD5@0.80 h.json"};
}

// What the reference transforms leave unsaid: how an export is found from
// one of its files, and each refusal with its reason.
void tst_Palette::tokensStudioByHand()
{
    QFETCH(QString, file);
    QFETCH(QJsonObject, files);
    QFETCH(QStringList, read);
    QCOMPARE(Listed(ReadPalette(files[file].toString().toStdString(), file.toStdString(),
                                GamutMapping::Css, FilesBeside(files))),
             read);
}

// Each value refers twice to the one before: 2^60 bytes, were it all copied.
void tst_Palette::tokensStudioReferencesCannotGrowWithoutEnd()
{
    std::string tokens = R"({"$themes": [], "set": {"t0": {"value": "#abcdef", "type": "color"})";
    for (int i = 1; i <= 60; ++i) {
        tokens += ", \"t" + std::to_string(i) + R"(": {"value": "{t)" + std::to_string(i - 1) +
                  "} {t" + std::to_string(i - 1) + R"(}", "type": "color"})";
    }
    tokens += "}}";
    const Palette palette = ReadPalette(tokens, "g.json");
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    QCOMPARE(palette.colours.size(), std::size_t(1));
    const std::optional<PaletteSkip> last = palette.Skipped("t60");
    QVERIFY(last);
    QCOMPARE(QString::fromStdString(last->reason),
             QStringLiteral("its references copy more text than the file could need"));
}

// The custom properties a sheet gives the page in each mode, as Chromium's
// cascade computes them (tests/palette/cascade.json, made by
// scripts/discovery-fixtures): !important, cascade layers, CSS @import with
// its layer and conditions, @supports and @container; read through the one
// file opener, imports from beside the sheet.
void tst_Palette::cascadeAsBrowsersGiveIt()
{
    QFETCH(QString, file);
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QJsonValue, colour);
    static std::map<QString, OpenedPalette> opened;
    auto at = opened.find(file);
    if (at == opened.end()) {
        const std::string path = TINTORA_PALETTE_FIXTURES "/" + file.toStdString();
        at = opened
                 .emplace(file, ReadPaletteFile(path, path.substr(path.rfind('/') + 1),
                                                GamutMapping::Css))
                 .first;
    }
    QVERIFY2(at->second.why.empty(), at->second.why.c_str());
    const Palette &palette = at->second.palette;
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    // A mode that changes no colour is none: its values are the base's.
    const Palette *read = &palette;
    for (const Palette &other : palette.modes) {
        if (QString::fromStdString(other.mode) == mode) {
            read = &other;
        }
    }
    const PaletteColour *got = read->Find(name.toStdString());
    if (colour.isNull()) {
        QVERIFY2(!got,
                 qPrintable(QStringLiteral("read as a colour: %1")
                                .arg(got ? QString::fromStdString(HexText(got->colour)) : "")));
        return;
    }
    if (!got) {
        const std::optional<PaletteSkip> skip = read->Skipped(name.toStdString());
        QFAIL(skip ? skip->reason.c_str() : "not read");
    }
    const QJsonArray rgb = colour[QLatin1String("rgb")].toArray();
    for (qsizetype i = 0; i < 3; ++i) {
        const double channel = got->colour.srgb[static_cast<std::size_t>(i)] * 255;
        QVERIFY2(std::abs(channel - rgb[i].toDouble()) < 1e-3,
                 qPrintable(QStringLiteral("%1: channel %2 is %3, the browser's %4")
                                .arg(QString::fromStdString(HexText(got->colour)))
                                .arg(i)
                                .arg(channel)
                                .arg(rgb[i].toDouble())));
    }
    QVERIFY(std::abs(got->colour.alpha - colour[QLatin1String("alpha")].toDouble()) < 1e-6);
}

// The one test of a theme's selector, the palette's and discovery's: the
// root alone or qualified, classes and attributes alone are themes; an
// element type of its own, a combinator or a pseudo-class makes a component.
void tst_Palette::themeSelectors_data()
{
    QTest::addColumn<QString>("selector");
    QTest::addColumn<bool>("theme");
    for (const char *theme :
         {":root", "html", "body", ":host", "HTML", ".dark", ".theme-dark", ".spectrum--light",
          "[data-theme=dark]", "[data-theme=\"dark\"]", "html[data-theme=dark]",
          "[data-bs-theme=dark]", ":root.dark", "html.dark", "body.dark", ":host([theme=dark])",
          ":host(.dark)", ":root:not(.light)", ":root:not([data-theme])",
          ":host(:not([data-theme=dark]))", ".dark, [data-theme=dark]",
          "[data-theme=light],\n:root:not([data-theme=dark]),\n:host(:not([data-theme=dark]))",
          ":is(.dark, [data-theme=dark])", ":where(html.dark)",
          // A theme's selector all the same: what it sets tells it from a theme.
          "[type=file]"}) {
        QTest::addRow("theme: %s", theme) << QString::fromUtf8(theme) << true;
    }
    for (const char *component : {"h1",
                                  "a",
                                  "div.dark",
                                  ".btn:focus-visible",
                                  ".btn:hover",
                                  ".card .title",
                                  ".dark .card",
                                  ".nav > .item",
                                  ".a + .b",
                                  ".a ~ .b",
                                  ".x::before",
                                  "*",
                                  "*, ::before, ::after",
                                  ":root:hover",
                                  ":root *",
                                  ":host(:hover)",
                                  ".btn:not(:disabled)",
                                  ":not(input)",
                                  ".dark, h1",
                                  "[type=file]::file-selector-button",
                                  ":is(.dark, .dark *)",
                                  "button, [type=submit]",
                                  ""}) {
        QTest::addRow("component: %s", component) << QString::fromUtf8(component) << false;
    }
}

void tst_Palette::themeSelectors()
{
    QFETCH(QString, selector);
    QFETCH(bool, theme);
    QCOMPARE(PairDiscovery::CanBeTheme(selector.toStdString()), theme);
}

// Small sheets in the idioms of real ones, and the modes they have: the base's
// name first ("base" where it is the root), then each mode's; and colours
// each mode gives, as "mode: name=#RRGGBB".
void tst_Palette::sheetModes_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QStringList>("colours");
    const QString root =
        QStringLiteral(":root { --fg: #111; --bg: #fff; }\n"); // each theme below sets both
    QTest::newRow("themes as users write them")
        << root + "[data-theme=\"dark\"] { --fg: #eee; --bg: #000; }\n"
                  ".theme-dark { --fg: #eee; --bg: #010101; }\n"
                  ":root.dark { --fg: #eee; --bg: #020202; }\n"
                  "html.dim { --fg: #ccc; --bg: #333; }\n"
                  ":host([theme=dark]) { --fg: #eee; --bg: #030303; }\n"
                  "@media (prefers-color-scheme: dark) { :root { --fg: #eee; --bg: #040404; } }\n"
                  ".night, [data-theme=night] { --fg: #eee; --bg: #050505; }\n"
                  "@media (prefers-color-scheme: dark) { :root:not(.light) { --fg: #ddd; --bg: "
                  "#060606; } }\n"
        << "t.css"
        << QStringList{"base",
                       "[data-theme=\"dark\"]",
                       ".theme-dark",
                       ":root.dark",
                       "html.dim",
                       ":host([theme=dark])",
                       "@media (prefers-color-scheme: dark)",
                       ".night, [data-theme=night]",
                       "@media (prefers-color-scheme: dark) :root:not(.light)"}
        << QStringList{"base: --bg=#FFFFFF", "[data-theme=\"dark\"]: --bg=#000000",
                       ":root.dark: --bg=#020202", ":host([theme=dark]): --bg=#030303",
                       "@media (prefers-color-scheme: dark) :root:not(.light): --fg=#DDDDDD"};
    QTest::newRow("components are no modes")
        << root + "h1 { --fg: #222; --bg: #eee; }\n.btn:focus-visible { --fg: #333; --bg: #ddd; }\n"
                  ".card .title { --fg: #444; --bg: #ccc; }\n"
                  ".btn:not(:disabled) { --fg: #555; --bg: #bbb; }\n"
                  ":root:hover { --fg: #666; --bg: #aaa; }\n"
        << "c.css" << QStringList{"base"}
        << QStringList{"base: --fg=#111111", "base: --bg=#FFFFFF"};
    QTest::newRow("nesting: a theme as & makes it, a component's descendant none")
        << root + ":root { &.dark { --fg: #eee; --bg: #000; } }\n"
                  ".theme { &--dim { --fg: #ccc; --bg: #333; } }\n"
                  ".night { .card { --fg: #999; --bg: #111; } }\n"
        << "n.scss" << QStringList{"base", ":root.dark", ".theme--dim"}
        << QStringList{"base: --fg=#111111", ":root.dark: --bg=#000000",
                       ".theme--dim: --bg=#333333"};
    // Nesting multiplies a list: one longer than any theme's is read as a
    // component's, so that a sheet of nested lists cannot run away.
    QTest::newRow("nesting: a list longer than any theme's")
        << root + ".a, .b, .c, .d, .e { &.x, &.y, &.z, &.w { --fg: #eee; --bg: #000; } }\n"
        << "l.scss" << QStringList{"base"} << QStringList{"base: --bg=#FFFFFF"};
    // Bootstrap 5.3's idiom: the root and its dark theme; components with
    // variants that set again the component's own names, never a mode.
    QTest::newRow("Bootstrap: a dark theme, and components' variants no modes")
        << ":root, [data-bs-theme=light] { --bs-body-color: #212529; --bs-body-bg: #fff;\n"
           "  --bs-link-color: #0d6efd; --bs-border-color: #dee2e6; }\n"
           "[data-bs-theme=dark] { --bs-body-color: #dee2e6; --bs-body-bg: #212529;\n"
           "  --bs-link-color: #6ea8fe; --bs-border-color: #495057; }\n"
           ".btn { --bs-btn-color: var(--bs-body-color); --bs-btn-bg: transparent; display: "
           "inline-block; }\n"
           ".btn-light { --bs-btn-color: #000; --bs-btn-bg: #f8f9fa; }\n"
           ".btn-dark { --bs-btn-color: #fff; --bs-btn-bg: #212529; }\n"
           ".table { --bs-table-color: var(--bs-body-color); --bs-table-bg: var(--bs-body-bg); }\n"
           ".table-light { --bs-table-color: #000; --bs-table-bg: #f8f9fa; }\n"
           ".table-dark { --bs-table-color: #fff; --bs-table-bg: #212529; }\n"
           ".nav { --bs-nav-link-color: var(--bs-link-color); --bs-nav-link-hover-color: #0a58ca; "
           "}\n"
           ".navbar { --bs-navbar-color: rgba(0, 0, 0, 0.65); --bs-navbar-brand-color: #000; }\n"
           ".navbar-nav { --bs-nav-link-color: var(--bs-navbar-color); --bs-nav-link-hover-color: "
           "#000; }\n"
           ".navbar-dark, .navbar[data-bs-theme=dark] { --bs-navbar-color: #fff; "
           "--bs-navbar-brand-color: #fff; }\n"
           ".alert { --bs-alert-color: inherit; --bs-alert-bg: transparent; }\n"
           ".alert-dark { --bs-alert-color: #495057; --bs-alert-bg: #ced4da; }\n"
        << "b.css" << QStringList{"base", "[data-bs-theme=dark]"}
        << QStringList{"base: --bs-btn-color=#212529",
                       "base: --bs-table-bg=#FFFFFF",
                       "base: --bs-nav-link-color=#0D6EFD",
                       "base: --bs-navbar-brand-color=#000000",
                       "base: --bs-alert-bg=#000000",
                       "[data-bs-theme=dark]: --bs-btn-color=#DEE2E6",
                       "[data-bs-theme=dark]: --bs-table-bg=#212529"};
    // Pico 2's idiom: sizes at the root, the light theme on a qualified root
    // (the base, called so), the dark one twice: by the scheme's query where
    // no theme is chosen, and by its attribute. Components come before and
    // after, setting the themes' names as their own.
    const QString dark = QStringLiteral(
        "  --pico-background-color: #13171f; --pico-color: #c2c7d0; --pico-primary: #01aaff;\n"
        "  --pico-h1-color: #f0f1f3; --pico-switch-background-color: #333c4e;\n");
    QTest::newRow("Pico: light, automatic dark and dark themes; components no modes")
        << ":root, :host { --pico-font-size: 100%; --pico-border-width: 0.0625rem; }\n"
           "h1 { --pico-color: var(--pico-h1-color); }\n"
           "[type=checkbox][role=switch] { --pico-border-width: 0.1875rem; }\n"
           "[data-theme=light],\n:root:not([data-theme=dark]),\n:host(:not([data-theme=dark])) {\n"
           "  --pico-background-color: #fff; --pico-color: #373c44; --pico-primary: #0172ad;\n"
           "  --pico-h1-color: #2d3138; --pico-switch-background-color: #bfc7d9;\n}\n"
           "@media only screen and (prefers-color-scheme: dark) {\n"
           "  :root:not([data-theme]),\n  :host(:not([data-theme])) {\n" +
               dark + "  }\n}\n[data-theme=dark] {\n" + dark +
               "}\n"
               "[type=checkbox][role=switch] { --pico-background-color: "
               "var(--pico-switch-background-color); }\n"
               "[type=checkbox][role=switch][disabled] { --pico-background-color: #888; }\n"
               "[type=file] { --pico-color: var(--pico-primary); }\n"
        << "p.css"
        << QStringList{"[data-theme=light], :root:not([data-theme=dark]), "
                       ":host(:not([data-theme=dark]))",
                       "@media (prefers-color-scheme: dark) :root:not([data-theme]), "
                       ":host(:not([data-theme]))",
                       "[data-theme=dark]"}
        << QStringList{"base: --pico-background-color=#FFFFFF", "base: --pico-color=#373C44",
                       "@media (prefers-color-scheme: dark) :root:not([data-theme]), "
                       ":host(:not([data-theme])): --pico-background-color=#13171F",
                       "[data-theme=dark]: --pico-background-color=#13171F",
                       "[data-theme=dark]: --pico-color=#C2C7D0"};
    // Spectrum's idiom: no root, themes as sibling classes setting the same
    // names; a class of sizes is no mode of colours, nor a component's
    // setting one of the themes' colours.
    QTest::newRow("Spectrum: sibling classes, each a theme")
        << ".spectrum--light { --gray-50: #f8f8f8; --gray-900: #131313; --accent: #3b63fb; }\n"
           ".spectrum--large { --height: 40px; }\n"
           ".spectrum--dark { --gray-50: #1b1b1b; --gray-900: #f2f2f2; --accent: #5681ff; }\n"
           ".spectrum--medium { --height: 32px; }\n"
           ".spectrum--darkest { --gray-50: #111; --gray-900: #eee; --accent: #4069fd; }\n"
           ".spectrum-Badge { --accent: #d31510; }\n"
        << "s.css" << QStringList{".spectrum--light", ".spectrum--dark", ".spectrum--darkest"}
        << QStringList{"base: --gray-50=#F8F8F8", "base: --accent=#3B63FB",
                       ".spectrum--dark: --gray-50=#1B1B1B",
                       ".spectrum--darkest: --accent=#4069FD"};
    // One attribute's values are a set of themes; another attribute's is none
    // of them, though it sets again one of only two names.
    QTest::newRow("sibling themes: one attribute's values")
        << "[data-theme=light] { --a: #fff; --b: #000; }\n"
           "[data-theme=dark] { --a: #000; --b: #fff; }\n[type=file] { --a: #888; }\n"
        << "a.css" << QStringList{"[data-theme=light]", "[data-theme=dark]"}
        << QStringList{"base: --a=#FFFFFF", "[data-theme=dark]: --a=#000000"};
}

void tst_Palette::sheetModes()
{
    QFETCH(QString, sheet);
    QFETCH(QString, file);
    QFETCH(QStringList, modes);
    QFETCH(QStringList, colours);
    const Palette palette = ReadPalette(sheet.toStdString(), file.toStdString());
    QVERIFY2(palette.error.empty(), palette.error.c_str());
    QStringList read{palette.mode.empty() ? QStringLiteral("base")
                                          : QString::fromStdString(palette.mode)};
    for (const Palette &mode : palette.modes) {
        read << QString::fromStdString(mode.mode);
    }
    QCOMPARE(read, modes);
    for (const QString &wanted : colours) {
        const qsizetype colon = wanted.lastIndexOf(QStringLiteral(": "));
        const QString mode = wanted.left(colon);
        const Palette *in =
            mode == read.constFirst() || mode == QStringLiteral("base") ? &palette : nullptr;
        for (const Palette &other : palette.modes) {
            if (!in && QString::fromStdString(other.mode) == mode) {
                in = &other;
            }
        }
        QVERIFY2(in, qPrintable(wanted));
        QStringList got;
        for (const PaletteColour &colour : in->colours) {
            got << QString::fromStdString(colour.name + "=" + ReadoutText(colour.colour.colour));
        }
        QVERIFY2(got.contains(wanted.mid(colon + 2)), qPrintable(wanted + " in " + got.join(u' ')));
    }
}

QTEST_APPLESS_MAIN(tst_Palette)
#include "tst_palette.moc"
