// The saved-pairs file: what each bad file comes to, writers killed at any
// instant, two writers at once, a folder that cannot be written, and nothing
// written before the first save, a disk with no room for the new file. Run
// with "--writer FILE NAME COUNT [LIMIT]", it is the writer process itself,
// LIMIT the most bytes a file of it may hold.

#include "PairStore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

SavedPair Pair(const QString &name, int shade)
{
    const auto c = static_cast<Component>(shade);
    return {name, {c, c, c}, {255, 255, 255}, {}};
}

QStringList Names(const QList<SavedPair> &pairs)
{
    QStringList names;
    for (const SavedPair &pair : pairs) {
        names << pair.name;
    }
    return names;
}

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList Aside(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("pairs.json.unreadable-*")}, QDir::Files);
}

// Saves COUNT pairs named NAME-i, one after another.
int Writer(const char *path, const char *name, int count)
{
    PairStore store(QString::fromLocal8Bit(path));
    for (int i = 0; i < count; ++i) {
        if (!store.Save(Pair(QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(i), i % 256))) {
            std::fprintf(stderr, "%s\n", qPrintable(store.Error()));
            return 1;
        }
    }
    return 0;
}

QProcess *StartWriter(const QString &path, const QString &name, int count)
{
    auto *writer = new QProcess;
    writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer->start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--writer"), path, name, QString::number(count)});
    return writer;
}

// What is beside the file, for a failure's message: each name, its size and
// age, and a lock's first line (the process that made it).
QString Leftovers(const QTemporaryDir &dir)
{
    QStringList said;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &info : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        QString line = QStringLiteral("%1 (%2 bytes, %3 ms old")
                           .arg(info.fileName())
                           .arg(info.size())
                           .arg(info.lastModified().msecsTo(now));
        if (info.fileName().contains(QLatin1String("lock"))) {
            QFile lock(info.filePath());
            if (lock.open(QIODevice::ReadOnly)) {
                line +=
                    QStringLiteral(", process ") + QString::fromLatin1(lock.readLine().trimmed());
            }
        }
        said << line + u')';
    }
    return said.join(QStringLiteral(", "));
}

} // namespace

class tst_PairStore : public QObject {
    Q_OBJECT

private slots:
    void savesAndReadsBack();
    void nothingIsWrittenBeforeTheFirstSave();
    void recentPairsAreDistinctAndFew();
    void firstSaveKeepsTheSessionsRecentPairs();
    void badFileIsKeptAside_data();
    void badFileIsKeptAside();
    void folderThatCannotBeWritten();
    void killedWriterLeavesAWholeFile();
    void twoWritersKeepBothPairs();
    void threeWritersPastALeftLock_data();
    void threeWritersPastALeftLock();
    void noRoomKeepsTheOldFile();
    void onlyPlainFilesAreRead_data();
    void onlyPlainFilesAreRead();
    void aLinkIsWrittenThrough();
    void leftoversAndEmptyLocksGo();
    void relativeConfigHomeIsIgnored();
    void unknownKeysAreKept();
    void badFileIsSetAsideOnlyUnderTheLock();
    void noFileIsWrittenThatCannotBeRead();
};

void tst_PairStore::savesAndReadsBack()
{
    QTemporaryDir dir;
    PairStore store(dir.filePath(QStringLiteral("tintora/pairs.json")));
    QVERIFY(store.Save(Pair(QStringLiteral("body text"), 0x33)));
    QVERIFY(store.Save(Pair(QStringLiteral("a & b"), 0x77)));
    QCOMPARE(Names(store.Saved()), (QStringList{"body text", "a & b"}));
    QCOMPARE(store.Saved().at(0).fore, (Rgb{0x33, 0x33, 0x33}));
    QVERIFY(store.Rename(store.Saved().at(1), QStringLiteral("muted")));
    QVERIFY(store.Remove(store.Saved().at(0)));
    QCOMPARE(Names(store.Saved()), QStringList{"muted"});
    // A human-readable file with its format version.
    QFile file(store.Path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root.value(QLatin1String("format")).toInt(), 1);
    QVERIFY(Aside(dir).isEmpty());
}

void tst_PairStore::nothingIsWrittenBeforeTheFirstSave()
{
    QTemporaryDir dir;
    PairStore store(dir.filePath(QStringLiteral("tintora/pairs.json")));
    QVERIFY(store.NoteRecent({1, 2, 3}, {255, 255, 255}));
    QVERIFY(store.Saved().isEmpty());
    QVERIFY(!QFile::exists(store.Path()));
    QVERIFY(!QDir(dir.filePath(QStringLiteral("tintora"))).exists());
}

void tst_PairStore::recentPairsAreDistinctAndFew()
{
    QTemporaryDir dir;
    PairStore store(dir.filePath(QStringLiteral("pairs.json")));
    QVERIFY(store.Save(Pair(QStringLiteral("first"), 0)));
    for (int i = 0; i < 25; ++i) {
        QVERIFY(store.NoteRecent({static_cast<Component>(i), 0, 0}, {255, 255, 255}));
    }
    QVERIFY(store.NoteRecent({3, 0, 0}, {255, 255, 255})); // again: to the front, once
    const QList<SavedPair> recent = store.Recent();
    QCOMPARE(recent.size(), PairStore::recentKept);
    QCOMPARE(recent.at(0).fore.Red, Component{3});
    QCOMPARE(recent.at(1).fore.Red, Component{24});
    int threes = 0;
    for (const SavedPair &pair : recent) {
        threes += pair.fore.Red == 3 ? 1 : 0;
    }
    QCOMPARE(threes, 1);

    // The same fore colour on another back, or the same back under another
    // fore, is another pair: both stay.
    QVERIFY(store.NoteRecent({3, 0, 0}, {0, 0, 0}));
    QVERIFY(store.NoteRecent({9, 9, 9}, {0, 0, 0}));
    const QList<SavedPair> now = store.Recent();
    QCOMPARE(now.at(0).fore, (Rgb{9, 9, 9}));
    QCOMPARE(now.at(1).fore, (Rgb{3, 0, 0}));
    QCOMPARE(now.at(1).back, (Rgb{0, 0, 0}));
    QCOMPARE(now.at(2).fore, (Rgb{3, 0, 0}));
    QCOMPARE(now.at(2).back, (Rgb{255, 255, 255}));
}

void tst_PairStore::firstSaveKeepsTheSessionsRecentPairs()
{
    QTemporaryDir dir;
    PairStore store(dir.filePath(QStringLiteral("pairs.json")));
    const QList<SavedPair> session = {Pair(QString(), 2), Pair(QString(), 1)}; // newest first
    QVERIFY(store.Save(Pair(QStringLiteral("first"), 9), session));
    QList<SavedPair> recent = store.Recent();
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent.at(0).fore.Red, Component{2});
    QCOMPARE(recent.at(1).fore.Red, Component{1});
    // Once the file is there, the file's own list holds: nothing is replayed.
    QVERIFY(store.NoteRecent({7, 7, 7}, {255, 255, 255}));
    QVERIFY(store.Save(Pair(QStringLiteral("second"), 8), session));
    recent = store.Recent();
    QCOMPARE(recent.size(), 3);
    QCOMPARE(recent.at(0).fore.Red, Component{7});
}

void tst_PairStore::badFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray good = R"({"format": 1, "saved": [{"name": "a", "fore": "#000000",)"
                            R"( "back": "#FFFFFF"}], "recent": []})";
    QTest::newRow("empty") << QByteArray() << "it is not JSON";
    QTest::newRow("truncated") << good.left(good.size() / 2) << "it is not JSON";
    QTest::newRow("not ours") << QByteArray("[1, 2, 3]") << "it is not JSON";
    QTest::newRow("no version") << QByteArray(R"({"saved": []})") << "it has no format version";
    QTest::newRow("newer version")
        << QByteArray(R"({"format": 2, "saved": [], "future": 1})") << "a newer Tintora wrote it";
    QTest::newRow("wrong types") << QByteArray(R"({"format": 1, "saved": [{"name": 3,)"
                                               R"( "fore": "#000000", "back": "#FFFFFF"}]})")
                                 << "its pairs are not pairs";
    QTest::newRow("not a colour") << QByteArray(R"({"format": 1, "saved": [{"name": "a",)"
                                                R"( "fore": "black", "back": "#FFFFFF"}]})")
                                  << "its pairs are not pairs";
    QTest::newRow("huge") << QByteArray(PairStore::largestFileKept + 1, ' ') << "it is too large";
}

void tst_PairStore::badFileIsKeptAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QTemporaryDir dir;
    PairStore store(dir.filePath(QStringLiteral("pairs.json")));
    Write(store.Path(), bytes);
    // Reading it keeps it aside, says so once, and the next save starts afresh.
    QVERIFY(store.Saved().isEmpty());
    const QString notice = store.TakeNotice();
    QVERIFY2(notice.contains(why), qPrintable(notice));
    QCOMPARE(store.TakeNotice(), QString());
    const QStringList aside = Aside(dir);
    QCOMPARE(aside.size(), 1);
    QVERIFY(notice.contains(aside.constFirst()));
    QFile kept(dir.filePath(aside.constFirst()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
    QVERIFY(store.Save(Pair(QStringLiteral("new"), 0)));
    QCOMPARE(Names(store.Saved()), QStringList{"new"});
    QCOMPARE(Aside(dir).size(), 1);
}

void tst_PairStore::folderThatCannotBeWritten()
{
    // A folder that cannot be made (a file stands in its place) is as one
    // that cannot be written, even for root: the save says why, and nothing
    // else changes.
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("tintora")), "not a folder");
    PairStore store(dir.filePath(QStringLiteral("tintora/pairs.json")));
    QVERIFY(!store.Save(Pair(QStringLiteral("lost"), 0)));
    QVERIFY2(store.Error().contains(QLatin1String("cannot")), qPrintable(store.Error()));
    QVERIFY(store.Saved().isEmpty());
}

void tst_PairStore::killedWriterLeavesAWholeFile()
{
    // A writer killed at random instants: the file always reads whole, with
    // as many pairs as were saved by then, and nothing is ever kept aside.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    auto *random = QRandomGenerator::global();
    int before = 0;
    for (int round = 0; round < 25; ++round) {
        QProcess *writer = StartWriter(path, QStringLiteral("r%1").arg(round), 1000);
        QVERIFY(writer->waitForStarted(5000));
        // The first writer saves once at least, however slow it starts (under
        // a sanitizer, say); the others are killed at any moment.
        if (round == 0) {
            QVERIFY(QTest::qWaitFor([&path] { return QFile::exists(path); }, 20000));
        }
        QTest::qWait(static_cast<int>(random->bounded(5, 60)));
        ::kill(static_cast<pid_t>(writer->processId()), SIGKILL);
        QVERIFY(writer->waitForFinished(5000));
        delete writer;
        PairStore store(path);
        const QList<SavedPair> saved = store.Saved();
        QCOMPARE(store.TakeNotice(), QString());
        QVERIFY(saved.size() >= before);
        before = saved.size();
    }
    QVERIFY2(before > 0, "no writer saved anything before it was killed");
    QVERIFY(Aside(dir).isEmpty());
    // What the last one left, a lock or a new file never renamed, holds up
    // no one: the next save goes at once, and clears it away.
    QElapsedTimer timer;
    timer.start();
    const QString left = Leftovers(dir);
    PairStore store(path);
    QVERIFY2(store.Save(Pair(QStringLiteral("after"), 1)),
             qPrintable(store.Error() + QStringLiteral(" Left: ") + left));
    QVERIFY2(timer.elapsed() < 4000, qPrintable("a killed writer's lock was waited for: " + left));
    QCOMPARE(store.Saved().size(), before + 1);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("pairs.json.??????")}, QDir::Files),
             QStringList());
}

void tst_PairStore::twoWritersKeepBothPairs()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    std::unique_ptr<QProcess> a(StartWriter(path, QStringLiteral("a"), 40));
    std::unique_ptr<QProcess> b(StartWriter(path, QStringLiteral("b"), 40));
    QVERIFY(a->waitForFinished(60000));
    QVERIFY(b->waitForFinished(60000));
    QCOMPARE(a->exitCode(), 0);
    QCOMPARE(b->exitCode(), 0);
    PairStore store(path);
    const QStringList names = Names(store.Saved());
    QCOMPARE(names.size(), 80);
    for (int i = 0; i < 40; ++i) {
        QVERIFY(names.contains(QStringLiteral("a-%1").arg(i)));
        QVERIFY(names.contains(QStringLiteral("b-%1").arg(i)));
    }
}

void tst_PairStore::threeWritersPastALeftLock_data()
{
    // What killed writers left beside the file: locks left empty, and locks
    // of processes gone. ".rmlock" is the lock QLockFile takes to remove a
    // lock, and ".rmlock.rmlock" the one it takes to remove that.
    QTest::addColumn<QStringList>("empty");
    QTest::addColumn<QStringList>("gone");
    const QString lock = QStringLiteral(".lock");
    const QString removal = QStringLiteral(".lock.rmlock");
    const QString removalOfRemoval = QStringLiteral(".lock.rmlock.rmlock");
    QTest::newRow("a lock left empty") << QStringList{lock} << QStringList{};
    QTest::newRow("the lock of a process gone") << QStringList{} << QStringList{lock};
    QTest::newRow("a process gone while another removed its lock")
        << QStringList{removal} << QStringList{lock};
    QTest::newRow("gone while removing, and gone while removing that")
        << QStringList{removalOfRemoval} << QStringList{lock, removal};
}

// Three writers at once, where killed writers left locks: none waits for
// them, and every pair of every writer is kept.
void tst_PairStore::threeWritersPastALeftLock()
{
    QFETCH(QStringList, empty);
    QFETCH(QStringList, gone);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    // A lock as QLockFile writes it, but for a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    QVERIFY(ended.waitForFinished(5000));
    const QByteArray pid = ended.readAllStandardOutput().trimmed();
    QVERIFY(pid.toLongLong() > 0);
    QByteArray held;
    {
        QLockFile ours(path + QStringLiteral(".sample"));
        QVERIFY(ours.tryLock(0));
        QFile file(path + QStringLiteral(".sample"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        held = file.readAll();
    }
    held = pid + held.mid(held.indexOf('\n'));
    for (const bool dead : {false, true}) {
        for (const QString &name : dead ? gone : empty) {
            Write(path + name, dead ? held : QByteArray());
            QFile file(path + name);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addMSecs(-1500),
                                     QFileDevice::FileModificationTime));
        }
    }
    // A writer that waits 5 s for a lock gives up, and its pairs are missing.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char *name : {"a", "b", "c"}) {
        writers.emplace_back(StartWriter(path, QLatin1String(name), 30));
    }
    for (const auto &writer : writers) {
        QVERIFY(writer->waitForFinished(60000));
        QCOMPARE(writer->exitCode(), 0);
    }
    const QStringList names = Names(PairStore(path).Saved());
    QCOMPARE(names.size(), 90);
    for (const char *name : {"a", "b", "c"}) {
        for (int i = 0; i < 30; ++i) {
            QVERIFY(names.contains(QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(i)));
        }
    }
}

// At every size the new file may reach, from nothing to more than it needs:
// a save either succeeds whole or fails, says why and leaves the old file as
// it was, with no leftover beside it.
void tst_PairStore::noRoomKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    {
        PairStore store(path);
        for (int i = 0; i < 90; ++i) {
            QVERIFY(store.Save(Pair(QStringLiteral("p%1").arg(i), i)));
        }
    }
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    const qint64 needed = before.size() + 200;
    for (qint64 limit = 0; limit <= needed; limit += limit < 8192 ? 512 : 64) {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--writer"), path, QStringLiteral("new"), QStringLiteral("1"),
                      QString::number(limit)});
        QVERIFY(writer.waitForFinished(10000));
        QVERIFY(
            QDir(dir.path()).entryList({QStringLiteral("pairs.json.*")}, QDir::Files).isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        const QByteArray after = old.readAll();
        old.close();
        if (writer.exitCode() != 0) {
            // Where even the lock cannot be written, it says so; else the file.
            const QString said = QString::fromUtf8(writer.readAllStandardError());
            QVERIFY2(said == QStringLiteral("The pair was not saved: the file would be larger "
                                            "than this system allows.\n") ||
                         (limit < 64 && said.startsWith(QStringLiteral(
                                            "The pair was not saved: the lock beside"))),
                     qPrintable(said));
            QVERIFY2(after == before, qPrintable(QStringLiteral("limit %1").arg(limit)));
        } else {
            QVERIFY2(after.size() > before.size(),
                     qPrintable(QStringLiteral("limit %1").arg(limit)));
            QCOMPARE(PairStore(path).Saved().size(), 91);
            return;
        }
    }
    QFAIL("no limit let the save through");
}

void tst_PairStore::onlyPlainFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a link to an endless device") << "zero";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to a file not made yet") << "dangling";
}

// What is no plain file in the file's place is neither read nor written
// over: the save ends at once and names the place.
void tst_PairStore::onlyPlainFilesAreRead()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("dangling")) {
        // A configuration kept in a dotfiles folder, its file not there yet.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("dotfiles/pairs.json")), path));
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pairs.json")));
    }
    const QString leadsTo = QFileInfo(path).symLinkTarget();
    QProcess writer;
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--writer"), path, QStringLiteral("p"), QStringLiteral("1")});
    QVERIFY2(writer.waitForFinished(5000), "the save did not end");
    QCOMPARE(writer.exitCode(), 1);
    const QString said = QString::fromUtf8(writer.readAllStandardError());
    QVERIFY2(said.contains(path), qPrintable(said));
    QVERIFY(!QFileInfo(path).isFile());
    // A link stays, leading where it led, and nothing is made at its end.
    QCOMPARE(QFileInfo(path).symLinkTarget(), leadsTo);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("dotfiles"))));
}

// pairs.json as a link to a file in a dotfiles folder: read and written
// through, the link kept, the file's mode kept; a file there that cannot be
// read goes aside beside it, and the link leads to the new one.
void tst_PairStore::aLinkIsWrittenThrough()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("dotfiles")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config")));
    const QString file = dir.filePath(QStringLiteral("dotfiles/pairs.json"));
    const QString path = dir.filePath(QStringLiteral("config/pairs.json"));
    QVERIFY(PairStore(file).Save(Pair(QStringLiteral("kept"), 1)));
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(QFile::link(QStringLiteral("../dotfiles/pairs.json"), path));
    PairStore store(path);
    QCOMPARE(Names(store.Saved()), QStringList{"kept"});
    QVERIFY2(store.Save(Pair(QStringLiteral("new"), 2)), qPrintable(store.Error()));
    QVERIFY(store.NoteRecent({3, 3, 3}, {255, 255, 255}));
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(QFileInfo(path).symLinkTarget(), QFileInfo(file).absoluteFilePath());
    QCOMPARE(Names(PairStore(file).Saved()), (QStringList{"kept", "new"}));
    QCOMPARE(PairStore(file).Recent().size(), 1);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("config"))).entryList(QDir::Files | QDir::System),
             QStringList{"pairs.json"});
    QCOMPARE(QDir(dir.filePath(QStringLiteral("dotfiles"))).entryList(QDir::Files),
             QStringList{"pairs.json"});

    Write(file, "not JSON");
    QVERIFY2(store.Save(Pair(QStringLiteral("after"), 4)), qPrintable(store.Error()));
    const QString notice = store.TakeNotice();
    QVERIFY2(notice.contains(dir.filePath(QStringLiteral("dotfiles/pairs.json.unreadable-"))),
             qPrintable(notice));
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(Names(PairStore(file).Saved()), QStringList{"after"});
    QCOMPARE(QDir(dir.filePath(QStringLiteral("dotfiles")))
                 .entryList({QStringLiteral("pairs.json.unreadable-*")}, QDir::Files)
                 .size(),
             1);
}

void tst_PairStore::leftoversAndEmptyLocksGo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    PairStore store(path);
    QVERIFY(store.Save(Pair(QStringLiteral("first"), 1)));
    // A killed save's new file, and a lock its writer never filled.
    Write(path + QStringLiteral(".Ab12Cd"), "{\"format\": 1, \"sa");
    Write(path + QStringLiteral(".unreadable-20261215"), "kept");
    Write(path + QStringLiteral(".lock"), "");
    QFile lock(path + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5),
                             QFileDevice::FileModificationTime));
    lock.close();
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(store.Save(Pair(QStringLiteral("second"), 2)), qPrintable(store.Error()));
    QVERIFY2(timer.elapsed() < 2000, "an empty lock was waited for");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"pairs.json", "pairs.json.unreadable-20261215"}));
}

void tst_PairStore::relativeConfigHomeIsIgnored()
{
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "relative/config");
    const QString path = PairStore::DefaultPath();
    qputenv("XDG_CONFIG_HOME", kept);
    QCOMPARE(path, QDir::homePath() + QStringLiteral("/.config/tintora/pairs.json"));
}

// A newer version's keys, at the top and in a pair, come through a rewrite.
void tst_PairStore::unknownKeysAreKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    Write(path, R"({"format": 1, "theme": {"accent": "#123456"},
                    "saved": [{"name": "a", "fore": "#000000", "back": "#FFFFFF", "note": "body"}],
                    "recent": []})");
    PairStore store(path);
    QVERIFY(store.Save(Pair(QStringLiteral("b"), 9)));
    QVERIFY(store.Rename(store.Saved().constFirst(), QStringLiteral("a2")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(
        root.value(QLatin1String("theme")).toObject().value(QLatin1String("accent")).toString(),
        QStringLiteral("#123456"));
    const QJsonObject first = root.value(QLatin1String("saved")).toArray().at(0).toObject();
    QCOMPARE(first.value(QLatin1String("name")).toString(), QStringLiteral("a2"));
    QCOMPARE(first.value(QLatin1String("note")).toString(), QStringLiteral("body"));
    QCOMPARE(root.value(QLatin1String("saved")).toArray().size(), 2);
}

// Reading a bad file, as the menu does, sets it aside only under the lock:
// while another writer holds it, the file stays where that writer may be
// replacing it with a good one.
void tst_PairStore::badFileIsSetAsideOnlyUnderTheLock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    Write(path, "not JSON");
    PairStore store(path);
    {
        QLockFile held(path + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        QVERIFY(store.Saved().isEmpty());
        QCOMPARE(store.Error(), QStringLiteral("Another Tintora holds the saved pairs."));
        QVERIFY(Aside(dir).isEmpty());
        QVERIFY(QFileInfo(path).isFile());
    }
    QVERIFY(store.Saved().isEmpty());
    QCOMPARE(Aside(dir).size(), 1);
    QVERIFY(store.TakeNotice().startsWith(QStringLiteral("The saved pairs could not be read")));
}

// At the size limit a save is refused and the file stays readable, with every
// pair it had: no save makes a file the store would then set aside.
void tst_PairStore::noFileIsWrittenThatCannotBeRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pairs.json"));
    PairStore store(path, 4096);
    int kept = 0;
    for (; kept < 200; ++kept) {
        if (!store.Save(Pair(QStringLiteral("pair %1").arg(kept), kept))) {
            break;
        }
    }
    QVERIFY2(kept > 5 && kept < 200, "the limit was never reached");
    QCOMPARE(store.Error(), QStringLiteral("The pair was not saved: the saved pairs would grow "
                                           "past 4 KiB."));
    QVERIFY(QFileInfo(path).size() <= 4096);
    QCOMPARE(store.Saved().size(), kept);
    QVERIFY(Aside(dir).isEmpty());
}

int main(int argc, char *argv[])
{
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--writer") == 0) {
        if (argc == 6) {
            // A full disk, as a file sees it: no byte past the limit is written.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(std::atol(argv[5])),
                               static_cast<rlim_t>(std::atol(argv[5]))};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        QCoreApplication application(argc, argv);
        return Writer(argv[2], argv[3], std::atoi(argv[4]));
    }
    QCoreApplication application(argc, argv);
    tst_PairStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pairstore.moc"
