// A rules file worked out against a palette without starting a process: each
// rule holds or fails with its ratio and the nearest passing fore colour, in
// the modes asked for and no others, and a rule that cannot be worked out
// names its line.

#include "Check.h"
#include "Contrast.h"

#include <QTest>

namespace {

Palette Read(const char *text, const char *file)
{
    return ReadPalette(text, file);
}

} // namespace

class tst_Check : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void onlyTheModesAskedFor();
    void suggestionsKeepLightTextLight_data();
    void suggestionsKeepLightTextLight();
    void ruleThatCannotBeWorkedOut_data();
    void ruleThatCannotBeWorkedOut();
    void unknownNameSuggests_data();
    void unknownNameSuggests();
    void unknownNameSaysWhatIsNear();
};

void tst_Check::rules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("holds");
    QTest::addColumn<QString>("verdict");
    // Ratios as WCAG's formula gives them: black on white 21:1, #777 on white 4.47:1.
    QTest::newRow("holds") << "black on white: AAA" << true << "21.00:1, meets AAA";
    QTest::newRow("colours written out") << "#000 on #fff: 7" << true << "21.00:1, meets 7";
    QTest::newRow("fails, with the nearest that passes")
        << "grey on white: AA" << false
        << "4.47:1, needs AA; from the palette: black as fore (21.00:1); nearest passing fore "
           "colour #767676 (4.54:1)";
    QTest::newRow("none reaches it")
        << "grey on grey: 21" << false << "1.00:1, needs 21; no fore colour reaches it on #777777";
}

void tst_Check::rules()
{
    QFETCH(QString, rule);
    QFETCH(bool, holds);
    QFETCH(QString, verdict);
    const Palette palette = Read("#000000 black\n#ffffff white\n#777777 grey\n", "colours.txt");
    const Rules rules = ReadRules(rule.toStdString() + "\n", "rules.txt");
    QVERIFY(rules.errors.empty());
    const CheckResult check =
        CheckRules({&palette}, rules.rules, {}, GamutMapping::Css, Precision::Full);
    QVERIFY(check.errors.empty());
    QCOMPARE(check.results.size(), std::size_t(1));
    const RuleResult &result = check.results.front();
    QCOMPARE(result.holds, holds);
    QCOMPARE(check.failing, std::size_t(holds ? 0 : 1));
    QCOMPARE(QString::fromStdString(RuleVerdict(result)), verdict);
    QCOMPARE(QString::fromStdString(result.mode), QStringLiteral("base"));
}

// The counts are of what was checked: with one mode of three chosen, one mode.
void tst_Check::onlyTheModesAskedFor()
{
    const Palette palette =
        Read(":root { --fg: #000; --bg: #fff; }\n.dark { --fg: #777; --bg: #fff; }\n"
             ".dim { --fg: #767676; --bg: #fff; }\n",
             "themes.css");
    QCOMPARE(palette.modes.size(), std::size_t(2));
    const Rules rules = ReadRules("fg on bg: AA\nbg on fg: AA\n", "rules.txt");
    const CheckResult check =
        CheckRules({&palette.modes[0]}, rules.rules, {}, GamutMapping::Css, Precision::Full);
    QCOMPARE(check.modes, std::size_t(1));
    QCOMPARE(check.rules, std::size_t(2));
    QCOMPARE(check.results.size(), std::size_t(2));
    QCOMPARE(check.failing, std::size_t(2));
    for (const RuleResult &result : check.results) {
        QCOMPARE(QString::fromStdString(result.mode), QStringLiteral(".dark"));
    }
}

// Tailwind's published blues and greys; ratios as WCAG's formula gives them
// (white on blue-500 3.68:1, on blue-600 5.17:1; gray-400 on white 2.54:1,
// gray-500 4.83:1), rounded there where the tool cuts them (3.67, 5.16), so
// that none reads as passing that does not.
void tst_Check::suggestionsKeepLightTextLight_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("paletteFore"); // the palette's colour offered as fore, or ""
    QTest::addColumn<QString>("paletteBack");
    QTest::addColumn<QString>("verdict"); // how it ends
    // White text: no lighter fore exists, so the palette's darker blue as back,
    // never a dark fore colour.
    QTest::newRow("white on a mid blue")
        << "white on color-blue-500: AA"
        << ""
        << "--color-blue-600"
        << "3.67:1, needs AA; from the palette: --color-blue-600 as back (5.16:1); no lighter "
           "fore colour reaches it on #3B82F6";
    QTest::newRow("light grey text on white") << "color-gray-400 on white: AA"
                                              << "--color-gray-500"
                                              << ""
                                              << "nearest passing fore colour";
    // Neither light nor dark on its back: either side will do.
    QTest::newRow("as light as its back") << "color-gray-500 on color-gray-500: AA"
                                          << "--white"
                                          << "--white"
                                          << "nearest passing fore colour";
    QTest::newRow("light text on a dark back, lighter") << "color-gray-500 on color-gray-900: AA"
                                                        << "--color-gray-400"
                                                        << ""
                                                        << "nearest passing fore colour";
}

void tst_Check::suggestionsKeepLightTextLight()
{
    QFETCH(QString, rule);
    QFETCH(QString, paletteFore);
    QFETCH(QString, paletteBack);
    QFETCH(QString, verdict);
    const Palette palette = Read(":root { --white: #fff; --color-blue-500: #3b82f6; "
                                 "--color-blue-600: #2563eb; --color-gray-400: #9ca3af; "
                                 "--color-gray-500: #6b7280; --color-gray-900: #111827; }\n",
                                 "tailwind.css");
    const Rules rules = ReadRules(rule.toStdString() + "\n", "rules.txt");
    const CheckResult check =
        CheckRules({&palette}, rules.rules, {}, GamutMapping::Css, Precision::Full);
    QCOMPARE(check.results.size(), std::size_t(1));
    const RuleResult &result = check.results.front();
    QVERIFY(!result.holds);
    QCOMPARE(QString::fromStdString(result.paletteFore ? result.paletteFore->name : ""),
             paletteFore);
    QCOMPARE(QString::fromStdString(result.paletteBack ? result.paletteBack->name : ""),
             paletteBack);
    const QString said = QString::fromStdString(RuleVerdict(result));
    QVERIFY2(said.contains(verdict), qPrintable(said));
    const bool light =
        RelativeLuminance(result.fore.colour) > RelativeLuminance(result.back.colour);
    if (result.nearest) {
        QVERIFY(result.nearestRatio >= 4.5);
    }
    if (result.nearest && result.sided) {
        QCOMPARE(RelativeLuminance(result.nearest->colour) > RelativeLuminance(result.back.colour),
                 light);
    }
    for (const auto &offered : {result.paletteFore, result.paletteBack}) {
        if (offered) {
            QVERIFY(offered->ratio >= 4.5);
        }
    }
}

void tst_Check::ruleThatCannotBeWorkedOut_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown") << "ink on white: AA"
                             << "rules.txt:1: unknown colour 'ink': neither in the palette nor a "
                                "CSS colour";
    QTest::newRow("a translucent page") << "black on white over #0008: AA"
                                        << "rules.txt:1: the page '#0008' must be opaque";
}

void tst_Check::ruleThatCannotBeWorkedOut()
{
    QFETCH(QString, rule);
    QFETCH(QString, error);
    // In two modes, where it fails alike: said once, and the rules around it checked.
    const Palette palette = Read(":root { --black: #000; --white: #fff; }\n"
                                 ".dark { --black: #111; --white: #eee; }\n",
                                 "colours.css");
    QCOMPARE(palette.modes.size(), std::size_t(1));
    const Rules rules = ReadRules(
        "black on white: AA\n" + rule.toStdString() + "\nwhite on black: AA\n", "rules.txt");
    const CheckResult check = CheckRules({&palette, &palette.modes[0]}, rules.rules, {},
                                         GamutMapping::Css, Precision::Full);
    QCOMPARE(check.errors.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(check.errors.front().Text()), error.replace("txt:1", "txt:2"));
    QCOMPARE(check.results.size(), std::size_t(4));
    QCOMPARE(QString::fromStdString(check.results.back().rule.where),
             QStringLiteral("rules.txt:3"));
}

void tst_Check::unknownNameSuggests_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("suggested");
    QTest::newRow("without the prefixes") << "gray-500" << QStringList{"--color-gray-500"};
    QTest::newRow("a slip") << "--color-grey-500" << QStringList{"--color-gray-500"};
    QTest::newRow("nearest first")
        << "blue-60" << QStringList{"--color-blue-600", "--color-blue-50"};
    QTest::newRow("case set aside") << "Red" << QStringList{"$red"};
    QTest::newRow("nothing near") << "accent" << QStringList{};
    QTest::newRow("a one-letter name, one slip") << "x" << QStringList{};
}

void tst_Check::unknownNameSuggests()
{
    QFETCH(QString, name);
    QFETCH(QStringList, suggested);
    const Palette palette =
        Read("$red: #f00;\n:root { --color-gray-500: #777; --color-blue-600: "
             "#2563eb; --color-blue-50: #eff6ff; --color-rose-700: #be123c; }\n",
             "colours.scss");
    QStringList got;
    for (const std::string &like : NamesLike(palette, name.toStdString())) {
        got << QString::fromStdString(like);
    }
    QCOMPARE(got, suggested);
}

// The message a rule with an unknown name gets, naming what was near.
void tst_Check::unknownNameSaysWhatIsNear()
{
    const Palette palette = Read(":root { --color-gray-500: #777; --white: #fff; }\n", "c.css");
    const Rules rules = ReadRules("gray-500 on white: AA\n", "rules.txt");
    const CheckResult check =
        CheckRules({&palette}, rules.rules, {}, GamutMapping::Css, Precision::Full);
    QCOMPARE(check.errors.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(check.errors.front().Text()),
             QStringLiteral("rules.txt:1: unknown colour 'gray-500': neither in the palette nor a "
                            "CSS colour; did you mean --color-gray-500?"));
}

QTEST_GUILESS_MAIN(tst_Check)
#include "tst_check.moc"
