// Pairs that last, as a keyboard user keeps them: saved with a name through
// the command menu, loaded, renamed and removed there, and the recent pairs
// that whole-colour commands leave; a file that cannot be read is said once.

#include "FormFixture.h"
#include "TestMain.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLockFile>
#include <QMenu>
#include <QTemporaryDir>

class tst_Pairs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedPairLoadsBack();
    void renameAndRemove();
    void recentPairsNewestFirst();
    void unreadableFileIsSaidOnce();
    void linkToNoFileIsSaid();
    void heldLockDoesNotHoldTheWindow();

private:
    static QMenu *Open() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
    static QStringList Opened(const QString &keys);
    static void Choose(const QString &keys, int index);
    static void Paste(const QString &colour, bool fore);
    std::unique_ptr<QTemporaryDir> config_;
};

using namespace Fixture;

void tst_Pairs::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
    QVERIFY(OpenWindow());
}

void tst_Pairs::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    CloseWindow();
    config_.reset();
}

// The items of the submenu the keys open, as the menu shows them.
QStringList tst_Pairs::Opened(const QString &keys)
{
    // As a user waits for the window to be active again after a prompt.
    if (!QTest::qWaitFor([] { return QApplication::activeWindow() == frmTintora; }, 2000)) {
        return {};
    }
    QTest::keyClick(frmTintora, Qt::Key_F10, Qt::ShiftModifier);
    for (const QChar key : keys) {
        if (!QTest::qWaitFor([] { return Open() != nullptr; }, 2000)) {
            return {};
        }
        QTest::keyClick(Open(), key.toLatin1());
    }
    QStringList texts;
    if (!QTest::qWaitFor([] { return Open() != nullptr; }, 2000)) {
        return texts;
    }
    if (QMenu *menu = Open()) {
        for (const QAction *action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        }
    }
    return texts;
}

// Opens the submenu and takes its item at index with the arrow keys and Return.
void tst_Pairs::Choose(const QString &keys, int index)
{
    Opened(keys);
    QVERIFY(Open());
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(Open(), Qt::Key_Down);
    }
    QTest::keyClick(Open(), Qt::Key_Return);
    QTRY_VERIFY(!Open());
}

void tst_Pairs::Paste(const QString &colour, bool fore)
{
    QGuiApplication::clipboard()->setText(colour);
    QVERIFY(RunCommand(fore ? QStringLiteral("Paste into the fore colour")
                            : QStringLiteral("Paste into the back colour")));
}

void tst_Pairs::savedPairLoadsBack()
{
    // An empty menu's line is reached by the keys, greyed, and does nothing.
    QCOMPARE(Opened(QStringLiteral("d")), QStringList{"No pair saved yet"});
    QVERIFY(Open()->activeAction());
    QCOMPARE(Open()->activeAction()->text(), QStringLiteral("No pair saved yet"));
    QVERIFY(!Open()->activeAction()->isEnabled());
    QTest::keyClick(Open(), Qt::Key_Return);
    QVERIFY(Open());
    QTest::keyClick(Open(), Qt::Key_Escape);
    QTest::keyClick(Open(), Qt::Key_Escape);
    Paste(QStringLiteral("#102030"), true);
    QString offered;
    WhenModal([&offered](QWidget *prompt) {
        offered = prompt->focusWidget()->property("text").toString();
        QTest::keyClicks(prompt->focusWidget(), QStringLiteral("body text"));
        QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(ShownMessage(), QStringLiteral("Saved \u201Cbody text\u201D."));
    QCOMPARE(offered, QStringLiteral("#102030 on #FFFFFF"));
    Paste(QStringLiteral("red"), true);
    Paste(QStringLiteral("black"), false);
    QCOMPARE(Opened(QStringLiteral("d")).value(0),
             QStringLiteral("body text: #102030 on #FFFFFF, 16.51:1"));
    QTest::keyClick(Open(), Qt::Key_Return);
    QTRY_VERIFY(!Open());
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#102030"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(255, 255, 255));
    // Kept in the file: another window reads it.
    QVERIFY(QFile::exists(config_->filePath(QStringLiteral("tintora/pairs.json"))));
}

void tst_Pairs::renameAndRemove()
{
    PairStore store(config_->filePath(QStringLiteral("tintora/pairs.json")));
    QVERIFY(store.Save({QStringLiteral("a & b"), {0, 0, 0}, {255, 255, 255}, {}}));
    QVERIFY(store.Save({QStringLiteral("second"), {0x76, 0x76, 0x76}, {255, 255, 255}, {}}));
    QCOMPARE(Opened(QStringLiteral("d")),
             (QStringList{"a && b: #000000 on #FFFFFF, 21.00:1",
                          "second: #767676 on #FFFFFF, 4.54:1", "-", "&Rename", "Re&move"}));
    QTest::keyClick(Open(), Qt::Key_Escape);
    QTest::keyClick(Open(), Qt::Key_Escape);
    QTRY_VERIFY(!Open());
    WhenModal([](QWidget *prompt) {
        QTest::keyClick(prompt->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(prompt->focusWidget(), QStringLiteral("muted"));
        QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    });
    Choose(QStringLiteral("dr"), 1);
    QTRY_COMPARE(Names(store.Saved()), (QStringList{"a & b", "muted"}));
    Choose(QStringLiteral("dm"), 0);
    QTRY_COMPARE(Names(store.Saved()), QStringList{"muted"});
    QTRY_COMPARE(ShownMessage(), QStringLiteral("Removed \u201Ca & b\u201D."));
}

void tst_Pairs::recentPairsNewestFirst()
{
    QCOMPARE(Opened(QStringLiteral("t")), QStringList{"No recent pair"});
    QTest::keyClick(Open(), Qt::Key_Escape);
    QTest::keyClick(Open(), Qt::Key_Escape);
    Paste(QStringLiteral("#102030"), true);
    QVERIFY(RunCommand(QStringLiteral("Swap fore and back")));
    Retype(frmTintora->seBR, QStringLiteral("0")); // a spin step is no whole colour
    QCOMPARE(Opened(QStringLiteral("t")),
             (QStringList{"#FFFFFF on #102030, 16.51:1", "#102030 on #FFFFFF, 16.51:1"}));
    // Taking one loads it, and it comes first.
    QTest::keyClick(Open(), Qt::Key_Down);
    QTest::keyClick(Open(), Qt::Key_Return);
    QTRY_VERIFY(!Open());
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#102030"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(Opened(QStringLiteral("t")).value(0), QStringLiteral("#102030 on #FFFFFF, 16.51:1"));
    // Nothing saved: nothing written.
    QVERIFY(!QFile::exists(config_->filePath(QStringLiteral("tintora/pairs.json"))));
}

void tst_Pairs::unreadableFileIsSaidOnce()
{
    QVERIFY(QDir().mkpath(config_->filePath(QStringLiteral("tintora"))));
    QFile file(config_->filePath(QStringLiteral("tintora/pairs.json")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"format\": 9}");
    file.close();
    Opened(QStringLiteral("d"));
    QVERIFY2(
        ShownMessage().startsWith(QStringLiteral(
            "The saved pairs could not be read (a newer Tintora wrote it); the file was kept as "
            "pairs.json.unreadable-")),
        qPrintable(ShownMessage()));
}

// Saved pairs kept in a dotfiles folder not filled yet: the save says why it
// was not written, naming the link, which stays as it was.
void tst_Pairs::linkToNoFileIsSaid()
{
    QVERIFY(QDir().mkpath(config_->filePath(QStringLiteral("tintora"))));
    const QString path = config_->filePath(QStringLiteral("tintora/pairs.json"));
    const QString target = config_->filePath(QStringLiteral("dotfiles/pairs.json"));
    QVERIFY(QFile::link(target, path));
    WhenModal([](QWidget *prompt) {
        QTest::keyClicks(prompt->focusWidget(), QStringLiteral("body"));
        QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(!ShownMessage().isEmpty());
    QCOMPARE(ShownMessage(), QStringLiteral("The pair was not saved: %1 is a link to %2, where "
                                            "there is no file.")
                                 .arg(path, target));
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    QVERIFY(!QFile::exists(target));
}

// While another window holds the saved pairs' lock, a whole-colour command
// goes on at once; its recent pair is written once the lock is free, and a
// lock held too long is said, when the wait ends.
void tst_Pairs::heldLockDoesNotHoldTheWindow()
{
    const QString path = config_->filePath(QStringLiteral("tintora/pairs.json"));
    PairStore store(path);
    QVERIFY(store.Save({QStringLiteral("kept"), {0, 0, 0}, {255, 255, 255}, {}}));
    {
        QLockFile held(path + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        QElapsedTimer timer;
        timer.start();
        Paste(QStringLiteral("#102030"), true);
        QVERIFY2(timer.elapsed() < 1000, "the window waited for the lock");
        QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#102030"));
        QTRY_COMPARE_WITH_TIMEOUT(ShownMessage(),
                                  QStringLiteral("Another Tintora holds the saved pairs."), 10000);
        Paste(QStringLiteral("#405060"), true);
        // A save, too, is written in its turn, and said once it is.
        WhenModal([](QWidget *prompt) {
            QTest::keyClicks(prompt->focusWidget(), QStringLiteral("while held"));
            QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
        });
        timer.restart();
        QTest::keyClick(frmTintora, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(timer.elapsed() < 1000, "the window waited for the lock to save");
        QTest::qWait(200);
        QCOMPARE(store.Saved().size(), 1);
    }
    QTRY_COMPARE(ShownMessage(), QStringLiteral("Saved \u201Cwhile held\u201D."));
    QCOMPARE(Opened(QStringLiteral("t")).value(0), QStringLiteral("#405060 on #FFFFFF, 8.28:1"));
    QCOMPARE(store.Recent().value(0).fore, (Rgb{0x40, 0x50, 0x60}));
    QCOMPARE(store.Saved().size(), 2);
}

TINTORA_TEST_MAIN(tst_Pairs)
#include "tst_pairs.moc"
