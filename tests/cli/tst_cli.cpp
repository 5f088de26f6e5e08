// tintora-cli as a build pipeline runs it: each command line of
// cli/cases.json with its exact output, errors and exit status; the same
// colours in every palette format give the same matrix; and the binary needs
// no Qt library.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run Cli(const QStringList &args, const QString &in = QStringLiteral(TINTORA_CLI_CASES))
{
    QProcess process;
    process.setWorkingDirectory(in);
    process.start(QStringLiteral(TINTORA_CLI), args);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class tst_Cli : public QObject {
    Q_OBJECT

private slots:
    void commandLines_data();
    void commandLines();
    void refusedFiles_data();
    void refusedFiles();
    void cssImportOfNoPlainFileIsPassedOver();
    void namedStreamsAreRead_data();
    void namedStreamsAreRead();
    void everyFormatGivesTheSameMatrix();
    void pairExactlyAtItsLevelPasses();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void linksNoQt();
    void junitIsXml_data();
    void junitIsXml();
    void sarifForCodeScanning();
    void sarifOfDiscoveredPairsKeepsItsFingerprints();
    void failingShowsWhatFailsAndNoMore_data();
    void failingShowsWhatFailsAndNoMore();
    void hostileNamesAreWrittenSafely_data();
    void hostileNamesAreWrittenSafely();
    void pageByName_data();
    void pageByName();
};

void tst_Cli::commandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QFile file(QStringLiteral(TINTORA_CLI_CASES "/cases.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    QVERIFY(!cases.isEmpty());
    for (const QJsonValue &value : cases) {
        const QJsonObject row = value.toObject();
        QStringList args;
        for (const QJsonValue &arg : row[QLatin1String("args")].toArray()) {
            args << arg.toString();
        }
        QTest::newRow(qPrintable(row[QLatin1String("name")].toString()))
            << args << row[QLatin1String("status")].toInt()
            << row[QLatin1String("stdout")].toString() << row[QLatin1String("stderr")].toString();
    }
}

void tst_Cli::commandLines()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = Cli(args);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
    QCOMPARE(run.status, status);
}

// What is no plain file, or too large, is refused at once and named: nothing
// is opened that would block, nor read that would fill the memory.
void tst_Cli::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("make"); // a shell command run in a new folder
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("a folder without Tokens Studio's sets")
        << QByteArray("mkdir theme.css") << QStringList{"palette", "theme.css"}
        << "theme.css cannot be read: it is a folder, not a plain file";
    QTest::newRow("rules in a folder") << QByteArray("mkdir rules && echo '#000 black' >a.txt")
                                       << QStringList{"check", "a.txt", "--pairs", "rules"}
                                       << "rules cannot be read: it is a folder, not a plain file";
    QTest::newRow("rules in a device")
        << QByteArray("echo '#000 black' >a.txt")
        << QStringList{"check", "a.txt", "--pairs", "/dev/zero"}
        << "/dev/zero cannot be read: it is a device, not a plain file";
    QTest::newRow("a dangling link")
        << QByteArray("ln -s later.css theme.css") << QStringList{"palette", "theme.css"}
        << "theme.css cannot be read: it is a symbolic link to a file that does not exist";
    QTest::newRow("a sparse file of 3 GB")
        << QByteArray("truncate -s 3G big.css") << QStringList{"palette", "big.css"}
        << "big.css cannot be read: it is larger than 64 MiB";
    // Neither is over the cap alone; with what it imports the file is.
    QTest::newRow("an import over the cap")
        << QByteArray("printf '@import \"part\";\\n$a: #000;\\n$b: #fff;\\n' >theme.scss && "
                      "head -c 2097152 /dev/zero | tr '\\0' ' ' >>theme.scss && "
                      "truncate -s 63M _part.scss")
        << QStringList{"palette", "theme.scss"}
        << "theme.scss cannot be read: with what it imports (_part.scss) it is larger than 64 MiB";
    // A sheet's own pairs are read within the same budget.
    QTest::newRow("a sheet checked, its import over the cap")
        << QByteArray(
               "printf '@import \"part\";\\n$a: #000;\\nbody { color: $a; }\\n' >theme.scss && "
               "head -c 2097152 /dev/zero | tr '\\0' ' ' >>theme.scss && "
               "truncate -s 63M _part.scss")
        << QStringList{"check", "theme.scss"}
        << "theme.scss cannot be read: with what it imports (_part.scss) it is larger than 64 MiB";
    // CSS's @import through the same opener and budget, its layer() and condition aside.
    QTest::newRow("a CSS import over the cap")
        << QByteArray("printf '@import url(\"part.css\") layer(base) screen;\n"
                      ":root { --a: #000; --b: #fff; }\n' >theme.css && "
                      "head -c 2097152 /dev/zero | tr '\\0' ' ' >>theme.css && "
                      "truncate -s 63M part.css")
        << QStringList{"palette", "theme.css"}
        << "theme.css cannot be read: with what it imports (part.css) it is larger than 64 MiB";
    QTest::newRow("a sheet checked, in a folder")
        << QByteArray("mkdir sheet.css") << QStringList{"check", "sheet.css"}
        << "sheet.css cannot be read: it is a folder, not a plain file";
}

void tst_Cli::refusedFiles()
{
    QFETCH(QByteArray, make);
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(make)});
    QVERIFY(shell.waitForFinished(10000));
    QCOMPARE(shell.exitCode(), 0);
    const Run run = Cli(args, dir.path());
    QCOMPARE(run.err, QStringLiteral("tintora-cli: ") + err + u'\n');
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, 2);
}

// A CSS @import of a FIFO is never opened for reading, so nothing waits on
// it; the sheet's own colours are read.
void tst_Cli::cssImportOfNoPlainFileIsPassedOver()
{
    QTemporaryDir dir;
    QFile sheet(dir.filePath(QStringLiteral("theme.css")));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("@import url(pipe.css) layer(base);\n:root { --a: #000; --b: #fff; }\n");
    sheet.close();
    QProcess fifo;
    fifo.setWorkingDirectory(dir.path());
    fifo.start(QStringLiteral("mkfifo"), {QStringLiteral("pipe.css")});
    QVERIFY(fifo.waitForFinished(10000));
    QCOMPARE(fifo.exitCode(), 0);
    const Run run = Cli({QStringLiteral("palette"), QStringLiteral("theme.css")}, dir.path());
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.contains(QLatin1String("--a")) && run.out.contains(QLatin1String("--b")),
             qPrintable(run.out));
}

// A file the user names may be a stream, as with cat: a pipe from bash's
// <(...) seen as /dev/fd/N, or a named FIFO whose writer stops once it has
// written. Each writer gives up within a deadline, so a reader that never
// opens its FIFO fails the row rather than leaving it waiting.
void tst_Cli::namedStreamsAreRead_data()
{
    QTest::addColumn<QByteArray>("command"); // bash, in a new folder; $CLI is tintora-cli
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QByteArray palette = "printf '#1a1a1a ink\\nwhite paper\\n' >palette.txt && ";
    const QByteArray sheet = "':root { --a: #000; --b: #fff; }\\nbody { color: var(--a); "
                             "background: var(--b); }\\n'";
    // A writer of its own that stops, told to give up in time.
    const auto writer = [](const QByteArray &fifo, const QByteArray &text) {
        return "mkfifo " + fifo + " && (timeout 10 sh -c \"printf " + text + " >" + fifo +
               "\" </dev/null >/dev/null 2>&1 &) && ";
    };
    QTest::newRow("rules from <(...)")
        << palette + "\"$CLI\" check palette.txt --pairs <(printf 'ink on paper: AAA\\n')" << 0
        << "1 rule, 0 failing\n"
        << QString();
    // Its line names the pipe as /dev/fd/N, whichever N bash gives it.
    QTest::newRow("failing rules from <(...) still fail")
        << palette + "\"$CLI\" check palette.txt --pairs <(printf 'ink on ink: AA\\n') >out; "
                     "status=$?; tail -n 1 out; exit $status"
        << 1 << "1 rule, 1 failing\n"
        << QString();
    QTest::newRow("rules in a named FIFO") << palette + writer("rules", "'ink on paper: AAA\\n'") +
                                                  "\"$CLI\" check palette.txt --pairs rules"
                                           << 0 << "1 rule, 0 failing\n"
                                           << QString();
    QTest::newRow("a palette in a named FIFO")
        << writer("theme.css", "':root { --a: #000; --b: #fff; }\\n'") +
               "\"$CLI\" palette theme.css --format csv"
        << 0 << "fore,back,ratio,level\n\"'--a\",\"'--b\",21.00,AAA\n\"'--b\",\"'--a\",21.00,AAA\n"
        << QString();
    QTest::newRow("a sheet checked, in a named FIFO")
        << writer("sheet.css", sheet) + "\"$CLI\" check sheet.css" << 0
        << "Mode: base\n1 pair in 1 mode, 0 failing\n"
        << QString();
    // A stream is held to the budget as it is read: its end is not waited for.
    QTest::newRow("rules in a named FIFO of more than 64 MiB")
        << palette + "mkfifo rules && (timeout 10 sh -c 'head -c 67108865 /dev/zero >rules' "
                     "</dev/null >/dev/null 2>&1 &) && \"$CLI\" check palette.txt --pairs rules"
        << 2 << QString() << "tintora-cli: rules cannot be read: it is larger than 64 MiB\n";
    // What a stream imports is still read as plain files only: a FIFO beside
    // it is passed over unopened, said, and the sheet's own colours are read;
    // the pairs it might have held unchecked, check's status is 2.
    QTest::newRow("a sheet in a named FIFO importing another FIFO")
        << "mkfifo late.css && " + writer("sheet.css", "'@import url(late.css);\\n'" + sheet) +
               "\"$CLI\" check sheet.css"
        << 2 << "Mode: base\n1 pair in 1 mode, 0 failing\n"
        << "tintora-cli: sheet.css:1: late.css cannot be read: it is a FIFO, not a plain file\n";
    QTest::newRow("a palette in a named FIFO importing another FIFO")
        << "mkfifo late.css && " + writer("sheet.css", "'@import url(late.css);\\n'" + sheet) +
               "\"$CLI\" palette sheet.css --format csv"
        << 0 << "fore,back,ratio,level\n\"'--a\",\"'--b\",21.00,AAA\n\"'--b\",\"'--a\",21.00,AAA\n"
        << "sheet.css:1: skipped late.css: no plain file of that name beside the sheet\n";
}

void tst_Cli::namedStreamsAreRead()
{
    QFETCH(QByteArray, command);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLI"), QStringLiteral(TINTORA_CLI));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromUtf8(command)});
    if (!shell.waitForFinished(15000)) {
        shell.kill();
        shell.waitForFinished(1000);
        QFAIL("still waiting after 15 s");
    }
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), out);
    QCOMPARE(QString::fromUtf8(shell.readAllStandardError()), err);
    QCOMPARE(shell.exitCode(), status);
}

void tst_Cli::everyFormatGivesTheSameMatrix()
{
    QList<double> first;
    for (const char *file : {"palette.css", "palette.scss", "tokens.json", "style-dictionary.json",
                             "palette.gpl", "palette.txt"}) {
        const Run run = Cli({QStringLiteral("palette"), QString::fromLatin1(file),
                             QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(run.status, 0);
        const QJsonObject palette = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(palette[QLatin1String("colours")].toArray().size(), 5);
        QList<double> ratios;
        for (const QJsonValue &pair : palette[QLatin1String("pairs")].toArray()) {
            ratios << pair[QLatin1String("ratio")].toDouble();
        }
        QCOMPARE(ratios.size(), 20);
        if (first.isEmpty()) {
            first = ratios;
        }
        QVERIFY2(ratios == first, file);
    }
}

void tst_Cli::pairExactlyAtItsLevelPasses()
{
    // The level is the very ratio the tool prints: a pair exactly at its
    // level meets it, in a rule as with --require.
    const Run measured = Cli({QStringLiteral("contrast"), QStringLiteral("#767676"),
                              QStringLiteral("#ffffff"), QStringLiteral("--json")});
    QCOMPARE(measured.status, 0);
    const QRegularExpressionMatch ratio =
        QRegularExpression(QStringLiteral("\"ratio\": ([0-9.]+)")).match(measured.out);
    QVERIFY2(ratio.hasMatch(), qPrintable(measured.out));
    const QString level = ratio.captured(1);

    const Run required = Cli({QStringLiteral("contrast"), QStringLiteral("#767676"),
                              QStringLiteral("#ffffff"), QStringLiteral("--require"), level});
    QCOMPARE(required.status, 0);

    QTemporaryDir dir;
    QFile rules(dir.filePath(QStringLiteral("rules.txt")));
    QVERIFY(rules.open(QIODevice::WriteOnly));
    rules.write("#767676 on #ffffff: " + level.toUtf8() + "\n");
    rules.close();
    const Run checked = Cli({QStringLiteral("check"), QStringLiteral("palette.css"),
                             QStringLiteral("--pairs"), rules.fileName()});
    QCOMPARE(checked.out, QStringLiteral("1 rule, 0 failing\n"));
    QCOMPARE(checked.status, 0);
}

void tst_Cli::outputThatCannotBeWrittenFails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("a palette") << QStringList{"palette", "palette.txt"};
    // Help is output too: one that never arrived is no help.
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("help") << QStringList{"help"};
    QTest::newRow("a command's --help") << QStringList{"check", "--help"};
    QTest::newRow("--version") << QStringList{"--version"};
}

void tst_Cli::outputThatCannotBeWrittenFails()
{
    QFETCH(QStringList, args);
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(TINTORA_CLI_CASES));
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TINTORA_CLI), args);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("tintora-cli: standard output: No space left on device\n"));
    QCOMPARE(process.exitCode(), 2);
}

void tst_Cli::linksNoQt()
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(TINTORA_CLI)});
    QVERIFY(ldd.waitForFinished(10000));
    const QString needed = QString::fromUtf8(ldd.readAllStandardOutput());
    QVERIFY2(needed.contains(QLatin1String("libc.so")), qPrintable(needed));
    QVERIFY2(!needed.contains(QLatin1String("Qt"), Qt::CaseInsensitive), qPrintable(needed));
}

// What a CI system's JUnit reader takes: well-formed XML, its counts those
// of its test cases and failures.
void tst_Cli::junitIsXml_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tests");
    QTest::addColumn<int>("failed");
    QTest::newRow("three rules in three modes") << "themes.css"
                                                << "rules-themes.txt" << 1 << 9 << 2;
    // Each line that cannot be checked is a failing case of its own.
    QTest::newRow("lines not checked") << "palette.txt"
                                       << "rules-errors.txt" << 2 << 4 << 3;
}

void tst_Cli::junitIsXml()
{
    QFETCH(QString, palette);
    QFETCH(QString, rules);
    QFETCH(int, status);
    QFETCH(int, tests);
    QFETCH(int, failed);
    const Run run = Cli({QStringLiteral("check"), palette, QStringLiteral("--pairs"), rules,
                         QStringLiteral("--format"), QStringLiteral("junit")});
    QCOMPARE(run.status, status);
    QXmlStreamReader xml(run.out);
    int cases = 0;
    int failures = 0;
    QString counted;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("testcase")) {
            ++cases;
        } else if (xml.name() == QLatin1String("failure")) {
            ++failures;
        } else if (xml.name() == QLatin1String("testsuites")) {
            counted = xml.attributes().value(QLatin1String("tests")).toString() + u'/' +
                      xml.attributes().value(QLatin1String("failures")).toString();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(cases, tests);
    QCOMPARE(failures, failed);
    QCOMPARE(counted, QStringLiteral("%1/%2").arg(tests).arg(failed));
}

// What code scanning needs of SARIF 2.1.0 beyond its schema (which
// sarif_schema.py checks): a driver with its rules, each result on a rule of
// them, at its file, line and column, with fingerprints that stay when lines
// are put above it.
void tst_Cli::sarifForCodeScanning()
{
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const QByteArray &text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("colours.css", ":root { --fg: #000; --bg: #fff; --grey: #777; }\n"
                         ".dark { --fg: #fff; --bg: #222; --grey: #777; }\n");
    const QByteArray rules = "fg on bg: AA\n  grey on bg: AA\nnot a rule\n";
    struct Found {
        QStringList fingerprints;
        QList<int> lines;
    };
    const auto run = [&](const QString &rulesArgument) {
        Found found;
        const Run sarif =
            Cli({QStringLiteral("check"), QStringLiteral("colours.css"), QStringLiteral("--pairs"),
                 rulesArgument, QStringLiteral("--format"), QStringLiteral("sarif")},
                dir.path());
        [&] {
            QCOMPARE(sarif.status, 2);
            QJsonParseError error{};
            const QJsonObject log = QJsonDocument::fromJson(sarif.out.toUtf8(), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(log[QLatin1String("version")].toString(), QStringLiteral("2.1.0"));
            const QJsonArray runs = log[QLatin1String("runs")].toArray();
            QCOMPARE(runs.size(), 1);
            const QJsonObject driver =
                runs[0][QLatin1String("tool")][QLatin1String("driver")].toObject();
            QCOMPARE(driver[QLatin1String("name")].toString(), QStringLiteral("tintora-cli"));
            QVERIFY(!driver[QLatin1String("version")].toString().isEmpty());
            QStringList ids;
            for (const QJsonValue &rule : driver[QLatin1String("rules")].toArray()) {
                ids << rule[QLatin1String("id")].toString();
                QVERIFY(!rule[QLatin1String("shortDescription")][QLatin1String("text")]
                             .toString()
                             .isEmpty());
                QVERIFY(!rule[QLatin1String("help")][QLatin1String("text")].toString().isEmpty());
            }
            QCOMPARE(ids, (QStringList{"contrast/text/AA", "not-checked"}));
            const QJsonArray results = runs[0][QLatin1String("results")].toArray();
            QStringList messages;
            for (const QJsonValue &result : results) {
                const int index = result[QLatin1String("ruleIndex")].toInt(-1);
                QVERIFY(index >= 0 && index < ids.size());
                QCOMPARE(result[QLatin1String("ruleId")].toString(), ids[index]);
                QCOMPARE(result[QLatin1String("level")].toString(), QStringLiteral("error"));
                messages << result[QLatin1String("message")][QLatin1String("text")].toString();
                const QJsonArray locations = result[QLatin1String("locations")].toArray();
                QCOMPARE(locations.size(), 1);
                const QJsonObject physical =
                    locations[0][QLatin1String("physicalLocation")].toObject();
                QCOMPARE(
                    physical[QLatin1String("artifactLocation")][QLatin1String("uri")].toString(),
                    QStringLiteral("rules.txt"));
                const QJsonObject region = physical[QLatin1String("region")].toObject();
                found.lines << region[QLatin1String("startLine")].toInt();
                QCOMPARE(region[QLatin1String("startColumn")].toInt(),
                         ids[index] == QLatin1String("not-checked") ? 1 : 3);
                const QJsonObject prints = result[QLatin1String("partialFingerprints")].toObject();
                QCOMPARE(prints.size(), 1);
                found.fingerprints << prints.begin().value().toString();
            }
            // The pair, its ratio, its level and its mode, in each mode it fails.
            QCOMPARE(messages,
                     (QStringList{"grey on bg in mode base: 4.47:1, needs AA; from the palette: "
                                  "--fg as fore (21.00:1); nearest passing fore colour #767676 "
                                  "(4.54:1)",
                                  "grey on bg in mode .dark: 3.55:1, needs AA; from the palette: "
                                  "--fg as fore (15.90:1); nearest passing fore colour #898989 "
                                  "(4.54:1)",
                                  "not a rule: 'not a rule' (FORE on BACK: LEVEL)"}));
        }();
        return found;
    };
    write("rules.txt", rules);
    const Found first = run(QStringLiteral("rules.txt"));
    QCOMPARE(first.lines, (QList<int>{2, 2, 3}));
    // One fingerprint a pair and mode.
    QCOMPARE(QSet<QString>(first.fingerprints.begin(), first.fingerprints.end()).size(), 3);

    write("rules.txt", "# contrast\n\nfg on fg: 1\n" + rules);
    const Found moved = run(dir.filePath(QStringLiteral("rules.txt")));
    QCOMPARE(moved.lines, (QList<int>{5, 5, 6}));
    QCOMPARE(moved.fingerprints, first.fingerprints);
}

// A discovered pair's alert is the element, its state, its kind and its mode:
// lines inserted above its rule move its location, never its fingerprint.
void tst_Cli::sarifOfDiscoveredPairsKeepsItsFingerprints()
{
    QTemporaryDir dir;
    const QByteArray sheet = ":root { --fg: #777; --bg: #fff; }\n"
                             ".dark { --fg: #777; --bg: #111; }\n"
                             ".note { color: var(--fg); background-color: var(--bg); }\n"
                             ".note:hover { color: #888; }\n"
                             ".card { border: 1px solid #eee; background-color: #fff; }\n";
    struct Found {
        QStringList fingerprints;
        QList<int> lines;
    };
    const auto run = [&](const QByteArray &above) {
        Found found;
        QFile file(dir.filePath(QStringLiteral("sheet.css")));
        [&] { QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate)); }();
        file.write(above + sheet);
        file.close();
        const Run sarif = Cli({QStringLiteral("check"), QStringLiteral("sheet.css"),
                               QStringLiteral("--format"), QStringLiteral("sarif")},
                              dir.path());
        [&] {
            QCOMPARE(sarif.status, 1);
            const QJsonArray results =
                QJsonDocument::fromJson(sarif.out.toUtf8())
                    .object()[QLatin1String("runs")][0][QLatin1String("results")]
                    .toArray();
            for (const QJsonValue &result : results) {
                const QJsonObject region =
                    result[QLatin1String("locations")][0][QLatin1String("physicalLocation")]
                          [QLatin1String("region")]
                              .toObject();
                found.lines << region[QLatin1String("startLine")].toInt();
                found.fingerprints
                    << result[QLatin1String("partialFingerprints")][QLatin1String("tintoraPair/v1")]
                           .toString();
            }
        }();
        return found;
    };
    const Found before = run("");
    // .note and .note:hover in both modes, and the card's border.
    QCOMPARE(before.fingerprints.size(), 5);
    QCOMPARE(QSet<QString>(before.fingerprints.begin(), before.fingerprints.end()).size(),
             before.fingerprints.size());
    QVERIFY(!before.fingerprints.contains(QString()));
    const Found after = run("/* a comment\n   of three lines */\nbody { color: #000; }\n");
    QCOMPARE(after.fingerprints, before.fingerprints);
    QList<int> moved;
    for (const int line : before.lines) {
        moved << line + 3;
    }
    QCOMPARE(after.lines, moved);
}

void tst_Cli::failingShowsWhatFailsAndNoMore_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<double>("needed");
    QTest::newRow("AA") << "AA" << 4.5;
    QTest::newRow("AAA") << "AAA" << 7.0;
    QTest::newRow("AA-large") << "AA-large" << 3.0;
    QTest::newRow("a ratio") << "5.5" << 5.5;
}

// Against every pair palette writes: --failing keeps exactly those below the
// level, in JSON and in CSV, and counts the rest.
void tst_Cli::failingShowsWhatFailsAndNoMore()
{
    QFETCH(QString, level);
    QFETCH(double, needed);
    const QString file = QStringLiteral("themes.css");
    const auto pairs = [](const QJsonArray &list) {
        QStringList found;
        for (const QJsonValue &pair : list) {
            found << pair[QLatin1String("fore")].toString() + u' ' +
                         pair[QLatin1String("back")].toString();
        }
        return found;
    };
    const Run all = Cli({QStringLiteral("palette"), file, QStringLiteral("--json")});
    const Run failing = Cli({QStringLiteral("palette"), file, QStringLiteral("--json"),
                             QStringLiteral("--failing"), QStringLiteral("--level"), level});
    const Run csv =
        Cli({QStringLiteral("palette"), file, QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("--failing"), QStringLiteral("--level"), level});
    QCOMPARE(failing.status, 0);
    const QJsonArray modes =
        QJsonDocument::fromJson(all.out.toUtf8())[QLatin1String("modes")].toArray();
    const QJsonArray shown =
        QJsonDocument::fromJson(failing.out.toUtf8())[QLatin1String("modes")].toArray();
    QCOMPARE(shown.size(), modes.size());
    QVERIFY(modes.size() > 1);
    QStringList csvPairs = csv.out.split(u'\n', Qt::SkipEmptyParts).mid(1);
    int left = 0;
    for (qsizetype m = 0; m < modes.size(); ++m) {
        QJsonArray below;
        for (const QJsonValue &pair : modes[m][QLatin1String("pairs")].toArray()) {
            if (pair[QLatin1String("ratio")].toDouble() < needed) {
                below << pair;
            }
        }
        const QJsonArray listed = shown[m][QLatin1String("pairs")].toArray();
        QCOMPARE(pairs(listed), pairs(below));
        const int leftHere = shown[m][QLatin1String("left out")].toInt(-1);
        QCOMPARE(leftHere, int(modes[m][QLatin1String("pairs")].toArray().size() - below.size()));
        left += leftHere;
        for (const QJsonValue &pair : below) {
            const QString line = csvPairs.isEmpty() ? QString() : csvPairs.takeFirst();
            QVERIFY2(line.contains(pair[QLatin1String("fore")].toString() +
                                   QLatin1String("\",\"'") +
                                   pair[QLatin1String("back")].toString()),
                     qPrintable(line));
        }
    }
    QVERIFY2(csvPairs.isEmpty(), qPrintable(csvPairs.join(u'|')));
    QVERIFY2(csv.err.startsWith(QString::number(left) + QLatin1String(" pair")),
             qPrintable(csv.err));
}

void tst_Cli::hostileNamesAreWrittenSafely_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("form"); // json, xml or github
    const QStringList rules{"check", "hostile-names.txt", "--pairs", "rules-hostile.txt"};
    QTest::newRow("palette json") << QStringList{"palette", "hostile-names.txt", "--json"}
                                  << "json";
    QTest::newRow("check json") << rules + QStringList{"--json"} << "json";
    QTest::newRow("check sarif") << rules + QStringList{"--format", "sarif"} << "json";
    QTest::newRow("check junit") << rules + QStringList{"--format", "junit"} << "xml";
    QTest::newRow("check github") << rules + QStringList{"--format", "github"} << "github";
}

// Names of bytes that are no UTF-8 (a stray 0xFF, a surrogate), of U+FFFF,
// which XML cannot hold, and of control characters: every form its reader
// takes whole, each bad byte as U+FFFD, no control character let through.
void tst_Cli::hostileNamesAreWrittenSafely()
{
    QFETCH(QStringList, args);
    QFETCH(QString, form);
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(TINTORA_CLI_CASES));
    process.start(QStringLiteral(TINTORA_CLI), args);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The third rule names no colour: a line not checked.
    QCOMPARE(process.exitCode(), args.contains(QLatin1String("--pairs")) ? 2 : 0);
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY(!out.isEmpty());
    // Well-formed UTF-8 throughout.
    QCOMPARE(QString::fromUtf8(out).toUtf8(), out);
    QVERIFY2(out.contains("grey\xEF\xBF\xBD\xEF\xBF\xBDname"), out.constData());
    if (form == QLatin1String("json")) {
        QJsonParseError error{};
        QJsonDocument::fromJson(out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    } else if (form == QLatin1String("xml")) {
        QXmlStreamReader xml(out);
        while (!xml.atEnd()) {
            xml.readNext();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(!out.contains("\xEF\xBF\xBF"));
    } else {
        for (const char c : out) {
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\n', out.constData());
        }
        QVERIFY2(out.contains("\\x1B[2J"), out.constData());
    }
}

void tst_Cli::pageByName_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("list"); // where the results are in the JSON
    QTest::newRow("palette") << QStringList{"palette", "themes.css"} << "pairs";
    QTest::newRow("check") << QStringList{"check", "themes.css", "--pairs", "rules-page.txt"}
                           << "rules";
}

// --page bg is each mode's own --bg: fg on muted (translucent) measures as the
// rule "fg on muted over bg" measures it in that mode, and says its page.
void tst_Cli::pageByName()
{
    QFETCH(QStringList, args);
    QFETCH(QString, list);
    const Run over =
        Cli({QStringLiteral("check"), QStringLiteral("themes.css"), QStringLiteral("--pairs"),
             QStringLiteral("rules-themes.txt"), QStringLiteral("--json")});
    QHash<QString, double> expected; // mode -> ratio
    for (const QJsonValue &rule : QJsonDocument::fromJson(over.out.toUtf8())[u"rules"].toArray()) {
        if (rule[u"over"].toString() == QLatin1String("bg")) {
            expected[rule[u"mode"].toString()] = rule[u"ratio"].toDouble();
        }
    }
    QCOMPARE(expected.size(), 3);
    const Run run = Cli(args + QStringList{"--page", "bg", "--json"});
    QCOMPARE(run.err, QString());
    const QJsonDocument json = QJsonDocument::fromJson(run.out.toUtf8());
    QHash<QString, double> measured;
    const auto take = [&measured](const QString &mode, const QJsonValue &pair) {
        const bool translucent = pair[u"back"].toString().endsWith(QLatin1String("muted"));
        QCOMPARE(pair[u"page"].toString(), translucent ? QStringLiteral("bg") : QString());
        if (translucent && pair[u"fore"].toString().endsWith(QLatin1String("fg"))) {
            measured[mode] = pair[u"ratio"].toDouble();
        }
    };
    if (list == QLatin1String("rules")) {
        for (const QJsonValue &rule : json[u"rules"].toArray()) {
            take(rule[u"mode"].toString(), rule);
        }
    } else {
        for (const QJsonValue &mode : json[u"modes"].toArray()) {
            for (const QJsonValue &pair : mode[u"pairs"].toArray()) {
                take(mode[u"mode"].toString(), pair);
            }
        }
    }
    QCOMPARE(measured, expected);
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
