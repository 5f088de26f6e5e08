// What assistive technology and the keyboard reach: the text, value and action
// interfaces of the controls, and how a copy is announced.

#include "Accessible.h"
#include "FormFixture.h"
#include "TestMain.h"

#include <QAccessible>
#include <QClipboard>
#include <QColorDialog>

class tst_Accessible : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boundaries_data();
    void boundaries();
    void everyOffsetAnswers();
    void readoutReadsWhole();
    void spinFieldIsAValue();
    void spinFieldActionsStep();
    void pressActions();
    void copyIsAnnouncedLast();
    void hiddenFieldIsNotShowing();
    void labelsNameTheirFields();
    void promptEditIsNamed();

private:
};

using namespace Fixture;

void tst_Accessible::init()
{
    QVERIFY(OpenWindow());
}

void tst_Accessible::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    CloseWindow();
}

void tst_Accessible::boundaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("after");

    const int word = QAccessible::WordBoundary;
    const int character = QAccessible::CharBoundary;
    const int line = QAccessible::LineBoundary;
    QTest::newRow("word at the hash") << "#00FF01" << 0 << word << ""
                                      << "#"
                                      << "00FF01";
    QTest::newRow("word in the digits") << "#00FF01" << 4 << word << "#"
                                        << "00FF01"
                                        << "";
    QTest::newRow("word at the end") << "#00FF01" << 7 << word << "00FF01"
                                     << ""
                                     << "";
    QTest::newRow("last character") << "#00FF01" << 6 << character << "0"
                                    << "1"
                                    << "";
    QTest::newRow("line from the start") << "#00FF01" << 0 << line << ""
                                         << "#00FF01"
                                         << "";
    QTest::newRow("line at the end") << "#00FF01" << 7 << line << ""
                                     << "#00FF01"
                                     << "";
    QTest::newRow("words and spaces") << "ab  cd" << 2 << word << "ab"
                                      << "  "
                                      << "cd";
    QTest::newRow("empty text") << "" << 0 << word << ""
                                << ""
                                << "";
    QTest::newRow("empty line") << "" << 0 << line << ""
                                << ""
                                << "";
    QTest::newRow("past the end") << "#00" << 9 << word << ""
                                  << ""
                                  << "";
    QTest::newRow("before the start") << "#00" << -1 << character << ""
                                      << ""
                                      << "";
}

void tst_Accessible::boundaries()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(QString, before);
    QFETCH(QString, at);
    QFETCH(QString, after);

    const auto type = static_cast<QAccessible::TextBoundaryType>(boundary);
    int start = 0;
    int end = 0;
    QCOMPARE(TextBeforeOffset(text, offset, type, &start, &end), before);
    QCOMPARE(TextAtOffset(text, offset, type, &start, &end), at);
    QCOMPARE(text.mid(start, end - start), at);
    QCOMPARE(TextAfterOffset(text, offset, type, &start, &end), after);
}

void tst_Accessible::everyOffsetAnswers()
{
    // Pieces at every offset tile the text: each starts where the last ended.
    for (const QString &text : {QStringLiteral("#00FF01"), QStringLiteral("a #b_c  d."),
                                QStringLiteral("##"), QStringLiteral(" ")}) {
        for (const auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                QAccessible::SentenceBoundary, QAccessible::LineBoundary}) {
            QString joined;
            int offset = 0;
            while (offset < text.size()) {
                int start = -1;
                int end = -1;
                joined += TextAtOffset(text, offset, type, &start, &end);
                QCOMPARE(start, offset);
                QVERIFY(end > offset);
                offset = end;
            }
            QCOMPARE(joined, text);
        }
    }
}

void tst_Accessible::readoutReadsWhole()
{
    Retype(frmTintora->seFG, QStringLiteral("255"));
    frmTintora->seFB->SetValue(1);
    QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(frmTintora->txtFore);
    QAccessibleTextInterface *text = readout->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 7);
    QCOMPARE(text->text(0, 7), QStringLiteral("#00FF01"));
    QCOMPARE(readout->text(QAccessible::Value), QStringLiteral("#00FF01"));
    int start = 0;
    int end = 0;
    QCOMPARE(text->textAtOffset(0, QAccessible::WordBoundary, &start, &end), QStringLiteral("#"));
    QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("#00FF01"));
    QVERIFY(readout->state().readOnly);
    QVERIFY(!readout->editableTextInterface());
}

void tst_Accessible::spinFieldIsAValue()
{
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(frmTintora->seFR);
    QCOMPARE(field->role(), QAccessible::SpinBox);
    QAccessibleValueInterface *value = field->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 255);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    QCOMPARE(value->currentValue().toInt(), 0);

    value->setCurrentValue(200);
    QCOMPARE(frmTintora->seFR->Text(), QStringLiteral("200"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#C80000"));
    QCOMPARE(Pixel(frmTintora->imgFore, 5, 5), QColor(200, 0, 0));
    QCOMPARE(value->currentValue().toInt(), 200);

    value->setCurrentValue(1000.0); // clamped, as any assignment
    QCOMPARE(frmTintora->seFR->Text(), QStringLiteral("255"));
    value->setCurrentValue(qQNaN());
    QCOMPARE(frmTintora->seFR->Text(), QStringLiteral("255"));

    frmTintora->seFR->SetText(QStringLiteral("-"));
    QCOMPARE(value->currentValue().toInt(), 0); // not a number
    QCOMPARE(field->textInterface()->text(0, 1), QStringLiteral("-"));
}

void tst_Accessible::spinFieldActionsStep()
{
    QAccessibleActionInterface *actions =
        QAccessible::queryAccessibleInterface(frmTintora->seBG)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(frmTintora->seBG->Text(), QStringLiteral("254"));
    QCOMPARE(frmTintora->txtBack->Text(), QStringLiteral("#FFFEFF"));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::increaseAction()); // stops at 255
    QCOMPARE(frmTintora->seBG->Text(), QStringLiteral("255"));
}

void tst_Accessible::pressActions()
{
    const QString press = QAccessibleActionInterface::pressAction();
    for (QWidget *control : std::initializer_list<QWidget *>{
             frmTintora->imgFore, frmTintora->imgBack, frmTintora->sbnFore, frmTintora->sbnBack,
             frmTintora->txtFore, frmTintora->txtBack}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(iface->actionInterface() &&
                     iface->actionInterface()->actionNames().contains(press),
                 qPrintable(control->objectName()));
    }

    // The swatch's press opens the colour dialog for its side.
    WhenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<QColorDialog *>(modal);
        QVERIFY(dialog);
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    QAccessible::queryAccessibleInterface(frmTintora->imgBack)->actionInterface()->doAction(press);
    QTRY_COMPARE(frmTintora->txtBack->Text(), QStringLiteral("#010203"));
    QCOMPARE(frmTintora->txtFore->Text(), QStringLiteral("#000000"));

    // The readout's press copies it.
    QGuiApplication::clipboard()->clear();
    QAccessible::queryAccessibleInterface(frmTintora->txtBack)->actionInterface()->doAction(press);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#010203"));
}

void tst_Accessible::copyIsAnnouncedLast()
{
    // The order of the focus events is for the real client (a11y.py) to hear;
    // here, what it will hear when focus lands.
    QTest::mouseClick(frmTintora->txtBack, Qt::LeftButton);
    QAccessibleInterface *focus =
        QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QCOMPARE(focus->object(), frmTintora->txtFocusThief);
    QCOMPARE(focus->text(QAccessible::Name), QStringLiteral("Copied #FFFFFF"));
    QVERIFY(focus->state().focused);
}

void tst_Accessible::hiddenFieldIsNotShowing()
{
    QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(frmTintora->txtFocusThief);
    QVERIFY(hidden->state().invisible);
    QVERIFY(hidden->state().offscreen);
    QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(frmTintora->txtFore);
    QVERIFY(!readout->state().invisible);
}

void tst_Accessible::labelsNameTheirFields()
{
    const QList<QPair<TSpinEdit *, TLabel *>> pairs = {
        {frmTintora->seFR, frmTintora->Label2}, {frmTintora->seFG, frmTintora->Label3},
        {frmTintora->seFB, frmTintora->Label4}, {frmTintora->seBR, frmTintora->Label5},
        {frmTintora->seBG, frmTintora->Label6}, {frmTintora->seBB, frmTintora->Label7}};
    // Each label leads to its field, whose own name holds the label's word:
    // the label is not reported again, or a screen reader says it twice.
    for (const auto &[field, label] : pairs) {
        QCOMPARE(label->buddy(), field);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible->text(QAccessible::Name).endsWith(label->text().toLower()));
        QCOMPARE(accessible->relations(QAccessible::Label).size(), 0);
    }
}

void tst_Accessible::promptEditIsNamed()
{
    QString name;
    WhenModal([&name](QWidget *modal) {
        name = QAccessible::queryAccessibleInterface(modal->focusWidget())->text(QAccessible::Name);
        QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
    });
    QTest::mouseClick(frmTintora->sbnFore, Qt::LeftButton);
    QCOMPARE(name, QStringLiteral("Please Enter The 6 Character Hex Value"));
}

TINTORA_TEST_MAIN(tst_Accessible)
#include "tst_accessible.moc"
