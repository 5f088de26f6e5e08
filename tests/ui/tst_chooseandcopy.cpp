// Setting a whole colour at once (the colour dialog, typed hex) and copying a
// readout, driven as a user would: clicks, keys, and the dialogs answered.

#include "FormFixture.h"
#include "TestMain.h"

#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

// Drives the window with real mouse and key events and checks the result in the fields, in the
// painted pixels and in the six values ForeRed to BackBlue. Each test starts with a window opened
// by init and ends with cleanup closing it. The checks follow the opening click without waiting,
// so a dialog's answer is handed to WhenModal before that click; Pick and TypeHex keep this order
// for the other tests. State gathers what is visible into one list, so that "nothing changed" is a
// single comparison.
class tst_ChooseAndCopy : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pickSetsOnlyItsSide();
    void pickOfTheSameColourRunsNoRefresh();
    void dialogOpensOnTheLastColourPicked();
    void cancelledPickChangesNothing();
    void swatchReleasedOutsideOpensNothing();
    void typedColour_data();
    void typedColour();
    void typedForeLeavesBack();
    void promptLooksAndBehavesAsAsked();
    void longPasteIntoPromptIsRefused();
    void readoutClickCopies();
    void copyReplacesAnyClipboardContent();
    void copyShowsTheCorrectedValue();
    void tabFromTheHiddenFieldGoesToForeRed();

private:
    static void Pick(TImage *swatch, const QColor &colour);
    static void TypeHex(TSpeedButton *button, const QString &keys, bool accept = true);
    static QStringList State();
};

using namespace Fixture;

void tst_ChooseAndCopy::init()
{
    QVERIFY(OpenWindow());
}

void tst_ChooseAndCopy::cleanup()
{
    CloseWindow();
}

// Answers the colour dialog that a click on the swatch opens. An invalid colour, as from QColor(),
// stands for a user who cancels: the dialog then gets Escape instead of a colour.
void tst_ChooseAndCopy::Pick(TImage *swatch, const QColor &colour)
{
    WhenModal([colour](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        // Checked on each pick: the dialog's frame may offer neither a maximise nor a minimise
        // button.
        QVERIFY(!(dialog->windowFlags() &
                  (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        if (colour.isValid()) {
            // The colour has to be current before accept, which takes whatever the dialog holds at
            // that moment.
            dialog->setCurrentColor(colour);
            dialog->accept();
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(10, 10));
}

// Answers the hex prompt that the button opens. The keys go to its only kind of input, the line
// edit, and accept decides between Return and Escape, so the same text can be tried both entered
// and abandoned.
void tst_ChooseAndCopy::TypeHex(TSpeedButton *button, const QString &keys, bool accept)
{
    WhenModal([keys, accept](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, accept ? Qt::Key_Return : Qt::Key_Escape);
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

// Everything a user can see of the colour, as text.
QStringList tst_ChooseAndCopy::State()
{
    // The order matters to callers: the fore fields are at 0 to 2, the back fields at 3 to 5, the
    // fore readout at 6 and the back readout at 7. Other tests use at(6), so new entries belong at
    // the end. The pixel of imgBoth near its corner shows the back colour, not the text.
    const TfrmTintora *f = frmTintora;
    return {f->seFR->Text(),
            f->seFG->Text(),
            f->seFB->Text(),
            f->seBR->Text(),
            f->seBG->Text(),
            f->seBB->Text(),
            f->txtFore->Text(),
            f->txtBack->Text(),
            Pixel(f->imgFore, 5, 5).name(),
            Pixel(f->imgBack, 5, 5).name(),
            Pixel(f->imgBoth, 2, 2).name()};
}

void tst_ChooseAndCopy::pickSetsOnlyItsSide()
{
    // The three parts differ, so a mix-up of channels would show, and 10 becomes 0A, which checks
    // that a small part keeps its leading zero in the readout.
    Pick(frmTintora->imgFore, QColor(255, 128, 10));
    QCOMPARE(frmTintora->seFR->Text(), QStringLiteral("255"));
    QCOMPARE(frmTintora->seFG->Text(), QStringLiteral("128"));
    QCOMPARE(frmTintora->seFB->Text(), QStringLiteral("10"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#FF800A"));
    QCOMPARE(Pixel(frmTintora->imgFore, 60, 12), QColor(255, 128, 10));
    // A count, not a position, because where the fore colour falls in the sample depends on how
    // its text is drawn.
    QVERIFY(CountPixels(frmTintora->imgBoth, QColor(255, 128, 10)) > 100);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((Rgb{ForeRed, ForeGreen, ForeBlue}), (Rgb{255, 128, 10}));

    // The other side still has the white it opened with, in readout, values and swatch.
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE((Rgb{BackRed, BackGreen, BackBlue}), (Rgb{255, 255, 255}));
    QCOMPARE(Pixel(frmTintora->imgBack, 60, 12), QColor(Qt::white));
}

void tst_ChooseAndCopy::pickOfTheSameColourRunsNoRefresh()
{
    // One spy for each back field, since a refresh could be set off by any of the three.
    QSignalSpy red(frmTintora->seBR, &TSpinEdit::OnChange);
    QSignalSpy green(frmTintora->seBG, &TSpinEdit::OnChange);
    QSignalSpy blue(frmTintora->seBB, &TSpinEdit::OnChange);
    // The readout is written from the pair even when no field changed.
    frmTintora->txtBack->SetText(QStringLiteral("stale"));
    // White is the back colour the window opens with, so none of the fields gets a new value.
    Pick(frmTintora->imgBack, QColor(Qt::white));
    QCOMPARE(red.count() + green.count() + blue.count(), 0);
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
}

void tst_ChooseAndCopy::dialogOpensOnTheLastColourPicked()
{
    QColor opened;
    // The colour is only noted and the dialog rejected, so looking does not itself count as a pick
    // and cannot upset the second half of the test.
    WhenModal([&opened](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        opened = dialog->currentColor();
        dialog->reject();
    });
    QTest::mouseClick(frmTintora->imgBack, Qt::LeftButton);
    QCOMPARE(opened, QColor(Qt::black)); // the first time

    // Picked on the fore swatch but looked for from the back one: the remembered colour is shared
    // by both sides, and is not the back side's own white.
    Pick(frmTintora->imgFore, QColor(10, 20, 30));
    WhenModal([&opened](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        opened = dialog->currentColor();
        dialog->reject();
    });
    QTest::mouseClick(frmTintora->imgBack, Qt::LeftButton);
    QCOMPARE(opened, QColor(10, 20, 30));
}

void tst_ChooseAndCopy::cancelledPickChangesNothing()
{
    // Moves the pair off its opening colours, so a cancel that reset them would be noticed.
    Retype(frmTintora->seFG, QStringLiteral("42"));
    const QStringList before = State();
    // A marker that any rewrite of the readout would replace. It catches a refresh that ends with
    // the same colour, which comparing State alone would miss.
    frmTintora->txtFore->SetText(QStringLiteral("untouched"));
    Pick(frmTintora->imgFore, QColor());
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("untouched"));
    // Puts back the fore readout, entry 6 of the list, so that the whole of State can be compared.
    frmTintora->txtFore->SetText(before.at(6));
    QCOMPARE(State(), before);
}

void tst_ChooseAndCopy::swatchReleasedOutsideOpensNothing()
{
    // A press on the swatch, then a change of mind: released off it.
    bool opened = false;
    // Set up although no dialog is expected: should one open, it is noted and closed, and the test
    // fails instead of waiting on it.
    WhenModal([&opened](QWidget *modal) {
        opened = true;
        modal->close();
    });
    const QStringList before = State();
    QTest::mousePress(frmTintora->imgFore, Qt::LeftButton, {}, QPoint(10, 10));
    // Sent to the swatch although the point lies outside it, as Qt does for the widget that took
    // the press.
    QTest::mouseRelease(frmTintora->imgFore, Qt::LeftButton, {}, QPoint(10, 40));
    // Leaves time for a dialog that opens late, from the event loop, before its absence is
    // checked.
    QTest::qWait(20);
    QVERIFY(!opened);
    QCOMPARE(State(), before);
}

void tst_ChooseAndCopy::typedColour_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("readout"); // empty: nothing changes

    // The rows set the rule: six hex digits in either case, with at most one # before them.
    // Anything else, even a single space at either end, is refused whole and not trimmed or cut to
    // fit.
    QTest::newRow("lower-case with #") << "#ff800a" << true << "#FF800A";
    QTest::newRow("upper-case without #") << "FF800A" << true << "#FF800A";
    QTest::newRow("two #") << "##FF800A" << true << QString();
    QTest::newRow("leading space") << " FF800A" << true << QString();
    QTest::newRow("trailing space") << "FF800A " << true << QString();
    QTest::newRow("five digits") << "FF800" << true << QString();
    QTest::newRow("seven digits") << "FF800A0" << true << QString();
    QTest::newRow("not hex") << "GGGGGG" << true << QString();
    QTest::newRow("empty") << "" << true << QString();
    // The same text as an accepted row, so that only Escape can be the reason nothing changes.
    QTest::newRow("cancelled valid text") << "FF800A" << false << QString();
}

void tst_ChooseAndCopy::typedColour()
{
    QFETCH(QString, keys);
    QFETCH(bool, accept);
    QFETCH(QString, readout);

    const QStringList before = State();
    TypeHex(frmTintora->sbnBack, keys, accept);
    // A refused or cancelled entry must leave both sides as they were, not just the back one.
    if (readout.isEmpty()) {
        QCOMPARE(State(), before);
        return;
    }
    // The parts are fixed here because each accepted row spells the same colour: FF is 255, 80 is
    // 128 and 0A is 10. A row with another colour would need these taken from the table.
    QCOMPARE(frmTintora->seBR->Text(), QStringLiteral("255"));
    QCOMPARE(frmTintora->seBG->Text(), QStringLiteral("128"));
    QCOMPARE(frmTintora->seBB->Text(), QStringLiteral("10"));
    QCOMPARE(frmTintora->txtBack->Text(), readout);
    QCOMPARE(Pixel(frmTintora->imgBack, 5, 5), QColor(255, 128, 10));
    QCOMPARE(Pixel(frmTintora->imgBoth, 2, 2), QColor(255, 128, 10));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
}

void tst_ChooseAndCopy::typedForeLeavesBack()
{
    // Mixed case in, upper case out, and each part is below 16, so all three need a leading zero:
    // 0A, 0B and 0C are 10, 11 and 12.
    TypeHex(frmTintora->sbnFore, QStringLiteral("0a0B0c"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#0A0B0C"));
    QCOMPARE((Rgb{ForeRed, ForeGreen, ForeBlue}), (Rgb{10, 11, 12}));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFFFF"));
    QCOMPARE((Rgb{BackRed, BackGreen, BackBlue}), (Rgb{255, 255, 255}));
}

void tst_ChooseAndCopy::promptLooksAndBehavesAsAsked()
{
    QString caption;
    QStringList labels;
    QStringList buttons;
    QString initial;
    int maxLength = 0;
    bool fixedFrame = false;
    // The prompt can be examined only while it is open, so its properties are copied out here and
    // compared after the click has returned.
    WhenModal([&](QWidget *modal) {
        caption = modal->windowTitle();
        // Equal minimum and maximum sizes are what stop the user from resizing it.
        fixedFrame =
            modal->minimumSize() == modal->maximumSize() &&
            !(modal->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
        for (const QLabel *label : modal->findChildren<QLabel *>()) {
            labels << label->text();
        }
        for (const QPushButton *button : modal->findChildren<QPushButton *>()) {
            buttons << button->text();
        }
        const auto *edit = modal->findChild<QLineEdit *>();
        initial = edit->text();
        maxLength = edit->maxLength();
        QVERIFY(edit->hasFocus());
        // Typed at whatever has focus, as a user would without clicking first. The text is a valid
        // colour, so the unchanged readout at the end is owed to Escape.
        QTest::keyClicks(modal->focusWidget(), QStringLiteral("abcdef"));
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(frmTintora->sbnFore, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Enter Hex Colour"));
    QCOMPARE(labels, QStringList{QStringLiteral("Please Enter The 6 Character Hex Value")});
    QCOMPARE(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    QCOMPARE(initial, QString());
    QCOMPARE(maxLength, 255);
    QVERIFY2(fixedFrame, "the prompt can be resized, minimised or maximised");
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));
}

void tst_ChooseAndCopy::longPasteIntoPromptIsRefused()
{
    // Seven characters sixty times make 420, well over the 255 the field holds.
    QGuiApplication::clipboard()->setText(QStringLiteral("FF800A").repeated(60));
    int pasted = 0;
    WhenModal([&pasted](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Read between the paste and Return, while the cut text can still be seen.
        pasted = static_cast<int>(edit->text().size());
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const QStringList before = State();
    QTest::mouseClick(frmTintora->sbnBack, Qt::LeftButton);
    // The paste is cut to 255 characters, and although these begin with a valid colour, the entry
    // as a whole is refused.
    QCOMPARE(pasted, 255);
    QCOMPARE(State(), before);
}

void tst_ChooseAndCopy::readoutClickCopies()
{
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#000000"));
    // The click hands focus to the hidden field, which must stay empty so that nothing of the copy
    // shows there.
    QVERIFY(frmTintora->txtFocusThief->hasFocus());
    QCOMPARE(frmTintora->txtFocusThief->Text(), QString());
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));

    // Typed keys now go nowhere visible, and the next click copies again.
    QTest::keyClicks(frmTintora->txtFocusThief, QStringLiteral("zz"));
    QCOMPARE(State().at(6), QStringLiteral("#000000"));
    // Emptied first, since the colour is the same as before and a second click that copied nothing
    // would otherwise pass.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#000000"));

    QTest::mouseClick(frmTintora->txtBack, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FFFFFF"));
    QVERIFY(frmTintora->txtFocusThief->hasFocus());
}

void tst_ChooseAndCopy::copyReplacesAnyClipboardContent()
{
    // Not deleted here: setMimeData passes ownership to the clipboard.
    auto *mime = new QMimeData;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    mime->setImageData(picture);
    mime->setHtml(QStringLiteral("<b>rich</b>"));
    QGuiApplication::clipboard()->setMimeData(mime);

    QTest::mouseClick(frmTintora->txtBack, Qt::LeftButton);
    // Fetched after the click, because the copy replaces the clipboard's data object and an
    // earlier pointer would no longer hold.
    const QMimeData *now = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(now->text(), QStringLiteral("#FFFFFF"));
    QVERIFY(!now->hasImage());
    QVERIFY(!now->hasHtml());
}

void tst_ChooseAndCopy::copyShowsTheCorrectedValue()
{
    // Above the range of a colour part. The click on the readout has the field corrected to 255
    // before the copy is made, so with green and blue at 0 the clipboard gets #FF0000.
    Retype(frmTintora->seFR, QStringLiteral("999"));
    QTest::mouseClick(frmTintora->txtFore, Qt::LeftButton);
    QCOMPARE(frmTintora->seFR->Text(), QStringLiteral("255"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#FF0000"));
}

void tst_ChooseAndCopy::tabFromTheHiddenFieldGoesToForeRed()
{
    // Focus starts in the middle of the back fields, so reaching the fore red field shows that Tab
    // goes on from the hidden field and not from where the user was before the click.
    frmTintora->seBG->setFocus();
    QTest::mouseClick(frmTintora->txtBack, Qt::LeftButton);
    QVERIFY(frmTintora->txtFocusThief->hasFocus());
    QTest::keyClick(frmTintora->txtFocusThief, Qt::Key_Tab);
    QVERIFY(frmTintora->seFR->hasFocus());
}

TINTORA_TEST_MAIN(tst_ChooseAndCopy)
#include "tst_chooseandcopy.moc"
