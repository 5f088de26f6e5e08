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
    void everyFormatGivesTheSameMatrix();
    void pairExactlyAtItsLevelPasses();
    void outputThatCannotBeWrittenFails();
    void linksNoQt();
    void junitIsXml();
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
    QTest::newRow("a FIFO") << QByteArray("mkfifo pipe.css") << QStringList{"palette", "pipe.css"}
                            << "pipe.css cannot be read: it is a FIFO, not a plain file";
    QTest::newRow("rules in a FIFO") << QByteArray("mkfifo rules && echo '#000 black' >a.txt")
                                     << QStringList{"check", "a.txt", "--pairs", "rules"}
                                     << "rules cannot be read: it is a FIFO, not a plain file";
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

void tst_Cli::outputThatCannotBeWrittenFails()
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(TINTORA_CLI_CASES));
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(TINTORA_CLI),
                  {QStringLiteral("palette"), QStringLiteral("palette.txt")});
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
void tst_Cli::junitIsXml()
{
    const Run run = Cli({QStringLiteral("check"), QStringLiteral("themes.css"),
                         QStringLiteral("--pairs"), QStringLiteral("rules-themes.txt"),
                         QStringLiteral("--format"), QStringLiteral("junit")});
    QCOMPARE(run.status, 1);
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
    QCOMPARE(cases, 9); // three rules in three modes
    QCOMPARE(failures, 2);
    QCOMPARE(counted, QStringLiteral("9/2"));
}

QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
