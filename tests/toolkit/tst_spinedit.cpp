// The spin field on its own: what it lets a user type, when it fires OnChange,
// how it reads its text and when it corrects it.

#include "Beep.h"
#include "SpinButtons.h"
#include "StrToInt.h"
#include "TSpinEdit.h"
#include "TestMain.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include <memory>

class tst_SpinEdit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void strToInt_data();
    void strToInt();
    void valueOfText_data();
    void valueOfText();
    void typedKeys_data();
    void typedKeys();
    void modifiedKeys_data();
    void modifiedKeys();
    void inputMethodCommits_data();
    void inputMethodCommits();
    void returnIsRefused();
    void pasteWithinThreeCharacters();
    void changeFiresOnEveryTextChangeOnly();
    void arrowKeysStepAndStopAtBounds();
    void stepFromNonNumberStartsAtZero();
    void spinButtonTakesFocusAndSteps();
    void heldSpinButtonRepeatsAndStops();
    void focusLossCorrectsOnlyOutOfRange_data();
    void focusLossCorrectsOnlyOutOfRange();
    void switchingWindowsLeavesTextAlone();
    void tabSelectsAll();

private:
    std::unique_ptr<QWidget> window_;
    TSpinEdit *spin_ = nullptr;
    QLineEdit *other_ = nullptr;
};

void tst_SpinEdit::init()
{
    window_ = std::make_unique<QWidget>();
    spin_ = new TSpinEdit(window_.get());
    spin_->setGeometry(8, 8, 41, 22);
    spin_->SetMinValue(0);
    spin_->SetMaxValue(255);
    spin_->SetMaxLength(3);
    spin_->SetValue(0);
    other_ = new QLineEdit(window_.get());
    other_->setGeometry(8, 40, 80, 22);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    spin_->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(spin_->hasFocus());
}

void tst_SpinEdit::cleanup()
{
    window_.reset();
}

void tst_SpinEdit::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("value");

    QTest::newRow("decimal") << "128" << true << 128;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-99" << true << -99;
    QTest::newRow("dollar hex") << "$FF" << true << 255;
    QTest::newRow("x hex") << "x1f" << true << 31;
    QTest::newRow("0x hex") << "0xA" << true << 10;
    QTest::newRow("signed hex") << "-$F" << true << -15;
    QTest::newRow("leading spaces") << "  4" << true << 4;
    QTest::newRow("int minimum") << "-2147483648" << true << INT_MIN;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("lone minus") << "-" << false << 0;
    QTest::newRow("lone plus") << "+" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("lone dollar") << "$" << false << 0;
    QTest::newRow("lone 0x") << "0x" << false << 0;
    QTest::newRow("trailing space") << "4 " << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("hex digit in decimal") << "1A" << false << 0;
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("hex overflow") << "$100000000" << false << 0;
    QTest::newRow("full-width digit") << QStringLiteral("\uFF11") << false << 0;
}

void tst_SpinEdit::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(int, value);

    const std::optional<int> number = StrToInt(text);
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber) {
        QCOMPARE(*number, value);
    }
}

void tst_SpinEdit::valueOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("in range") << "12" << 12;
    QTest::newRow("above range, unclamped") << "999" << 999;
    QTest::newRow("below range, unclamped") << "-99" << -99;
    QTest::newRow("empty reads as minimum") << "" << 0;
    QTest::newRow("sign reads as minimum") << "-" << 0;
    QTest::newRow("hex") << "$80" << 128;
}

void tst_SpinEdit::valueOfText()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    spin_->SetText(text);
    QCOMPARE(spin_->Value(), value);
}

void tst_SpinEdit::typedKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digits") << "123"
                            << "123" << 0;
    QTest::newRow("signs and point") << "+-."
                                     << "+-." << 0;
    QTest::newRow("fourth character") << "1234"
                                      << "123" << 1;
    QTest::newRow("letters") << "a1b"
                             << "1" << 2;
    QTest::newRow("space and hash") << " #2"
                                    << "2" << 2;
    QTest::newRow("dollar") << "$F"
                            << "" << 2;
}

void tst_SpinEdit::typedKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, beeps);

    spin_->SetText(QString());
    const int before = BeepCount();
    QTest::keyClicks(spin_, keys);
    QCOMPARE(spin_->Text(), text);
    QCOMPARE(BeepCount() - before, beeps);
}

void tst_SpinEdit::modifiedKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");

    const int alt = Qt::AltModifier;
    const int meta = Qt::MetaModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // Keys whose text a number cannot hold, whatever the modifier.
    QTest::newRow("Alt+A") << "1" << int(Qt::Key_A) << alt << "1" << 1;
    QTest::newRow("Meta+G") << "1" << int(Qt::Key_G) << meta << "1" << 1;
    QTest::newRow("Alt+Shift+Z") << "1" << int(Qt::Key_Z) << (alt | shift) << "1" << 1;
    // A digit is a digit with Alt held too.
    QTest::newRow("Alt+2") << "1" << int(Qt::Key_2) << alt << "12" << 0;
    QTest::newRow("Alt+2 as the fourth") << "123" << int(Qt::Key_2) << alt << "123" << 1;
    // The editing shortcuts keep their meaning.
    QTest::newRow("Ctrl+V pastes") << "" << int(Qt::Key_V) << ctrl << "42" << 0;
    QTest::newRow("Ctrl+X cuts") << "7" << int(Qt::Key_X) << ctrl << "" << 0;
    QTest::newRow("Ctrl+Z undoes") << "7" << int(Qt::Key_Z) << ctrl << "" << 0;
}

void tst_SpinEdit::modifiedKeys()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);
    QFETCH(int, beeps);

    QGuiApplication::clipboard()->setText(QStringLiteral("42"));
    spin_->SetText(QString());
    QTest::keyClicks(spin_, before);
    if (QTest::currentDataTag() == QLatin1String("Ctrl+X cuts")) {
        spin_->Editor()->selectAll();
    }
    const int beeped = BeepCount();
    QTest::keyClick(spin_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(spin_->Text(), after);
    QCOMPARE(BeepCount() - beeped, beeps);
}

void tst_SpinEdit::inputMethodCommits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digits") << "1"
                            << "23"
                            << "123" << 0;
    QTest::newRow("sign") << ""
                          << "-5"
                          << "-5" << 0;
    QTest::newRow("a letter") << "1"
                              << "a"
                              << "1" << 1;
    QTest::newRow("digits and a letter") << ""
                                         << "1a"
                                         << "" << 1;
    QTest::newRow("full-width digit") << "" << QStringLiteral("\uFF11") << "" << 1;
    QTest::newRow("past three characters") << "12"
                                           << "34"
                                           << "12" << 1;
}

void tst_SpinEdit::inputMethodCommits()
{
    QFETCH(QString, before);
    QFETCH(QString, commit);
    QFETCH(QString, after);
    QFETCH(int, beeps);

    spin_->SetText(before);
    spin_->Editor()->end(false);
    const int beeped = BeepCount();
    QInputMethodEvent event;
    event.setCommitString(commit);
    QApplication::sendEvent(spin_, &event);
    QCOMPARE(spin_->Text(), after);
    QCOMPARE(BeepCount() - beeped, beeps);
}

void tst_SpinEdit::returnIsRefused()
{
    spin_->SetText(QStringLiteral("999"));
    QSignalSpy changes(spin_, &TSpinEdit::OnChange);
    const int before = BeepCount();
    QTest::keyClick(spin_, Qt::Key_Return);
    QTest::keyClick(spin_, Qt::Key_Enter);
    QCOMPARE(BeepCount() - before, 2);
    QCOMPARE(spin_->Text(), QStringLiteral("999"));
    QCOMPARE(changes.count(), 0);
}

void tst_SpinEdit::pasteWithinThreeCharacters()
{
    spin_->SetText(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("$FF"));
    QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin_->Text(), QStringLiteral("$FF"));
    QCOMPARE(spin_->Value(), 255);

    spin_->SetText(QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    QTest::keyClick(spin_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin_->Text(), QStringLiteral("123"));
}

void tst_SpinEdit::changeFiresOnEveryTextChangeOnly()
{
    QSignalSpy changes(spin_, &TSpinEdit::OnChange);
    spin_->SetValue(0); // the text it already shows
    QCOMPARE(changes.count(), 0);
    spin_->SetValue(300); // clamped
    QCOMPARE(spin_->Text(), QStringLiteral("255"));
    QCOMPARE(changes.count(), 1);
    spin_->SetValue(255);
    QCOMPARE(changes.count(), 1);

    QTest::keyClick(spin_, Qt::Key_Backspace);
    QCOMPARE(spin_->Text(), QStringLiteral("25"));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.last().at(0).value<QObject *>(), spin_);
}

void tst_SpinEdit::arrowKeysStepAndStopAtBounds()
{
    QSignalSpy changes(spin_, &TSpinEdit::OnChange);
    spin_->SetValue(254);
    QTest::keyClick(spin_, Qt::Key_Up);
    QCOMPARE(spin_->Value(), 255);
    QTest::keyClick(spin_, Qt::Key_Up);
    QCOMPARE(spin_->Value(), 255);
    QCOMPARE(changes.count(), 2);

    spin_->SetValue(1);
    QTest::keyClick(spin_, Qt::Key_Down);
    QTest::keyClick(spin_, Qt::Key_Down);
    QCOMPARE(spin_->Text(), QStringLiteral("0"));

    // Page keys do not spin.
    QTest::keyClick(spin_, Qt::Key_PageUp);
    QCOMPARE(spin_->Text(), QStringLiteral("0"));
}

void tst_SpinEdit::stepFromNonNumberStartsAtZero()
{
    spin_->SetText(QStringLiteral("-"));
    QTest::keyClick(spin_, Qt::Key_Up);
    QCOMPARE(spin_->Text(), QStringLiteral("1"));
    spin_->SetText(QStringLiteral("999"));
    QTest::keyClick(spin_, Qt::Key_Up);
    QCOMPARE(spin_->Text(), QStringLiteral("255"));
    spin_->SetText(QStringLiteral("-99"));
    QTest::keyClick(spin_, Qt::Key_Down);
    QCOMPARE(spin_->Text(), QStringLiteral("0"));
}

void tst_SpinEdit::spinButtonTakesFocusAndSteps()
{
    other_->setFocus();
    QTRY_VERIFY(other_->hasFocus());
    QTest::mouseClick(spin_, Qt::LeftButton, {}, SpinButton(spin_, true));
    QCOMPARE(spin_->Value(), 1);
    QVERIFY(spin_->hasFocus());
}

void tst_SpinEdit::heldSpinButtonRepeatsAndStops()
{
    spin_->SetValue(250);
    QSignalSpy changes(spin_, &TSpinEdit::OnChange);
    QTest::mousePress(spin_, Qt::LeftButton, {}, SpinButton(spin_, true));
    QTRY_COMPARE_WITH_TIMEOUT(spin_->Value(), 255, 10000);
    QTest::qWait(400); // still held: further steps change nothing
    QTest::mouseRelease(spin_, Qt::LeftButton, {}, SpinButton(spin_, true));
    QCOMPARE(changes.count(), 5);
}

void tst_SpinEdit::focusLossCorrectsOnlyOutOfRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("above") << "999"
                           << "255";
    QTest::newRow("below") << "-5"
                           << "0";
    QTest::newRow("in range stays as typed") << "007"
                                             << "007";
    QTest::newRow("empty stays empty") << ""
                                       << "";
    QTest::newRow("non-number stays") << "+"
                                      << "+";
}

void tst_SpinEdit::focusLossCorrectsOnlyOutOfRange()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);

    spin_->Editor()->selectAll();
    QTest::keyClick(spin_, Qt::Key_Backspace);
    QTest::keyClicks(spin_, typed);
    QCOMPARE(spin_->Text(), typed);
    other_->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(other_->hasFocus());
    QCOMPARE(spin_->Text(), after);
}

void tst_SpinEdit::switchingWindowsLeavesTextAlone()
{
    QTest::keyClicks(spin_, QStringLiteral("99"));
    QCOMPARE(spin_->Text(), QStringLiteral("099"));
    spin_->SetText(QStringLiteral("999"));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QCOMPARE(spin_->Text(), QStringLiteral("999"));
}

void tst_SpinEdit::tabSelectsAll()
{
    spin_->SetText(QStringLiteral("123"));
    other_->setFocus();
    QTRY_VERIFY(other_->hasFocus());
    QTest::keyClick(other_, Qt::Key_Tab);
    QTRY_VERIFY(spin_->hasFocus());
    QCOMPARE(spin_->Editor()->selectedText(), QStringLiteral("123"));
    QTest::keyClicks(spin_, QStringLiteral("7"));
    QCOMPARE(spin_->Text(), QStringLiteral("7"));
}

TINTORA_TEST_MAIN(tst_SpinEdit)
#include "tst_spinedit.moc"
