// The pairs a stylesheet's rules put together, as a browser's cascade gives
// them, read from a small fixture stylesheet a point each.

#include "Discovery.h"
#include "PaletteFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Feeds stylesheets to DiscoverPairs or DiscoverPairsInFile and compares the pairs, and the
// reasons for what stays unknown, with lists written here, with dart-sass's results and with a
// browser's computed colours. Sheets come from fixture files, from JSON lists, from strings built
// in place or from a temporary folder. What a discovery holds is compact, so a test turns each
// entry back into text through Pair() or Unknown() on that same discovery and flattens it to one
// string. Most data-driven tests take their rows from a function named like the test with _data
// added, and the column names there must match what the test fetches.
QString Fixture(const QString &name)
{
    QFile file(QStringLiteral(TINTORA_DISCOVERY_FIXTURES "/") + name);
    // A file that does not open gives a null string, the same to the callers as an empty file.
    // Callers therefore check what they made of it: pairs() tests the text itself, and the Sass
    // data functions test the size of the list parsed from it.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// "[mode] selector kind fore on back level line:column", the back "over"
// its page where it lets the page show; "? [mode] selector: why line" for
// what the sheet cannot tell.
QStringList Described(const Discovery &discovery)
{
    QStringList out;
    // Indexed by pair.kind, so the words must stand in the order of that enum's values.
    // agreesWithTheBrowser() keeps a table of its own in the same order, and a new kind needs a
    // word in both.
    const char *kinds[] = {"text", "border", "outline"};
    for (const FoundPair &found : discovery.pairs) {
        const DiscoveredPair pair = discovery.Pair(found);
        QString line =
            QString::fromStdString("[" + pair.mode + "] " + pair.selector + " " + kinds[pair.kind] +
                                   " " + HexText(pair.fore) + " on " + HexText(pair.back));
        // Only the back's alpha decides this. In translucent.css .glass prints "#FFFFFF on
        // #FFFFFF80 over #000000", while .veil, whose text is translucent on an opaque back,
        // prints "#FFFFFF80 on #000000" with no page.
        if (pair.back.alpha < 1) {
            line += QString::fromStdString(" over " + HexText(ColourOf(pair.page)));
        }
        // The level goes through arg() as a number, so it prints in its shortest form: "4.5" or
        // "3", never "3.0". The expected lists are written to match.
        line += QStringLiteral(" %1 %2:%3").arg(pair.level).arg(pair.line).arg(pair.column);
        out << line;
    }
    // Unknowns come after all the pairs, whatever their line in the sheet, so the expected lists
    // end with their "?" entries. They carry a line but no column.
    for (const FoundUnknowable &found : discovery.unknown) {
        const Unknowable unknown = discovery.Unknown(found);
        out << QString::fromStdString("? [" + unknown.mode + "] " + unknown.selector + ": " +
                                      unknown.why + " " + std::to_string(unknown.line));
    }
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and treats a slot ending in _data
// as the source of rows for the slot it is named after. A test added here needs both declarations
// if it takes rows.
class tst_Discovery : public QObject {
    Q_OBJECT

private slots:
    void pairs_data();
    void pairs();
    void statesCarryTheirRule();
    void stateChangesWhatItsValuesRead();
    void sassInOrder_data();
    void sassInOrder();
    void sassAsCompiled_data();
    void sassAsCompiled();
    void sassRefused_data();
    void sassRefused();
    void agreesWithTheBrowser();
    void importsAreFollowed_data();
    void importsAreFollowed();
    void importsAgreeWithTheBrowser();
    void manyImportsEndBounded();
    void badSheetsEndInTime_data();
    void badSheetsEndInTime();
};

// Each row is a fixture's name and the whole of what Described() must give for it. The lists are
// compared entire and in order, so an extra pair, a missing one or a changed order fails as surely
// as a wrong colour.
void tst_Discovery::pairs_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("pairs");
    QTest::newRow("a rule setting both, as the cascade orders it")
        << "both.css"
        << QStringList{"[] .alert text #58151C on #F8D7DA 4.5 3:10",
                       "[] .notice text #FFFFFF on #0D6EFD 4.5 4:20",
                       "[] .banner text #FFFFFF on #0D6EFD 4.5 4:20",
                       "[] div.box text #FF0000 on #EEEEEE 4.5 6:8",
                       "[] .box text #FF0000 on #FFFFFF 4.5 6:8",
                       "[] .tag text #222222 on #DDDDDD 4.5 7:12",
                       "[] .soft text #333333 on #FFFFFF 4.5 9:9",
                       "[] #main .item text #444444 on #FAFAFA 4.5 11:27",
                       "[] .side .item text #444444 on #FAFAFA 4.5 11:27"};
    // A base class may read a property that only its variants set. Then .btn alone is unknown,
    // since no rule gives it --btn-color, while .btn.btn-primary and .btn.btn-light each become a
    // pair. Those pairs keep the place of the shared declaration, 2:8, not that of the variant's
    // rule.
    QTest::newRow("variants through custom properties")
        << "variants.css"
        << QStringList{"[] .btn.btn-primary text #FFFFFF on #0D6EFD 4.5 2:8",
                       "[] .btn.btn-primary:hover text #FFFFFF on #0B5ED7 4.5 3:14",
                       "[] .btn.btn-light text #000000 on #F8F9FA 4.5 2:8",
                       "[] .btn.btn-light:hover text #111111 on #D3D4D5 4.5 3:14",
                       "[] .ink text #111111 on #FFFFFF 4.5 7:8",
                       "? [] .btn: refers to --btn-color, which no rule sets 2",
                       "? [] .btn:hover: refers to --btn-color, which no rule sets 3"};
    QTest::newRow("each selector of a variant's list a variant")
        << "variant-list.css"
        << QStringList{"[] .btn.btn-primary text #FFFFFF on #0D6EFD 4.5 1:8",
                       "[] .btn.btn-alt text #FFFFFF on #0D6EFD 4.5 1:8",
                       "? [] .btn: refers to --btn-fg, which no rule sets 1"};
    // An element with no background of its own takes the nearest one its selector names: .card
    // .title is measured on .card's #212529. Where no ancestor named has a background, as for
    // .orphan .text, the page's #FFFBE6 stands in.
    QTest::newRow("a descendant on its ancestor's background")
        << "descendant.css"
        << QStringList{"[] body text #000000 on #FFFBE6 4.5 2:8",
                       "[] .card text #000000 on #212529 4.5 3:9",
                       "[] .card .title text #F8F9FA on #212529 4.5 4:16",
                       "[] .list > .item text #555555 on #E9ECEF 4.5 5:17",
                       "[] .list text #000000 on #E9ECEF 4.5 6:9",
                       "[] .orphan .text text #666666 on #FFFBE6 4.5 7:17"};
    QTest::newRow("colour alone on the mode's page")
        << "page.css" << QStringList{"[] html text #000000 on #FFFFFF 4.5 4:8",
                                     "[] .muted text #6C757D on #FFFFFF 4.5 5:10",
                                     "[] .ink text #212529 on #FFFFFF 4.5 6:8",
                                     "[.dark] html text #000000 on #121212 4.5 4:8",
                                     "[.dark] .muted text #6C757D on #121212 4.5 5:10",
                                     "[.dark] .ink text #E0E0E0 on #121212 4.5 6:8"};
    QTest::newRow("no page: white")
        << "white.css" << QStringList{"[] .muted text #767676 on #FFFFFF 4.5 2:10"};
    // A state keeps whatever it does not set itself. .link:focus changes only the background, so
    // its text is still #0A58CA and its place is still 2:9, where the stateless rule sets that
    // colour. .other:hover has no stateless rule to draw on and lands on the white page.
    QTest::newRow("states, the rest from the stateless rule")
        << "states.css"
        << QStringList{"[] .link text #0A58CA on #F1F3F5 4.5 2:9",
                       "[] .link:hover text #052C65 on #F1F3F5 4.5 3:15",
                       "[] .link:focus text #0A58CA on #CFE2FF 4.5 2:9",
                       "[] .link:active text #000000 on #9EC5FE 4.5 5:16",
                       "[] .link:disabled text #ADB5BD on #F1F3F5 4.5 6:18",
                       "[] .other:hover text #112233 on #FFFFFF 4.5 7:16"};
    QTest::newRow("a translucent back over the page")
        << "translucent.css"
        << QStringList{"[] body text #000000 on #000000 4.5 2:8",
                       "[] .glass text #FFFFFF on #FFFFFF80 over #000000 4.5 3:10",
                       "[] .veil text #FFFFFF80 on #000000 4.5 4:9"};
    QTest::newRow("Sass's nesting and variables")
        << "nesting.scss"
        << QStringList{"[] .btn text #FFFFFF on #6F42C1 4.5 4:3",
                       "[] .btn:hover text #FFFFFF on #59359A 4.5 4:3",
                       "[] .btn-outline text #6F42C1 on #FFFFFF 4.5 7:15",
                       "[] .btn .icon text #E2D9F3 on #6F42C1 4.5 8:11",
                       "[] .nav a text #0D6EFD on #FFFFFF 4.5 10:12",
                       "[] .nav > .active text #FFFFFF on #0D6EFD 4.5 10:44"};
    // The last number before the place is the contrast ratio asked for: 4.5 for ordinary text and
    // 3 for large text, as WCAG has it. The same two colours recur in every rule, so the level
    // alone tells the cases apart.
    QTest::newRow("large text") << "levels.css"
                                << QStringList{"[] .a text #777777 on #FFFFFF 3 2:6",
                                               "[] .b text #777777 on #FFFFFF 4.5 3:6",
                                               "[] .c text #777777 on #FFFFFF 3 4:6",
                                               "[] .d text #777777 on #FFFFFF 4.5 5:6",
                                               "[] .e text #777777 on #FFFFFF 3 6:6",
                                               "[] .f text #777777 on #FFFFFF 3 7:6",
                                               "[] .g text #777777 on #FFFFFF 4.5 8:6",
                                               "[] .h .i text #777777 on #FFFFFF 3 10:9"};
    // A border or outline is measured at 3 against what lies around the component, not against its
    // own fill. So .btn:focus-visible has its text on #0D6EFD but its outline on the white page,
    // and the outline of .card .link:focus is on the card's #343A40.
    QTest::newRow("borders that bound a component, and outlines; none where transparent")
        << "nontext.css"
        << QStringList{"[] body text #000000 on #FFFFFF 4.5 2:8",
                       "[] .input text #212529 on #FFFFFF 4.5 3:10",
                       "[] .input border #CED4DA on #FFFFFF 3 3:47",
                       "[] .field text #212529 on #FFFFFF 4.5 4:10",
                       "[] .field border #8A8A8A on #FFFFFF 3 4:26",
                       "[] .btn text #FFFFFF on #0D6EFD 4.5 5:8",
                       "[] .btn:focus-visible text #FFFFFF on #0D6EFD 4.5 5:8",
                       "[] .btn:focus-visible outline #86B7FE on #FFFFFF 3 6:22",
                       "[] .card text #000000 on #343A40 4.5 7:9",
                       "[] .card .link:focus outline #FFC107 on #343A40 3 8:21",
                       // A transparent border or outline draws nothing.
                       "[] .ghost text #212529 on #FFFFFF 4.5 9:10",
                       "[] .plain:focus-visible text #212529 on #FFFFFF 4.5 10:24"};
    // A border in currentColor is reported as unknown and makes no pair, yet the same rule's text
    // still makes one. One selector, here .a, can therefore appear in both halves of the list.
    QTest::newRow("the same words mean other things to each property")
        << "properties.css"
        << QStringList{"[] .a text #222222 on #FFFFFF 4.5 1:6",
                       "[] .b text #000000 on #EEEEEE 4.5 2:27",
                       "[] .c text #333333 on #FFFFFF 4.5 3:6",
                       "? [] .a: its colour is the text's (currentColor) 1",
                       "? [] .d: not a colour: none 4"};
    // Declarations as written: comments and runs of white space in them,
    // properties in capitals.
    QTest::newRow("declarations however written")
        << "written.css"
        << QStringList{
               "[] .a text #111111 on #EEEEEE 4.5 1:6", "[] .b text #222222 on #DDDDDD 4.5 2:6",
               "[] .c text #333333 on #FFFFFF 4.5 4:3", "[] .c border #000000 on #FFFFFF 3 6:3"};
    QTest::newRow("what the sheet cannot tell")
        << "unknown.css"
        << QStringList{"[] .x text #222222 on #FFFFFF 4.5 2:6",
                       "? [] .x: its colour is the text's (currentColor) 2",
                       "? [] .y: refers to --set-in-markup, which no rule sets 3",
                       "? [] .z: its background is an image 4"};
    // The mode in brackets is the theme's selector or its query, and empty for the sheet as it
    // stands. Pairs are given again in each mode with that mode's values, so .card text appears
    // three times from the one declaration at 7:9. A rule written inside the query, such as .only,
    // has a pair in that mode alone.
    QTest::newRow("themes are modes, components are not")
        << "modes.css"
        << QStringList{
               "[] body text #111111 on #FFFFFF 4.5 6:8",
               "[] .card text #111111 on #FFFFFF 4.5 7:9",
               "[[data-theme=dark]] body text #EEEEEE on #000000 4.5 6:8",
               "[[data-theme=dark]] .card text #EEEEEE on #1E1E1E 4.5 7:9",
               "[@media (prefers-color-scheme: dark)] body text #DDDDDD on #101010 4.5 6:8",
               "[@media (prefers-color-scheme: dark)] .card text #DDDDDD on #101010 4.5 7:9",
               "[@media (prefers-color-scheme: dark)] .only text #AAAAAA on #101010 4.5 9:87"};
    QTest::newRow("cascade layers") << "layers.css"
                                    << QStringList{"[] .a text #111111 on #EEEEEE 4.5 3:26",
                                                   "[] .b text #333333 on #FFFFFF 4.5 4:43",
                                                   "[] .c text #666666 on #FFFFFF 4.5 10:21",
                                                   "[] .d text #999999 on #FFFFFF 4.5 11:20"};
    QTest::newRow("a scheme's query painting rules of its own")
        << "scheme.css"
        << QStringList{
               "[] body text #222222 on #FFFFFF 4.5 2:8",
               "[] .muted text #666666 on #FFFFFF 4.5 3:10",
               "[@media (prefers-color-scheme: dark)] body text #EEEEEE on #111111 4.5 5:10",
               "[@media (prefers-color-scheme: dark)] .muted text #999999 on #111111 4.5 6:12"};
    // Every pair is repeated in each theme even when its own colour stays the same, because the
    // page beneath it changes: the outline #DC3545 is measured on #FFFFFF, then #212529, then
    // #000000.
    QTest::newRow("a class setting one colour of the root again is no theme; two themes are")
        << "theme-share.css"
        << QStringList{"[] body text #212529 on #FFFFFF 4.5 6:8",
                       "[] .focus-ring-danger:focus outline #DC3545 on #FFFFFF 3 7:28",
                       "[[data-bs-theme=dark]] body text #DEE2E6 on #212529 4.5 6:8",
                       "[[data-bs-theme=dark]] .focus-ring-danger:focus outline #DC3545 on #212529 "
                       "3 7:28",
                       "[.dark] body text #EEEEEE on #000000 4.5 6:8",
                       "[.dark] .focus-ring-danger:focus outline #DC3545 on #000000 3 7:28"};
    // This mode is called plain "dark", as there is no selector or query to name it by.
    // agreesWithTheBrowser() relies on that exact word to match it with the browser's dark scheme.
    QTest::newRow("light-dark() with no theme: a mode dark")
        << "lightdark.css"
        << QStringList{"[] .note text #333333 on #FFFFFF 4.5 3:9",
                       "[dark] .note text #CCCCCC on #222222 4.5 3:9"};
}

void tst_Discovery::pairs()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, pairs);
    const QString text = Fixture(fixture);
    // Without this an unreadable fixture would pass for an empty sheet, and the comparison below
    // would report missing pairs where a file is missing.
    QVERIFY2(!text.isEmpty(), qPrintable(fixture));
    QCOMPARE(Described(DiscoverPairs(text.toStdString(), fixture.toStdString())), pairs);
}

void tst_Discovery::statesCarryTheirRule()
{
    // Each state takes its own rule's colour and no other state's, however
    // the rules are ordered.
    const Discovery discovery =
        DiscoverPairs(".a:focus { color: #300; }\n.a:hover { color: #200; }\n"
                      ".a { color: #100; background: #eee; }\n.a:active { background: #ddd; }\n",
                      "s.css");
    // The stateless pair comes first, then hover, focus and active, though the sheet begins with
    // :focus. Three-digit colours print in full, #300 as #330000. :active sets only the
    // background, so it keeps #110000 and the place 3:6 of the stateless color.
    QCOMPARE(Described(discovery), (QStringList{"[] .a text #110000 on #EEEEEE 4.5 3:6",
                                                "[] .a:hover text #220000 on #EEEEEE 4.5 2:12",
                                                "[] .a:focus text #330000 on #EEEEEE 4.5 1:12",
                                                "[] .a:active text #110000 on #DDDDDD 4.5 3:6"}));
}

void tst_Discovery::stateChangesWhatItsValuesRead()
{
    // A state that sets a custom property or color-scheme changes what the
    // stateless declarations give: light-dark() follows the element's own
    // scheme, var() its own properties.
    const Discovery discovery = DiscoverPairs(
        ".a { color: light-dark(#111111, #eeeeee); background: var(--bg, #777777); }\n"
        ".a:hover { color-scheme: dark; }\n"
        ".a:focus { --bg: #000000; }\n",
        "s.css");
    // In the light mode :hover already gives #EEEEEE, because its own color-scheme is dark
    // whatever the page's. :focus sets --bg, so var() yields #000000 and the fallback #777777 no
    // longer applies. In the dark mode light-dark() takes its second colour for all three.
    QCOMPARE(Described(discovery),
             (QStringList{"[] .a text #111111 on #777777 4.5 1:6",
                          "[] .a:hover text #EEEEEE on #777777 4.5 1:6",
                          "[] .a:focus text #111111 on #000000 4.5 1:6",
                          "[dark] .a text #EEEEEE on #777777 4.5 1:6",
                          "[dark] .a:hover text #EEEEEE on #777777 4.5 1:6",
                          "[dark] .a:focus text #EEEEEE on #000000 4.5 1:6"}));
}

namespace {

// tests/palette/sass-discovery.json's list, made by dart-sass through
// scripts/discovery-fixtures.
QJsonArray SassSheets(QLatin1String list)
{
    // A missing file, broken JSON or an unknown list name all end as an empty array, with no error
    // raised here. That is why each data function checks the size of what it gets before adding
    // rows.
    return QJsonDocument::fromJson(Fixture(QStringLiteral("../sass-discovery.json")).toUtf8())
        .object()[list]
        .toArray();
}

// A sheet as s.scss, with its files beside it.
Discovery DiscoverSass(const QJsonValue &sheet)
{
    const QJsonObject files = sheet[u"files"].toObject();
    // The files are captured by value, so the loader stays valid however long it is kept or
    // copied. QJsonObject shares its data, so the copy costs little.
    const PaletteLoader load = [files](const std::string &path) -> std::optional<std::string> {
        // A path not in the list gives an undefined value, which is no string, and so nullopt: the
        // file does not exist. A file listed with empty text is still a string and comes back as
        // an empty sheet, which is a different answer.
        const QJsonValue text = files[QString::fromStdString(path)];
        return text.isString() ? std::optional<std::string>(text.toString().toStdString())
                               : std::nullopt;
    };
    return DiscoverPairs(sheet[u"scss"].toString().toStdString(), "s.scss", GamutMapping::Css,
                         load);
}

} // namespace

void tst_Discovery::sassInOrder_data()
{
    QTest::addColumn<QJsonValue>("sheet");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("fore");
    QTest::addColumn<QString>("back");
    const QJsonArray sheets = SassSheets(QLatin1String("cases"));
    // Checked before the loop, since an empty list would add no rows and nothing would be
    // compared.
    QVERIFY(sheets.size() >= 8);
    for (const QJsonValue &sheet : sheets) {
        const QJsonObject rules = sheet[u"rules"].toObject();
        // One row for each rule, not each sheet: a sheet with three selectors gives three rows,
        // each carrying the whole sheet and discovering it afresh. A failure then names the sheet
        // and the selector it concerns.
        for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
            QTest::addRow("%s: %s", qPrintable(sheet[u"name"].toString()), qPrintable(rule.key()))
                << sheet << rule.key() << rule.value()[u"color"].toString()
                << rule.value()[u"background"].toString();
        }
    }
}

// Each rule's colours are those its Sass variables have where it stands, as
// dart-sass compiles it: set again after, !default, a block's own and
// !global, a partial imported between, @use with, map.merge, nested rules.
void tst_Discovery::sassInOrder()
{
    QFETCH(QJsonValue, sheet);
    QFETCH(QString, selector);
    QFETCH(QString, fore);
    QFETCH(QString, back);
    const Discovery discovery = DiscoverSass(sheet);
    // Looks for the first text pair of this selector outside any mode, and stops there. Borders,
    // outlines, modes and other selectors are passed over, so a sheet may hold more than the list
    // describes. The expected colours must be written as HexText() prints them, since nothing here
    // changes their case.
    for (const FoundPair &found : discovery.pairs) {
        const DiscoveredPair pair = discovery.Pair(found);
        if (QString::fromStdString(pair.selector) == selector &&
            pair.kind == DiscoveredPair::Text && pair.mode.empty()) {
            QCOMPARE(QString::fromStdString(HexText(pair.fore)), fore);
            QCOMPARE(QString::fromStdString(HexText(pair.back)), back);
            return;
        }
    }
    // Reached only when no pair matched. Without this a selector that discovery had lost would
    // pass the test with nothing compared.
    QFAIL(qPrintable(QStringLiteral("no pair; found: ") + Described(discovery).join(u"; ")));
}

void tst_Discovery::sassAsCompiled_data()
{
    QTest::addColumn<QJsonValue>("sheet");
    const QJsonArray sheets = SassSheets(QLatin1String("compiled"));
    QVERIFY(!sheets.isEmpty());
    for (const QJsonValue &sheet : sheets) {
        QTest::addRow("%s", qPrintable(sheet[u"name"].toString())) << sheet;
    }
}

// A Sass sheet has the pairs of the CSS dart-sass compiles it to, in every
// mode, at lines of its own.
void tst_Discovery::sassAsCompiled()
{
    QFETCH(QJsonValue, sheet);
    // Cuts the place off the end of each entry, as the Sass source and its compiled CSS have
    // different lines. "... on #6F42C1 4.5 4:3" becomes "... on #6F42C1 4.5", and an unknown's "
    // 2" goes too. The $ keeps the match at the end, so the level before it stays. The list is
    // taken by value, and only the copy is changed.
    const auto unlined = [](QStringList pairs) {
        pairs.replaceInStrings(QRegularExpression(QStringLiteral(" \\d+(:\\d+)?$")), QString());
        return pairs;
    };
    const QStringList compiled = Described(
        DiscoverPairs(sheet[u"css"].toString().toStdString(), "s.css", GamutMapping::Css));
    // Two empty lists would compare equal, so the compiled side must first show that it found
    // something. Pairs and unknowns both count towards the four.
    QVERIFY(compiled.size() >= 4);
    QCOMPARE(unlined(Described(DiscoverSass(sheet))), unlined(compiled));
}

void tst_Discovery::sassRefused_data()
{
    QTest::addColumn<QJsonValue>("sheet");
    const QJsonArray sheets = SassSheets(QLatin1String("refused"));
    QVERIFY(!sheets.isEmpty());
    for (const QJsonValue &sheet : sheets) {
        QTest::addRow("%s", qPrintable(sheet[u"name"].toString())) << sheet;
    }
}

// Where dart-sass finds no variable, the pair is not known: never the
// variable's value from elsewhere in the sheet.
void tst_Discovery::sassRefused()
{
    QFETCH(QJsonValue, sheet);
    const std::string selector = sheet[u"selector"].toString().toStdString();
    const Discovery discovery = DiscoverSass(sheet);
    // A pair for this selector in any mode and of any kind fails the test, as each would mean that
    // a value had been found for the variable.
    for (const FoundPair &found : discovery.pairs) {
        QVERIFY2(discovery.Pair(found).selector != selector,
                 qPrintable(Described(discovery).join(u"; ")));
    }
    // Having no pair is not enough, since a rule overlooked altogether would have none either. The
    // selector must also be listed as unknown, with a reason naming $ink, so each sheet in the
    // refused list has to use a variable of that name.
    QVERIFY2(std::any_of(discovery.unknown.begin(), discovery.unknown.end(),
                         [&](const FoundUnknowable &found) {
                             const Unknowable unknown = discovery.Unknown(found);
                             return unknown.selector == selector &&
                                    unknown.why.find("$ink") != std::string::npos;
                         }),
             qPrintable(Described(discovery).join(u"; ")));
}

// A real browser's computed colours for the pairs of each fixture in
// discovery/ (browser.json): every pair discovery finds that the browser
// describes has the browser's fore and back colours, save those listed here.
void tst_Discovery::agreesWithTheBrowser()
{
    const QString folder = QStringLiteral(TINTORA_BROWSER_FIXTURES);
    QFile file(folder + QStringLiteral("/browser.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray truth = QJsonDocument::fromJson(file.readAll()).object()[u"pairs"].toArray();
    QVERIFY(truth.size() > 200);
    // A query's mode by its scheme, as the browser names what it emulates;
    // light-dark()'s mode "dark" is that scheme emulated.
    const auto mode = [](const QString &name) {
        // Any query that mentions the dark scheme is brought to one spelling, and so is the bare
        // "dark" of a light-dark() sheet. Other modes, such as .dark, keep the name they have, and
        // the browser's list goes through the same function so that both sides of the lookup
        // agree.
        return name.contains(u"prefers-color-scheme: dark") || name == u"dark"
                   ? QStringLiteral("@media (prefers-color-scheme: dark)")
                   : name;
    };
    QMap<QString, QString> found; // fixture, selector, state, mode, kind: fore back
    const char *kinds[] = {"text", "border", "outline"};
    // The names are listed under one macro's folder and the texts read relative to the other's, so
    // both must lead to the same discovery folder.
    for (const QString &name : QDir(folder).entryList({"*.css", "*.scss"}, QDir::Files)) {
        const QString text = Fixture(QStringLiteral("../discovery/") + name);
        const Discovery discovery = DiscoverPairs(text.toStdString(), name.toStdString());
        for (const FoundPair &each : discovery.pairs) {
            const DiscoveredPair pair = discovery.Pair(each);
            // The parts must follow the order used for the browser's entries further down and for
            // the known list. An empty state still takes its place, which leaves two bars
            // together: "unknowable.css|.swatch||base|text". A sheet with no mode is "base" here,
            // the browser's word for it.
            const QString key =
                name + u'|' + QString::fromStdString(pair.selector) + u'|' +
                QString::fromStdString(pair.state) + u'|' +
                mode(QString::fromStdString(pair.mode.empty() ? "base" : pair.mode)) + u'|' +
                QString::fromLatin1(kinds[pair.kind]);
            // The fore is cut to #RRGGBB, dropping any alpha, and the browser's is cut likewise
            // below: "#FFFFFF80" is compared as "#FFFFFF". The back is laid over its page first,
            // since the browser's side of the comparison has one back colour and no separate page.
            found[key] = QString::fromStdString(HexText(pair.fore).substr(0, 7) + " " +
                                                HexText(ColourOf(Over(pair.back, pair.page))));
        }
    }
    // Where discovery is wrong still, and why.
    const QStringList known{// a colour the markup sets (style="") is the browser's to know.
                            "unknowable.css|.swatch||base|text",
                            // the markup puts it on .bg-background, whose .dark token the
                            // sheet alone never gives the page.
                            "shadcn-kit-tailwind.min.css|.text-muted-foreground||.dark|text",
                            // color-mix() in oklab rounds one channel the other way.
                            "color-mix.css|.mix-oklab||base|text"};
    // A pair of the browser's that discovery lacks is skipped, so it cannot show up as a
    // difference. This count is what notices pairs going missing: if too many drop out, it falls
    // below the least allowed at the end.
    int agreed = 0;
    QStringList differ;
    for (const QJsonValue &value : truth) {
        const QJsonObject pair = value.toObject();
        const QString key = pair[u"fixture"].toString() + u'|' + pair[u"selector"].toString() +
                            u'|' + pair[u"state"].toString() + u'|' +
                            mode(pair[u"mode"].toString()) + u'|' + pair[u"kind"].toString();
        const auto at = found.constFind(key);
        if (at == found.constEnd()) {
            continue; // a pair discovery does not make yet
        }
        // Upper case on both halves, to match HexText()'s digits. Without it equal colours would
        // differ by their letters.
        const QString browser =
            pair[u"fore"].toString().left(7).toUpper() + u' ' + pair[u"back"].toString().toUpper();
        // Agreement is tested before the known list is consulted, so a listed pair that comes to
        // match is counted like the others. The list only excuses a difference.
        if (*at == browser) {
            ++agreed;
        } else if (!known.contains(key)) {
            differ << key + QStringLiteral(": ") + *at + QStringLiteral(", the browser ") + browser;
        }
    }
    // Compared as a list and not merely tested for being empty, so that a failure prints an entry
    // with its key and both sides' colours.
    QCOMPARE(differ, QStringList());
    // As many as the browser confirmed when this was written, at least.
    QVERIFY2(agreed >= 198, qPrintable(QString::number(agreed)));
    qInfo("%d pairs agree with the browser", agreed);
}

// The sheet in discovery-imports/folder and what it imports, read from the
// disk as check reads it.
OpenedDiscovery DiscoverImporting(const QString &folder)
{
    const QString dir = QStringLiteral(TINTORA_BROWSER_FIXTURES "/../discovery-imports/") + folder;
    // A folder holds its sheet as main.scss or main.css, and the Sass one wins if it is there. The
    // file name also goes to DiscoverPairsInFile apart from the full path, and is the name that
    // places are given in: "main.css:5:3", wherever the fixtures lie on the disk.
    const std::string main =
        QFile::exists(dir + QStringLiteral("/main.scss")) ? "main.scss" : "main.css";
    return DiscoverPairsInFile(dir.toStdString() + "/" + main, main, GamutMapping::Css);
}

void tst_Discovery::importsAreFollowed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("pairs");   // "[mode] selector fore on back file:line:column"
    QTest::addColumn<QStringList>("skipped"); // "where: name why"
    // Imported rules come before the sheet's own: .card's color is main.css's,
    // its tokens tok.css's; parts/card.css's .badge names its own file.
    QTest::newRow("tokens") << "tokens"
                            << QStringList{"[] .card #777777 on #FFFFFF main.css:5:3",
                                           "[] .badge #FFFFFF on #0A7D33 parts/card.css:5:3",
                                           "[] .note #595959 on #FFFFFF main.css:9:3"}
                            << QStringList{};
    // layer(base) loses to the unlayered rules, however specific its selectors.
    QTest::newRow("layer") << "layer"
                           << QStringList{"[] .toolbar .btn #1A1A1A on #FFFFFF main.css:5:3",
                                          "[] body .chip #333333 on #FFFFFF theme.css:2:3",
                                          "[] .chip #333333 on #FFFFFF theme.css:2:3",
                                          "[] .btn #1A1A1A on #FFFFFF main.css:5:3"}
                           << QStringList{};
    // A scheme's query on the import makes its mode; a print one is no screen's.
    const QString dark = QStringLiteral("[@media screen and (prefers-color-scheme: dark)] ");
    // The import brings the dark values, but the pairs keep their places in main.css, 6:3 and
    // 10:3, in both modes. .panel .hint has the same #6E6E6E in each, and only the back under it
    // changes, from #FFFFFF to #121212.
    QTest::newRow("dark scheme") << "dark"
                                 << QStringList{"[] .panel #222222 on #FFFFFF main.css:6:3",
                                                "[] .panel .hint #6E6E6E on #FFFFFF main.css:10:3",
                                                dark + ".panel #8A8A8A on #121212 main.css:6:3",
                                                dark +
                                                    ".panel .hint #6E6E6E on #121212 main.css:10:3"}
                                 << QStringList{};
    // @use'd partials: _tokens.scss's variables, components/_button.scss's rules.
    QTest::newRow("sass partials")
        << "sass"
        << QStringList{"[] .button #FFFFFF on #3D8BFD components/_button.scss:4:3",
                       "[] .button:hover #FFFFFF on #0B5ED7 components/_button.scss:4:3",
                       "[] .alert #6B6B6B on #F4F4F4 main.scss:5:3"}
        << QStringList{};
    // Each file read once: the cycle is said where it closes.
    QTest::newRow("cycle") << "cycle"
                           << QStringList{"[] .b #FFFFFF on #949494 b.css:4:3",
                                          "[] .a #767676 on #FFFFFF main.css:4:3"}
                           << QStringList{"b.css:1: main.css not read again: an import cycle, "
                                          "main.css imports b.css imports main.css"};
}

void tst_Discovery::importsAreFollowed()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, pairs);
    QFETCH(QStringList, skipped);
    const OpenedDiscovery opened = DiscoverImporting(folder);
    // An empty reason means that the sheet itself was opened. Checked first, so that a file that
    // cannot be read is reported by its reason and not as a list of missing pairs.
    QCOMPARE(QString::fromStdString(opened.why), QString());
    QStringList found;
    for (const FoundPair &each : opened.discovery.pairs) {
        const DiscoveredPair pair = opened.discovery.Pair(each);
        // Unlike Described(), this leaves out the kind and the level and adds the file, which is
        // what matters once rules come from several sheets.
        found << QString::fromStdString("[" + pair.mode + "] " + pair.selector + " " +
                                        HexText(pair.fore) + " on " + HexText(pair.back) + " " +
                                        pair.file + ":" + std::to_string(pair.line) + ":" +
                                        std::to_string(pair.column));
    }
    QCOMPARE(found, pairs);
    QStringList said;
    // The parts join into one sentence. For the cycle, where is "b.css:1", name is "main.css" and
    // why begins "not read again", which gives "b.css:1: main.css not read again: ...".
    for (const PairDiscovery::SkippedImport &each : opened.discovery.skipped) {
        said << QString::fromStdString(each.where + ": " + each.name + " " + each.why);
    }
    QCOMPARE(said, skipped);
}

// discovery-imports/browser.json: what chromium paints for each element of
// those sheets, linked from a file:// page that follows their imports.
void tst_Discovery::importsAgreeWithTheBrowser()
{
    QFile file(QStringLiteral(TINTORA_BROWSER_FIXTURES "/../discovery-imports/browser.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray truth = QJsonDocument::fromJson(file.readAll()).object()[u"pairs"].toArray();
    QVERIFY(truth.size() >= 16);
    QMap<QString, QString> found; // folder, mode, selector: fore back
    // The folders are named by hand and must match the fixture names in browser.json. A folder
    // that the browser's list has and this one lacks would leave its pairs unfound, and they would
    // be reported as differences.
    for (const char *folder : {"tokens", "layer", "dark", "sass", "cycle"}) {
        const OpenedDiscovery opened = DiscoverImporting(QLatin1String(folder));
        for (const FoundPair &each : opened.discovery.pairs) {
            const DiscoveredPair pair = opened.discovery.Pair(each);
            // The dark import's mode has "screen and" in its query, which the browser's list does
            // not, so whatever mentions dark is brought to the one spelling.
            const QString mode = pair.mode.empty() ? QStringLiteral("base")
                                 : QString::fromStdString(pair.mode).contains(u"dark")
                                     ? QStringLiteral("@media (prefers-color-scheme: dark)")
                                     : QString::fromStdString(pair.mode);
            // The kind is not part of this key, and a later pair under the same key replaces an
            // earlier one. Each selector in these sheets should therefore give a single pair in a
            // mode.
            found[QLatin1String(folder) + u'|' + mode + u'|' +
                  QString::fromStdString(pair.selector)] =
                QString::fromStdString(HexText(pair.fore).substr(0, 7) + " " +
                                       HexText(ColourOf(Over(pair.back, pair.page))));
        }
    }
    QStringList differ;
    for (const QJsonValue &value : truth) {
        const QJsonObject pair = value.toObject();
        const QString key = pair[u"fixture"].toString() + u'|' + pair[u"mode"].toString() + u'|' +
                            pair[u"selector"].toString();
        const QString browser = pair[u"fore"].toString() + u' ' + pair[u"back"].toString();
        // Stricter than agreesWithTheBrowser(): a key not found gives an empty string, which
        // differs from any colours, so every pair the browser lists must be discovered. The
        // colours are compared as written, with no change of case.
        if (found.value(key) != browser) {
            differ << key + QStringLiteral(": ") + found.value(key) +
                          QStringLiteral(", the browser ") + browser;
        }
    }
    QCOMPARE(differ, QStringList());
}

// Each of 3,000 imports of a sheet that imports 3,000 more: at most 1,024
// files are read and 100 imports said, the rest passed over.
void tst_Discovery::manyImportsEndBounded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // True only if the whole text was written. The file closes when the lambda returns, so its
    // content is on the disk before discovery opens it.
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // Followed in full, 3,000 imports of b.css with 3,000 of c.css in each would mean 9,000,000
    // readings of c.css. The one rule at the end shows whether the sheet's own text is still read
    // once the limit on imports is met.
    QVERIFY(write(QStringLiteral("main.css"), QByteArray("@import \"b.css\";\n").repeated(3000) +
                                                  ".x { color: #777; background: #fff; }\n"));
    QVERIFY(write(QStringLiteral("b.css"), QByteArray("@import \"c.css\";\n").repeated(3000)));
    QVERIFY(write(QStringLiteral("c.css"), ".y { color: #000; }\n"));
    const OpenedDiscovery opened = DiscoverPairsInFile(
        dir.filePath(QStringLiteral("main.css")).toStdString(), "main.css", GamutMapping::Css);
    QCOMPARE(QString::fromStdString(opened.why), QString());
    QVERIFY(opened.discovery.files.size() <= 1024);
    // Exactly 100, not at most: thousands are passed over, so the list of what was skipped must be
    // filled to its limit and then stop growing.
    QCOMPARE(opened.discovery.skipped.size(), std::size_t(100));
    QVERIFY(opened.discovery.skipped.back().unreadable);
    QStringList selectors;
    for (const FoundPair &each : opened.discovery.pairs) {
        selectors << QString::fromStdString(opened.discovery.Pair(each).selector);
    }
    // Each selector comes once, however often its file is imported, and .y comes first because
    // imported rules stand before the sheet's own.
    QCOMPARE(selectors, (QStringList{".y", ".x"}));
}

// The texts are built here with repeated(), as the sizes are the point of them. The file column
// matters as much as the text, since the rows about $ variables need a sheet named as Sass.
void tst_Discovery::badSheetsEndInTime_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("unclosed") << QStringLiteral("bad.css")
                              << QByteArray(".a { color: #fff; .b { background: var(--x");
    QTest::newRow("deep nesting") << QStringLiteral("bad.css")
                                  << QByteArray(".a{").repeated(5000) + "color:red";
    QTest::newRow("a circle of custom properties")
        << QStringLiteral("bad.css")
        << QByteArray(".a { --x: var(--y); --y: var(--x); color: var(--x); }");
    // Each property names the one before it twice, so the colours in its value double: one in --a,
    // two in --b, and 32 in --f by the time .x reads it.
    QTest::newRow("references that double")
        << QStringLiteral("bad.css")
        << QByteArray(":root{--a:#fff;--b:var(--a) var(--a);--c:var(--b) var(--b);"
                      "--d:var(--c) var(--c);--e:var(--d) var(--d);--f:var(--e) var(--e);}"
                      ".x{color:var(--f)}");
    // Each piece can be met in four ways, .a or .b with .c or .d. Eight pieces written out as
    // plain selectors would make 4 to the 8th, or 65,536.
    QTest::newRow("many :is()") << QStringLiteral("bad.css")
                                << QByteArray(":is(.a,.b):is(.c,.d)").repeated(8) + "{color:red}";
    QTest::newRow("stray brackets")
        << QStringLiteral("bad.css") << QByteArray("}}}{{{ ; : ! @media { ] ) .a { color: }");
    // Each & puts its parent in: the selector doubles at every level.
    QTest::newRow("& doubling the selector")
        << QStringLiteral("bad.css")
        << QByteArray(".x { color: #222; ") + QByteArray(".y &&&&&&&&&&&&&&&& { ").repeated(4) +
               "color: red";
    // Seven compounds repeated 400 times make one selector of 2,800, joined by all four
    // combinators. Its text is about 10,800 characters, far beyond the 1,024 that the test allows
    // a pair's selector.
    QTest::newRow("an element of many ancestors")
        << QStringLiteral("bad.css")
        << QByteArray(".a .b .c .d > .e + .f ~ .g ").repeated(400) + "{ color: red }";
    // Sass's variables: each use looks up the assignment in effect.
    QTest::newRow("a variable of its own in each of many blocks")
        << QStringLiteral("bad.scss")
        << QByteArray("$x: #fff;\n") +
               QByteArray(".a { $x: #000; .b { color: $x; } }\n").repeated(5000);
    // Only one of the 1,000 blocks is closed, so the 5,000 rules after it stand inside 999 open
    // ones, each with an $x of its own.
    QTest::newRow("a variable of its own in each of many nested blocks")
        << QStringLiteral("bad.scss")
        << QByteArray(".a { $x: #111; color: $x; ").repeated(1000) + "}" +
               QByteArray(".c { color: $x; }\n").repeated(5000);
    // Every repeat assigns the global $x twice, once outside the block and once by !global after
    // the use. The last use thus has 9,999 assignments before it, and only the nearest is in
    // effect.
    QTest::newRow("a variable set again before each of many uses")
        << QStringLiteral("bad.scss")
        << QByteArray("$x: #123456;\n.a { color: $x; $x: #000 !global; }\n").repeated(5000);
}

void tst_Discovery::badSheetsEndInTime()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    // No time is measured: coming back at all is the test, and a sheet that never ended would be
    // stopped by Qt Test's own limit on a test function. What is found is not pinned either, only
    // bounded in number and length.
    const Discovery discovery = DiscoverPairs(text.toStdString(), file.toStdString());
    QVERIFY(discovery.pairs.size() < 100000);
    // What no hand writes is left out, not worked out at any cost.
    for (const FoundPair &found : discovery.pairs) {
        QVERIFY(discovery.Pair(found).selector.size() <= 1024);
    }
}

// No application object is made, as nothing here needs an event loop. The class with Q_OBJECT is
// defined in a .cpp file, so the code moc generates for it has to be included after it.
QTEST_APPLESS_MAIN(tst_Discovery)
#include "tst_discovery.moc"
