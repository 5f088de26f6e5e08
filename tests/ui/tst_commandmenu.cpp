// The command menu, opened and run as a keyboard or mouse user would: its
// items, the readable-pair commands, and what the readouts, swatches, sample,
// clipboard and messages then show.

#include "FormFixture.h"
#include "TestMain.h"

#include "Contrast.h"
#include "Oklab.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>

#include <QDeadlineTimer>
#include <QElapsedTimer>

class tst_CommandMenu : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuKeysOpenTheCommands_data();
    void menuKeysOpenTheCommands();
    void menuCommandsRun();
    void spinFieldMenuHasItsEditing();
    void rightClickOnReadoutCopiesAndOpensMenu();
    void menuHeadGivesTheContrast();
    void swapExchangesTheSides();
    void makeReadable();
    void readableTargetsSayWhyTheyAreClosed();
    void readableTargetsReopenOutsideTheMenu();
    void seeAsDrawsOnlyTheSample();
    void seeAsNamesTheVision_data();
    void seeAsNamesTheVision();
    void copyAs_data();
    void copyAs();
    void pasteInto_data();
    void pasteInto();
    void keepAboveIsATick();
    void copyCommandsCopyWhileInactive_data();
    void copyCommandsCopyWhileInactive();
    void messageStaysUntilTheNextAction();
    void menuHeadReadsAsText();
    void placeholdersRead();
    void seeAsShowsItselfUntilTurnedOff();
    void pairsInMenusShowTheirSwatch();
    void commandsWaitForTheirFirstUse_data();
    void commandsWaitForTheirFirstUse();

private:
    static QMenu *Open();
    // Opens the command menu from the hidden field, so the head comes first.
    static QMenu *OpenFromHiddenField();
    static QAction *Named(const QMenu *menu, const QString &text);
    static QStringList Items(const QMenu *menu);
    static void FromMenu(const QString &keys);
    static void SetFore(const QString &hex);
};

using namespace Fixture;

namespace {
// Through the window, as the platform delivers it: the press makes the context-menu event.
void RightClick(QWidget *control, QPoint pos)
{
    QTest::mouseClick(control->window()->windowHandle(), Qt::RightButton, {},
                      control->mapTo(control->window(), pos));
}
} // namespace

void tst_CommandMenu::init()
{
    QVERIFY(OpenWindow());
}

void tst_CommandMenu::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    CloseWindow();
}

QMenu *tst_CommandMenu::Open()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QMenu *tst_CommandMenu::OpenFromHiddenField()
{
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QTest::keyClick(frmTintora->txtFocusThief, Qt::Key_F10, Qt::ShiftModifier);
    // Null, for the caller's check, where it did not open within 5 s.
    QDeadlineTimer deadline(5000);
    while (!Open() && !deadline.hasExpired()) {
        QTest::qWait(10);
    }
    return Open();
}

QAction *tst_CommandMenu::Named(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(text)) {
            return action;
        }
    }
    return nullptr;
}

QStringList tst_CommandMenu::Items(const QMenu *menu)
{
    QStringList items;
    for (const QAction *action : menu->actions()) {
        // The text without the shortcut shown beside it.
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text().section(u'\t', 0, 0));
    }
    return items;
}

void tst_CommandMenu::menuKeysOpenTheCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void tst_CommandMenu::menuKeysOpenTheCommands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // From the hidden field, where a copy leaves focus.
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QTest::keyClick(frmTintora->txtFocusThief, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(Open());
    const QStringList items = Items(Open());
    // The head says how readable the pair is; every command follows.
    QVERIFY2(items.constFirst().startsWith(QStringLiteral("Contrast 21.00:1")),
             qPrintable(items.constFirst()));
    QCOMPARE(items.mid(1), (QStringList{"-",
                                        "Select the &fore colour…",
                                        "Select the &back colour…",
                                        "&Pick the fore colour from the screen",
                                        "Pic&k the back colour from the screen",
                                        "Measure te&xt on the screen…",
                                        "-",
                                        "&Input the fore colour…",
                                        "I&nput the back colour…",
                                        "-",
                                        "&Copy the fore colour",
                                        "C&opy the back colour",
                                        "Cop&y as",
                                        "Paste into the fo&re colour",
                                        "Paste into the back co&lour",
                                        "-",
                                        "&Swap fore and back",
                                        "-",
                                        "Sa&ve this pair…",
                                        "Save&d pairs",
                                        "Recen&t pairs",
                                        "Op&en palette…",
                                        "Saved pairs as a &grid",
                                        "&Make readable",
                                        "See &as",
                                        "See t&he screen as",
                                        "-",
                                        "Keep above other &windows"}));
    // Beside the window, where the keyboard user is.
    QVERIFY(Open()->geometry().intersects(frmTintora->frameGeometry()));
}

void tst_CommandMenu::menuCommandsRun()
{
    Retype(frmTintora->seFR, QStringLiteral("999"));
    QTest::keyClick(frmTintora->seFR, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(Open());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(Open(), Qt::Key_C); // Copy the fore colour
    QTRY_VERIFY(!Open());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF0000"));
    QCOMPARE(frmTintora->seFR->Text(), QStringLiteral("255")); // corrected before the copy
    QVERIFY(frmTintora->txtFocusThief->hasFocus());

    WhenModal([](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("ff800a"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QTest::keyClick(frmTintora->txtFocusThief, Qt::Key_Menu);
    QTRY_VERIFY(Open());
    QTest::keyClick(Open(), Qt::Key_N); // Input the back colour
    QTRY_COMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FF800A"));
}

void tst_CommandMenu::spinFieldMenuHasItsEditing()
{
    RightClick(frmTintora->seBR, QPoint(10, 10));
    QTRY_VERIFY(Open());
    const QList<QAction *> actions = Open()->actions();
    QCOMPARE(actions.constFirst()->text(), QStringLiteral("&Edit field"));
    QMenu *field = actions.constFirst()->menu();
    QVERIFY(field);
    const QStringList items = Items(field);
    for (const QString &item : {QStringLiteral("&Undo"), QStringLiteral("&Paste"),
                                QStringLiteral("Select All"), QStringLiteral("Step &Down")}) {
        QVERIFY2(items.contains(item), qPrintable(items.join(u'|')));
    }
    field->actions().at(items.indexOf(QStringLiteral("Step &Down")))->trigger();
    QCOMPARE(frmTintora->seBR->Text(), QStringLiteral("254"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FEFFFF"));
    Open()->close();

    // Over anything but a spin field, the field's commands are not offered.
    RightClick(frmTintora, QPoint(270, 20));
    QTRY_VERIFY(Open());
    QVERIFY(Open()->actions().constFirst()->text().startsWith(QStringLiteral("Contrast")));
}

void tst_CommandMenu::rightClickOnReadoutCopiesAndOpensMenu()
{
    QGuiApplication::clipboard()->clear();
    RightClick(frmTintora->txtBack, QPoint(10, 10));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FFFFFF"));
    QTRY_VERIFY(Open());
}

// Opens the command menu with Shift+F10 and types each accelerator in turn.
void tst_CommandMenu::FromMenu(const QString &keys)
{
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : frmTintora;
    QTest::keyClick(focus, Qt::Key_F10, Qt::ShiftModifier);
    for (const QChar key : keys) {
        QTRY_VERIFY(Open());
        QTest::keyClick(Open(), key.toLatin1());
    }
    QTRY_VERIFY(!Open());
}

void tst_CommandMenu::SetFore(const QString &hex)
{
    const Rgb rgb = *TypedColour(hex.toStdString());
    Retype(frmTintora->seFR, QString::number(rgb.Red));
    Retype(frmTintora->seFG, QString::number(rgb.Green));
    Retype(frmTintora->seFB, QString::number(rgb.Blue));
}

void tst_CommandMenu::menuHeadGivesTheContrast()
{
    SetFore(QStringLiteral("#767676"));
    QTest::keyClick(frmTintora->seFB, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(Open());
    const QList<QAction *> actions = Open()->actions();
    // Over a field, its editing commands first, then the head.
    QCOMPARE(actions.at(2)->text(),
             QStringLiteral("Contrast 4.54:1 \u00B7 AA: normal and large text \u00B7 AAA: large "
                            "text only"));
    QVERIFY(frmTintora->imgBoth->toolTip().startsWith(actions.at(2)->text()));
    QVERIFY(!actions.at(2)->isEnabled());
}

void tst_CommandMenu::swapExchangesTheSides()
{
    SetFore(QStringLiteral("#FF800A"));
    FromMenu(QStringLiteral("s"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FF800A"));
    QCOMPARE(frmTintora->seBR->Text(), QStringLiteral("255"));
    QCOMPARE(frmTintora->seBB->Text(), QStringLiteral("10"));
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5), QColor(Qt::white));
    QCOMPARE(Pixel(frmTintora->imgBack, 5, 5), QColor(255, 128, 10));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(255, 128, 10));
    // Its key does the same, back again.
    QTest::keyClick(frmTintora->txtFocusThief, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FF800A"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
}

void tst_CommandMenu::makeReadable()
{
    SetFore(QStringLiteral("#AAAAAA"));
    FromMenu(QStringLiteral("mf")); // fore to AA
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#767676"));
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5), QColor(0x76, 0x76, 0x76));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    FromMenu(QStringLiteral("mo")); // fore to AAA
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#595959"));
    QVERIFY(ContrastRatio({ForeRed, ForeGreen, ForeBlue}, {BackRed, BackGreen, BackBlue}) >= 7);
}

void tst_CommandMenu::readableTargetsSayWhyTheyAreClosed()
{
    // Black on mid grey: the fore side meets AA already, and no fore colour reaches AAA.
    Retype(frmTintora->seBR, QStringLiteral("118"));
    Retype(frmTintora->seBG, QStringLiteral("118"));
    Retype(frmTintora->seBB, QStringLiteral("118"));
    QTest::keyClick(frmTintora->txtFocusThief, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(Open());
    QTest::keyClick(Open(), Qt::Key_M);
    QTRY_VERIFY(Open() && Open()->title() == QLatin1String("&Make readable"));
    QStringList texts;
    QList<bool> enabled;
    for (const QAction *action : Open()->actions()) {
        texts << action->text();
        enabled << action->isEnabled();
    }
    QCOMPARE(texts,
             (QStringList{"&Fore colour to AA (4.5:1): met already",
                          "F&ore colour to AAA (7:1): out of reach moving the fore colour",
                          "&Back colour to AA (4.5:1): met already", "B&ack colour to AAA (7:1)"}));
    QList<bool> italic;
    for (const QAction *action : Open()->actions()) {
        italic << action->font().italic();
    }
    QCOMPARE(enabled, (QList<bool>{true, true, true, true}));
    QCOMPARE(italic, (QList<bool>{true, true, true, false}));
    // The keyboard reaches one that cannot act (opened by its key, the
    // submenu starts on its first item), and running it says why.
    QCOMPARE(Open()->activeAction(), Open()->actions().at(0));
    QTest::keyClick(Open(), Qt::Key_Return);
    QTRY_VERIFY(!Open());
    QCOMPARE(ShownMessage(), QStringLiteral("Fore colour to 4.5:1: met already."));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
}

void tst_CommandMenu::readableTargetsReopenOutsideTheMenu()
{
    // Grey on grey: the menu shows fore to AAA closed.
    SetFore(QStringLiteral("#777777"));
    for (TSpinEdit *field : {frmTintora->seBR, frmTintora->seBG, frmTintora->seBB}) {
        Retype(field, QStringLiteral("118"));
    }
    QTest::keyClick(frmTintora->seBB, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(Open());
    QTest::keyClick(Open(), Qt::Key_M);
    QTRY_VERIFY(Open() && Open()->title() == QLatin1String("&Make readable"));
    QVERIFY(Open()->actions().at(1)->font().italic());
    QTest::keyClick(Open(), Qt::Key_Escape);
    QTest::keyClick(Open(), Qt::Key_Escape);
    QTRY_VERIFY(!Open());

    // On white it can be reached: the command, run as assistive technology
    // runs it, acts.
    for (TSpinEdit *field : {frmTintora->seBR, frmTintora->seBG, frmTintora->seBB}) {
        Retype(field, QStringLiteral("255"));
    }
    const auto run = [](const QString &text) {
        for (QAction *action : WindowActions()) {
            if (action->text() == text) {
                action->trigger();
                return true;
            }
        }
        return false;
    };
    QVERIFY(run(QStringLiteral("F&ore colour to AAA (7:1)")));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#595959"));
    // A target met already says so.
    QVERIFY(run(QStringLiteral("&Fore colour to AA (4.5:1)")));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#595959"));
    QTRY_COMPARE(ShownMessage(), QStringLiteral("Fore colour to 4.5:1: met already."));
}

void tst_CommandMenu::seeAsDrawsOnlyTheSample()
{
    SetFore(QStringLiteral("#FF0000"));
    FromMenu(QStringLiteral("ap")); // protanopia
    const Rgb seen = SeenAs(Vision::Protanopia, {255, 0, 0});
    QCOMPARE(CountPixels(frmTintora->imgBoth, QColor(seen.Red, seen.Green, seen.Blue)) > 100, true);
    QCOMPARE(CountPixels(frmTintora->imgBoth, QColor(255, 0, 0)), 0);
    QVERIFY(frmTintora->imgBoth->toolTip().startsWith(QStringLiteral("Seen with protanopia: ")));
    // The colours themselves stay true.
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FF0000"));
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5), QColor(255, 0, 0));
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF0000"));
    // A change while seen so is drawn so too; normal vision draws it true again.
    Retype(frmTintora->seFG, QStringLiteral("255"));
    const Rgb yellow = SeenAs(Vision::Protanopia, {255, 255, 0});
    QVERIFY(CountPixels(frmTintora->imgBoth, QColor(yellow.Red, yellow.Green, yellow.Blue)) > 100);
    FromMenu(QStringLiteral("an"));
    QVERIFY(CountPixels(frmTintora->imgBoth, QColor(255, 255, 0)) > 100);
    QVERIFY(frmTintora->imgBoth->toolTip().startsWith(QStringLiteral("Contrast ")));
}

void tst_CommandMenu::seeAsNamesTheVision_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("start"); // of the sample's tooltip
    QTest::newRow("normal") << "an"
                            << "Contrast ";
    QTest::newRow("protanopia") << "ap"
                                << "Seen with protanopia: Contrast ";
    QTest::newRow("deuteranopia") << "ad"
                                  << "Seen with deuteranopia: Contrast ";
    QTest::newRow("tritanopia") << "at"
                                << "Seen with tritanopia: Contrast ";
    QTest::newRow("achromatopsia") << "aa"
                                   << "Seen with achromatopsia: Contrast ";
}

void tst_CommandMenu::seeAsNamesTheVision()
{
    QFETCH(QString, keys);
    QFETCH(QString, start);
    FromMenu(keys);
    const QString tip = frmTintora->imgBoth->toolTip();
    QVERIFY2(tip.startsWith(start), qPrintable(tip));
    QCOMPARE(frmTintora->imgBoth->accessibleDescription(), tip);
}

void tst_CommandMenu::copyAs_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("copied");
    QTest::newRow("fore as hex") << "yf"
                                 << "#FF800A";
    QTest::newRow("fore as rgb()") << "yo"
                                   << "rgb(255, 128, 10)";
    QTest::newRow("fore as hsl()") << "yr"
                                   << "hsl(28.9, 100%, 52%)";
    QTest::newRow("fore as oklch()") << "yk"
                                     << "oklch(73.2% 0.1849 52.5)";
    QTest::newRow("back as hex") << "yb"
                                 << "#FFFFFF";
    QTest::newRow("back as rgb()") << "ya"
                                   << "rgb(255, 255, 255)";
    QTest::newRow("back as hsl()") << "yc"
                                   << "hsl(0, 0%, 100%)";
    QTest::newRow("back as oklch()") << "yh"
                                     << "oklch(100% 0 0)";
    QTest::newRow("pair as CSS") << "yp"
                                 << "color: #FF800A; background-color: #FFFFFF;";
    QTest::newRow("report") << "yt"
                            << "Foreground: #FF800A\nBackground: #FFFFFF\nContrast ratio: 2.51:1\n"
                               "Normal text: AA fail, AAA fail\nLarge text: AA fail, AAA fail\n"
                               "Non-text (3:1): fail\n";
}

void tst_CommandMenu::copyAs()
{
    QFETCH(QString, keys);
    QFETCH(QString, copied);
    SetFore(QStringLiteral("#FF800A"));
    // The item shows, after its name, what it will copy: a text of several
    // lines by its first.
    QMenu *menu = OpenFromHiddenField();
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_Y);
    QTRY_VERIFY(Open() && Open() != menu);
    QAction *item = nullptr;
    for (QAction *action : Open()->actions()) {
        if (action->text().contains(QStringLiteral("&") + keys.at(1), Qt::CaseInsensitive)) {
            item = action;
        }
    }
    QVERIFY(item);
    const QString shown = item->text().section(QStringLiteral(": "), 1);
    const QString firstLine = copied.section(u'\n', 0, 0);
    QCOMPARE(shown, copied.contains(u'\n') ? firstLine + QStringLiteral(" \u2026") : copied);
    Open()->close();
    menu->close();
    QTRY_VERIFY(!Open());
    QVERIFY(!item->text().contains(QStringLiteral(": "))); // outside the menu, its name alone
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    FromMenu(keys);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QVERIFY(frmTintora->txtFocusThief->hasFocus());
    QCOMPARE(frmTintora->txtFocusThief->accessibleName(),
             QStringLiteral("Copied ") + copied.section(u'\n', 0, 0));
}

void tst_CommandMenu::pasteInto_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("fore");
    QTest::addColumn<QString>("readout"); // empty: nothing changes
    QTest::addColumn<QString>("message");
    QTest::newRow("named into fore") << " RebeccaPurple " << true << "#663399"
                                     << "";
    QTest::newRow("rgb() into back") << "rgb(10 20 30)" << false << "#0A141E"
                                     << "";
    QTest::newRow("#rgb into back") << "#f80" << false << "#FF8800"
                                    << "";
    QTest::newRow("oklch() in sRGB into fore") << "oklch(63.7% 0.237 25.331)" << true << "#FB2C36"
                                               << "";
    QTest::newRow("Display P3 beyond sRGB into back")
        << "color(display-p3 1 0 0)" << false << "#FF0B0C"
        << "That colour lies outside sRGB: mapped to #FF0B0C.";
    QTest::newRow("transparent") << "rgba(0, 0, 0, 0.5)" << true << ""
                                 << "That colour has transparency; only opaque colours fit.";
    QTest::newRow("no colour") << "hello" << false << ""
                               << "That is not a colour.";
}

void tst_CommandMenu::pasteInto()
{
    QFETCH(QString, clipboard);
    QFETCH(bool, fore);
    QFETCH(QString, readout);
    QFETCH(QString, message);
    QGuiApplication::clipboard()->setText(clipboard);
    const QString foreBefore = frmTintora->txtFore->Text();
    const QString backBefore = frmTintora->txtBack->Text();
    FromMenu(fore ? QStringLiteral("r") : QStringLiteral("l"));
    TEdit *side = fore ? frmTintora->txtFore : frmTintora->txtBack;
    TEdit *other = fore ? frmTintora->txtBack : frmTintora->txtFore;
    QCOMPARE(other->Text(), fore ? backBefore : foreBefore);
    if (readout.isEmpty()) {
        QCOMPARE(side->Text(), fore ? foreBefore : backBefore);
        QTRY_COMPARE(ShownMessage(), message);
        return;
    }
    QCOMPARE(side->Text(), readout);
    QCOMPARE(Pixel(fore ? frmTintora->imgFore : frmTintora->imgBack, 5, 5), QColor(readout));
    if (message.isEmpty()) {
        QVERIFY(ShownMessage().isEmpty());
    } else {
        QTRY_COMPARE(ShownMessage(), message);
    }
}

void tst_CommandMenu::keepAboveIsATick()
{
    QVERIFY(frmTintora->StayOnTop());
    FromMenu(QStringLiteral("w"));
    QVERIFY(!frmTintora->StayOnTop());
    QTRY_VERIFY(frmTintora->isVisible());
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE(Pixel(frmTintora->imgBack, 5, 5), QColor(Qt::white));
    FromMenu(QStringLiteral("w"));
    QVERIFY(frmTintora->StayOnTop());
}

void tst_CommandMenu::copyCommandsCopyWhileInactive_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("copied");
    QTest::newRow("fore") << "Copy the fore colour"
                          << "#102030";
    QTest::newRow("back") << "Copy the back colour"
                          << "#FFFFFF";
}

void tst_CommandMenu::copyCommandsCopyWhileInactive()
{
    // Run as assistive technology runs it, while another window is active:
    // the clipboard holds the colour at once, and what was copied is named
    // where focus lands when the window is active again.
    QFETCH(QString, command);
    QFETCH(QString, copied);
    SetFore(QStringLiteral("#102030"));
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QVERIFY(RunCommand(command));
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(frmTintora->focusWidget(), frmTintora->txtFocusThief);
    QCOMPARE(frmTintora->txtFocusThief->accessibleName(), QStringLiteral("Copied ") + copied);
}

void tst_CommandMenu::messageStaysUntilTheNextAction()
{
    // Shown five seconds at least, whatever the user does meanwhile; after
    // that, until the next key or click.
    const QString message = QStringLiteral("That is not a colour.");
    QGuiApplication::clipboard()->setText(QStringLiteral("nope"));
    QElapsedTimer shown;
    QVERIFY(RunCommand(QStringLiteral("Paste into the fore colour")));
    shown.start();
    QCOMPARE(ShownMessage(), message);
    QTest::keyClick(frmTintora->seFR, Qt::Key_Up); // acted on at once: stays its five seconds
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QCOMPARE(ShownMessage(), message);
    QTRY_COMPARE_WITH_TIMEOUT(ShownMessage(), QString(), 7000);
    QVERIFY(shown.elapsed() >= 5000);

    QGuiApplication::clipboard()->setText(QStringLiteral("nope")); // the click copied
    QVERIFY(RunCommand(QStringLiteral("Paste into the fore colour")));
    QTest::qWait(5500); // untouched, it outlasts the five seconds
    QCOMPARE(ShownMessage(), message);
    QTest::keyClick(frmTintora->seFR, Qt::Key_Up);
    QCOMPARE(ShownMessage(), QString());
}

// The head, the pair's ratio and verdicts, is no command but words in the
// menu's own colours, and assistive technology reads it.
void tst_CommandMenu::menuHeadReadsAsText()
{
    SetFore(QStringLiteral("#767676"));
    QMenu *menu = OpenFromHiddenField();
    QVERIFY(menu);
    QAction *head = menu->actions().constFirst();
    QVERIFY(head->text().startsWith(QStringLiteral("Contrast 4.54:1")));
    QVERIFY(!head->isEnabled()); // no command
    const QImage shown = menu->grab().toImage();
    const QRect line = menu->actionGeometry(head).adjusted(2, 1, -2, -1);
    const double ratio = WordsContrast(shown, line);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    // As dark as the commands below it.
    const QRect command = menu->actionGeometry(menu->actions().at(2)).adjusted(2, 1, -2, -1);
    QVERIFY2(
        ratio >= WordsContrast(shown, command) - 0.5,
        qPrintable(QStringLiteral("%1 against %2").arg(ratio).arg(WordsContrast(shown, command))));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(read && read->childCount() > 0);
    QCOMPARE(read->child(0)->text(QAccessible::Name), head->text());
}

// A line saying there is nothing to offer is greyed, yet reads at 4.5:1.
void tst_CommandMenu::placeholdersRead()
{
    QMenu *menu = OpenFromHiddenField();
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_D); // Saved pairs: none yet
    QTRY_VERIFY(Open() && Open() != menu);
    QMenu *saved = Open();
    QAction *none = saved->actions().constFirst();
    QCOMPARE(none->text(), QStringLiteral("No pair saved yet"));
    QVERIFY(!none->isEnabled());
    const QImage shown = saved->grab().toImage();
    const double ratio = WordsContrast(shown, saved->actionGeometry(none).adjusted(2, 1, -2, -1));
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

// While a deficiency is on, a line below the window says so, as messages
// come and go and past their time, and See as shows its tick; normal
// vision takes both away.
void tst_CommandMenu::seeAsShowsItselfUntilTurnedOff()
{
    const QString line = QStringLiteral(
        "The sample is seen with deuteranopia (See as \u25B8 Normal vision ends it).");
    FromMenu(QStringLiteral("ad"));
    QTRY_COMPARE(ShownMessage(), line);
    QCOMPARE(QApplication::activeWindow(), frmTintora); // it takes no focus
    QGuiApplication::clipboard()->setText(QStringLiteral("nope"));
    QVERIFY(RunCommand(QStringLiteral("Paste into the fore colour")));
    QCOMPARE(ShownMessage(), QStringLiteral("That is not a colour.\n") + line);
    QTest::qWait(MessageWindow::shortest + 300);
    QTest::keyClick(frmTintora->seFR, Qt::Key_Up); // ends the message, not the line
    QCOMPARE(ShownMessage(), line);

    QMenu *menu = OpenFromHiddenField();
    QVERIFY(menu);
    QAction *seeAs = Named(menu, QStringLiteral("See &as"));
    QAction *seeScreen = Named(menu, QStringLiteral("See t&he screen as"));
    QVERIFY(seeAs && seeScreen);
    QVERIFY(seeAs->isChecked());
    // Its tick, on the screen: the marks left of its name, where the next
    // line has none.
    const QImage shown = menu->grab().toImage();
    const auto marks = [&](QAction *action) {
        const QRect box = menu->actionGeometry(action);
        return WordsContrast(shown,
                             QRect(box.left() + 2, box.top() + 1, box.height(), box.height() - 2));
    };
    QVERIFY2(marks(seeAs) >= 3 && marks(seeScreen) < 1.5,
             qPrintable(QStringLiteral("%1, %2").arg(marks(seeAs)).arg(marks(seeScreen))));
    menu->close();
    QTRY_VERIFY(!Open());

    FromMenu(QStringLiteral("an"));
    QTRY_COMPARE(ShownMessage(), QString());
    menu = OpenFromHiddenField();
    QVERIFY(menu);
    QVERIFY(!Named(menu, QStringLiteral("See &as"))->isChecked());
}

// Recent and saved pairs each carry the pair as an icon, its fore on its
// back, and its ratio (black on white 21:1, #767676 on white 4.54:1).
void tst_CommandMenu::pairsInMenusShowTheirSwatch()
{
    frmTintora->SetColours({0, 0, 0}, {255, 255, 255});
    frmTintora->SetColours({0x76, 0x76, 0x76}, {255, 255, 255});
    WhenModal([](QWidget *prompt) {
        QTest::keyClicks(prompt->focusWidget(), QStringLiteral("grey"));
        QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(frmTintora, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(Names(frmTintora->KeptPairs->Saved()), QStringList{"grey"});
    frmTintora->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmTintora));
    for (const auto &[key, first] :
         {std::pair{Qt::Key_T, QStringLiteral("#767676 on #FFFFFF, 4.54:1")},
          std::pair{Qt::Key_D, QStringLiteral("grey: #767676 on #FFFFFF, 4.54:1")}}) {
        QMenu *menu = OpenFromHiddenField();
        QVERIFY(menu);
        QTest::keyClick(menu, key);
        QTRY_VERIFY(Open() && Open() != menu);
        const QList<QAction *> pairs = Open()->actions();
        QCOMPARE(pairs.constFirst()->text(), first);
        const QImage icon = pairs.constFirst()->icon().pixmap(16, 16).toImage();
        QCOMPARE(icon.pixelColor(8, 8), QColor(0x76, 0x76, 0x76)); // the fore
        QCOMPARE(icon.pixelColor(2, 2), QColor(Qt::white));        // on the back
        if (key == Qt::Key_T) {
            QCOMPARE(pairs.at(1)->text(), QStringLiteral("#000000 on #FFFFFF, 21.00:1"));
            QCOMPARE(pairs.at(1)->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
                     QColor(Qt::black));
        }
        // Drawn in the menu, too.
        const QImage shown = Open()->grab().toImage();
        const QRect line = Open()->actionGeometry(pairs.constFirst());
        int grey = 0;
        for (int x = line.left(); x < line.left() + 40; ++x) {
            grey += shown.pixelColor(x, line.center().y()) == QColor(0x76, 0x76, 0x76) ? 1 : 0;
        }
        QVERIFY2(grey >= 4, qPrintable(QString::number(grey)));
        Open()->close();
        menu->close();
        QTRY_VERIFY(!Open());
    }
}

void tst_CommandMenu::commandsWaitForTheirFirstUse_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("its key") << QStringLiteral("key");
    QTest::newRow("the menu key") << QStringLiteral("menu key");
    QTest::newRow("a right click") << QStringLiteral("right click");
    QTest::newRow("assistive technology") << QStringLiteral("assistive technology");
}

void tst_CommandMenu::commandsWaitForTheirFirstUse()
{
    QFETCH(QString, use);
    // A start makes none, nor does typing in the fields.
    SetFore(QStringLiteral("#336699"));
    QVERIFY(frmTintora->actions().isEmpty());
    const QString swap = QStringLiteral("Swap fore and back");
    if (use == QStringLiteral("key")) {
        // The first press of a command's key runs it.
        QTest::keyClick(frmTintora->seFG, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FFFFFF"));
        QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#336699"));
    } else if (use == QStringLiteral("menu key")) {
        QTest::keyClick(frmTintora->seFG, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(Open());
    } else if (use == QStringLiteral("right click")) {
        RightClick(frmTintora, QPoint(270, 20));
        QTRY_VERIFY(Open());
    } else {
        // Its first look finds every command, with its key.
        QAccessibleActionInterface *window =
            QAccessible::queryAccessibleInterface(frmTintora)->actionInterface();
        QVERIFY(window);
        QVERIFY(window->actionNames().contains(swap));
        QCOMPARE(
            window->keyBindingsForAction(swap),
            QStringList{
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText)});
    }
    const QList<QAction *> actions = frmTintora->actions();
    QVERIFY(!actions.isEmpty());
    if (!Open()) {
        QTest::keyClick(frmTintora->seFG, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(Open());
    }
    // The menu holds each of the window's actions once, enabled, and
    // besides them only its head (the field's editing and the pairs, listed
    // as their submenus open, are no actions of the window).
    QHash<const QAction *, int> shown;
    std::function<void(const QMenu *)> walk = [&](const QMenu *menu) {
        for (const QAction *item : menu->actions()) {
            if (item->menu()) {
                if (item->text() != QStringLiteral("&Edit field")) {
                    walk(item->menu());
                }
            } else if (!item->isSeparator()) {
                ++shown[item];
            }
        }
    };
    walk(Open());
    for (const QAction *action : actions) {
        QVERIFY2(shown.value(action) == 1, qPrintable(action->text()));
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
    }
    QCOMPARE(shown.size(), actions.size() + 1);
    QVERIFY(Named(Open(), QStringLiteral("Contrast ")));
}

TINTORA_TEST_MAIN(tst_CommandMenu)
#include "tst_commandmenu.moc"
