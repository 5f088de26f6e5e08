// A random user: thousands of seeded actions on the real window (keys, pastes,
// spins, Tab, clicks, both dialogs accepted or cancelled), and after each one the
// fields, the colour pair, the readouts, the swatches and the sample must agree.
// TINTORA_SOAK_SEED and TINTORA_SOAK_ACTIONS choose the run. A failure prints
// the seed and the shortest list of actions found that still fails.

#include "CssColour.h"
#include "FormFixture.h"
#include "Oklab.h"
#include "SpinButtons.h"
#include "TestMain.h"

#include <QClipboard>
#include <QColorDialog>
#include <QLineEdit>

#include <random>
#include <vector>

namespace {

enum class Kind {
    ClickField,
    TypeKey,
    Paste,
    SelectAll,
    Backspace,
    Delete,
    ArrowUp,
    ArrowDown,
    Tab,
    Backtab,
    SpinButton,
    ClickReadout,
    PickColour,
    TypeHex,
    Swap,
    Readable,
    SeeAs,
    PasteInto,
};

struct Action {
    Kind kind = Kind::Tab;
    int target = 0;    // a field 0-5, or a side 0-1
    bool flag = false; // up for spin buttons, accept for dialogs
    QString text;      // typed or pasted
    QColor colour;     // picked
};

QString Describe(const Action &action)
{
    static const char *const names[] = {
        "ClickField", "TypeKey",   "Paste", "SelectAll", "Backspace",  "Delete",
        "ArrowUp",    "ArrowDown", "Tab",   "Backtab",   "SpinButton", "ClickReadout",
        "PickColour", "TypeHex",   "Swap",  "Readable",  "SeeAs",      "PasteInto"};
    return QStringLiteral("%1(target %2, flag %3, text \"%4\", colour %5)")
        .arg(QLatin1String(names[static_cast<int>(action.kind)]))
        .arg(action.target)
        .arg(action.flag)
        .arg(action.text, action.colour.isValid() ? action.colour.name() : QStringLiteral("-"));
}

QString RandomText(std::mt19937 &random, int maxLength)
{
    static const QString characters = QStringLiteral("0123456789+-.$xXaAfFgG# \u00DF\uFF21\u00E9");
    const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
    QString text;
    for (int i = 0; i < length; ++i) {
        text += characters.at(
            std::uniform_int_distribution<qsizetype>(0, characters.size() - 1)(random));
    }
    return text;
}

QString RandomHex(std::mt19937 &random)
{
    static const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    QString text = std::bernoulli_distribution(0.5)(random) ? QStringLiteral("#") : QString();
    for (int i = 0; i < 6; ++i) {
        text += digits.at(std::uniform_int_distribution<qsizetype>(0, digits.size() - 1)(random));
    }
    return text;
}

std::vector<Action> Generate(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::discrete_distribution<int> kinds({8, 30, 6, 4, 5, 3, 6, 6, 5, 3, 6, 5, 3, 4, 2, 2, 1, 2});
    std::vector<Action> actions;
    actions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Action action;
        action.kind = static_cast<Kind>(kinds(random));
        action.target = std::uniform_int_distribution<int>(0, 5)(random);
        action.flag = std::bernoulli_distribution(0.75)(random);
        switch (action.kind) {
        case Kind::TypeKey:
            action.text =
                std::bernoulli_distribution(0.95)(random)
                    ? QString(QChar(std::uniform_int_distribution<int>(0x20, 0x7E)(random)))
                    : RandomText(random, 1);
            break;
        case Kind::Paste:
            action.text = RandomText(random, 5);
            break;
        case Kind::PickColour:
            action.target %= 2;
            action.colour = QColor(std::uniform_int_distribution<int>(0, 255)(random),
                                   std::uniform_int_distribution<int>(0, 255)(random),
                                   std::uniform_int_distribution<int>(0, 255)(random));
            break;
        case Kind::TypeHex:
            action.target %= 2;
            action.text = std::bernoulli_distribution(0.5)(random) ? RandomHex(random)
                                                                   : RandomText(random, 8);
            break;
        case Kind::ClickReadout:
            action.target %= 2;
            break;
        case Kind::Readable:
            action.target %= 4;
            break;
        case Kind::SeeAs:
            action.target %= 5;
            break;
        case Kind::PasteInto: {
            static const char *const pasted[] = {"#f80", "rgb(10 20 30)",  "hsl(200, 50%, 40%)",
                                                 "navy", "rgba(0,0,0,.5)", "nonsense",
                                                 ""};
            action.target %= 2;
            action.text =
                QString::fromLatin1(pasted[std::uniform_int_distribution<int>(0, 6)(random)]);
            break;
        }
        default:
            break;
        }
        actions.push_back(action);
    }
    return actions;
}

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT

private slots:
    void randomUserKeepsEverythingInStep();

private:
    // The index of the first action after which the window disagrees with
    // itself, or -1; message says how.
    int Replay(const std::vector<Action> &actions, QString *message);
    QString Perform(const Action &action);
    QString Disagreement() const;
    std::vector<Action> Shrink(std::vector<Action> actions);

    QPoint textPixel_;
    Vision vision_ = Vision::Normal;
};

using namespace Fixture;

namespace {

QList<TSpinEdit *> Fields()
{
    return {frmTintora->seFR, frmTintora->seFG, frmTintora->seFB,
            frmTintora->seBR, frmTintora->seBG, frmTintora->seBB};
}

// A closed dialog hands activation back to the window; a user's next click
// lands on an active window.
QString Reactivated()
{
    return QTest::qWaitFor([] { return QApplication::activeWindow() == frmTintora; })
               ? QString()
               : QStringLiteral("the window did not become active after the dialog");
}

// Types as a keyboard would, non-ASCII characters included.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
        }
    }
}

// The test's own reading of a field, independent of the program's: spaces,
// a sign, then decimal digits, or hex digits after "$", "x" or "0x"; anything
// else is 0. Three characters never overflow.
int ReadField(const QString &text)
{
    int at = 0;
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    int sign = 1;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        sign = text[at] == u'-' ? -1 : 1;
        ++at;
    }
    int base = 10;
    const QString rest = text.mid(at).toLower();
    if (rest.startsWith(u'$') || rest.startsWith(u'x')) {
        base = 16;
        ++at;
    } else if (rest.startsWith(QLatin1String("0x")) && rest.size() > 2) {
        base = 16;
        at += 2;
    }
    if (at == text.size()) {
        return 0;
    }
    int value = 0;
    for (; at < text.size(); ++at) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(text[at].toLower());
        if (digit < 0 || digit >= base) {
            return 0;
        }
        value = value * base + digit;
    }
    return sign * value;
}

Component Clamp(int value)
{
    return static_cast<Component>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The test's own rule for a typed colour: one leading # dropped, then six
// ASCII hex digits. Empty when refused.
QStringList TypedComponents(const QString &typed)
{
    const QString digits = typed.startsWith(u'#') ? typed.mid(1) : typed;
    if (digits.size() != 6) {
        return {};
    }
    static const QString hex = QStringLiteral("0123456789abcdef");
    QStringList components;
    for (int i = 0; i < 6; i += 2) {
        const int high = hex.indexOf(digits[i].toLower());
        const int low = hex.indexOf(digits[i + 1].toLower());
        if (high < 0 || low < 0 || digits[i].unicode() > 0x7f || digits[i + 1].unicode() > 0x7f) {
            return {};
        }
        components << QString::number(high * 16 + low);
    }
    return components;
}

QStringList FieldTexts()
{
    QStringList texts;
    for (const TSpinEdit *field : Fields()) {
        texts << field->Text();
    }
    return texts;
}

// After a dialog: its side shows the colour when one was given, and the other
// side never moved.
QString SideCheck(const QStringList &before, int side, const QStringList &colour)
{
    QStringList expected = before;
    for (int i = 0; i < colour.size(); ++i) {
        expected[side * 3 + i] = colour.at(i);
    }
    const QStringList now = FieldTexts();
    return now == expected ? QString()
                           : QStringLiteral("fields show %1, expected %2")
                                 .arg(now.join(u','), expected.join(u','));
}

// Runs a command of the window by its name, as assistive technology would.
void RunCommandNamed(const QString &prefix)
{
    for (QAction *action : WindowActions()) {
        if (action->text().startsWith(prefix)) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no command %1").arg(prefix)));
}

QWidget *Focused()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus : frmTintora;
}

} // namespace

QString tst_Soak::Perform(const Action &action)
{
    const QList<TSpinEdit *> fields = Fields();
    TSpinEdit *field = fields.at(action.target);
    switch (action.kind) {
    case Kind::ClickField:
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(6, field->height() / 2));
        break;
    case Kind::TypeKey:
        Type(Focused(), action.text);
        break;
    case Kind::Paste:
        QGuiApplication::clipboard()->setText(action.text);
        QTest::keyClick(Focused(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Kind::SelectAll:
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        break;
    case Kind::Backspace:
        QTest::keyClick(Focused(), Qt::Key_Backspace);
        break;
    case Kind::Delete:
        QTest::keyClick(Focused(), Qt::Key_Delete);
        break;
    case Kind::ArrowUp:
        QTest::keyClick(Focused(), Qt::Key_Up);
        break;
    case Kind::ArrowDown:
        QTest::keyClick(Focused(), Qt::Key_Down);
        break;
    case Kind::Tab:
        QTest::keyClick(Focused(), Qt::Key_Tab);
        break;
    case Kind::Backtab:
        QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Kind::SpinButton:
        QTest::mouseClick(field, Qt::LeftButton, {}, SpinButton(field, action.flag));
        break;
    case Kind::ClickReadout: {
        TEdit *readout = action.target == 0 ? frmTintora->txtFore : frmTintora->txtBack;
        QTest::mouseClick(readout, Qt::LeftButton, {}, QPoint(10, 10));
        if (QGuiApplication::clipboard()->text() != readout->Text()) {
            return QStringLiteral("clipboard holds \"%1\", the readout shows \"%2\"")
                .arg(QGuiApplication::clipboard()->text(), readout->Text());
        }
        break;
    }
    case Kind::PickColour: {
        const bool accept = action.flag;
        const QColor colour = action.colour;
        WhenModal([accept, colour](QWidget *modal) {
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            if (dialog && accept) {
                dialog->setCurrentColor(colour);
                dialog->accept();
            } else {
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        const QStringList before = FieldTexts();
        QTest::mouseClick(action.target == 0 ? frmTintora->imgFore : frmTintora->imgBack,
                          Qt::LeftButton, {}, QPoint(10, 10));
        const QStringList picked =
            accept ? QStringList{QString::number(colour.red()), QString::number(colour.green()),
                                 QString::number(colour.blue())}
                   : QStringList();
        const QString problem = SideCheck(before, action.target, picked);
        return problem.isEmpty() ? Reactivated() : problem;
    }
    case Kind::TypeHex: {
        const bool accept = action.flag;
        const QString text = action.text;
        WhenModal([accept, text](QWidget *modal) {
            auto *edit = modal->findChild<QLineEdit *>();
            if (edit) {
                Type(edit, text);
            }
            QTest::keyClick(modal->focusWidget(), accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const QStringList before = FieldTexts();
        QTest::mouseClick(action.target == 0 ? frmTintora->sbnFore : frmTintora->sbnBack,
                          Qt::LeftButton);
        const QString problem =
            SideCheck(before, action.target, accept ? TypedComponents(text) : QStringList());
        return problem.isEmpty() ? Reactivated() : problem;
    }
    case Kind::Swap: {
        const QStringList before = FieldTexts();
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // Each side takes the other's colour as the refresh read it.
        const QStringList now = FieldTexts();
        for (int i = 0; i < 3; ++i) {
            if (now[i].toInt() != Clamp(ReadField(before[i + 3])) ||
                now[i + 3].toInt() != Clamp(ReadField(before[i]))) {
                return QStringLiteral("swap of %1 gave %2").arg(before.join(u','), now.join(u','));
            }
        }
        break;
    }
    case Kind::Readable: {
        static const char *const targets[] = {"&Fore colour to AA", "F&ore colour to AAA",
                                              "&Back colour to AA", "B&ack colour to AAA"};
        const QStringList before = FieldTexts();
        RunCommandNamed(QString::fromLatin1(targets[action.target]));
        const int side = action.target / 2;
        const QString problem = SideCheck(before, side, FieldTexts().mid(side * 3, 3));
        if (!problem.isEmpty()) {
            return problem;
        }
        break;
    }
    case Kind::SeeAs: {
        static const char *const visions[] = {"&Normal", "&Protanopia", "&Deuteranopia",
                                              "&Tritanopia", "&Achromatopsia"};
        RunCommandNamed(QString::fromLatin1(visions[action.target]));
        vision_ = static_cast<Vision>(action.target);
        break;
    }
    case Kind::PasteInto: {
        const QStringList before = FieldTexts();
        QGuiApplication::clipboard()->setText(action.text);
        QTest::keyClick(Focused(), action.target == 0 ? Qt::Key_F : Qt::Key_B,
                        Qt::ControlModifier | Qt::ShiftModifier);
        const CssParse parsed = ParseCssColour(action.text.toStdString());
        const QStringList pasted = parsed.ok ? QStringList{QString::number(parsed.colour.Red),
                                                           QString::number(parsed.colour.Green),
                                                           QString::number(parsed.colour.Blue)}
                                             : QStringList();
        return SideCheck(before, action.target, pasted);
    }
    }
    return QString();
}

QString tst_Soak::Disagreement() const
{
    const QList<TSpinEdit *> fields = Fields();
    const Component pair[6] = {ForeRed, ForeGreen, ForeBlue, BackRed, BackGreen, BackBlue};
    Component expected[6] = {};
    for (int i = 0; i < 6; ++i) {
        const QString text = fields.at(i)->Text();
        if (text.size() > 3) {
            return QStringLiteral("field %1 holds %2 characters").arg(i).arg(text.size());
        }
        expected[i] = Clamp(ReadField(text));
        if (pair[i] != expected[i]) {
            return QStringLiteral("field %1 reads \"%2\" but the pair holds %3")
                .arg(i)
                .arg(text)
                .arg(pair[i]);
        }
    }
    const QColor fore(expected[0], expected[1], expected[2]);
    const QColor back(expected[3], expected[4], expected[5]);
    const QString foreText =
        QString::fromStdString(ReadoutText(expected[0], expected[1], expected[2]));
    const QString backText =
        QString::fromStdString(ReadoutText(expected[3], expected[4], expected[5]));
    if (frmTintora->txtFore->Text() != foreText || frmTintora->txtBack->Text() != backText) {
        return QStringLiteral("readouts show %1 and %2, the fields say %3 and %4")
            .arg(frmTintora->txtFore->Text(), frmTintora->txtBack->Text(), foreText, backText);
    }
    if (Pixel(frmTintora->imgFore, 60, 12) != fore || Pixel(frmTintora->imgBack, 60, 12) != back) {
        return QStringLiteral("swatches show %1 and %2")
            .arg(Pixel(frmTintora->imgFore, 60, 12).name(),
                 Pixel(frmTintora->imgBack, 60, 12).name());
    }
    const QImage &sample = frmTintora->imgBoth->Canvas()->Bitmap();
    // The sample as the chosen vision sees it.
    const auto seen = [this](const QColor &c) {
        const Rgb rgb =
            SeenAs(vision_, {Component(c.red()), Component(c.green()), Component(c.blue())});
        return QColor(rgb.Red, rgb.Green, rgb.Blue);
    };
    if (sample.pixelColor(2, 2) != seen(back) || sample.pixelColor(textPixel_) != seen(fore)) {
        return QStringLiteral("the sample shows %1 on %2")
            .arg(sample.pixelColor(textPixel_).name(), sample.pixelColor(2, 2).name());
    }
    return QString();
}

int tst_Soak::Replay(const std::vector<Action> &actions, QString *message)
{
    CloseWindow();
    vision_ = Vision::Normal;
    if (!OpenWindow()) {
        *message = QStringLiteral("the window did not open");
        return 0;
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        QString problem = Perform(actions[i]);
        if (problem.isEmpty()) {
            problem = Disagreement();
        }
        if (!problem.isEmpty()) {
            *message = problem;
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::vector<Action> tst_Soak::Shrink(std::vector<Action> actions)
{
    // Drops runs of actions, long ones first, while the failure stays; bounded
    // so that a failure is reported in reasonable time.
    int replays = 0;
    QString ignored;
    for (std::size_t chunk = actions.size() / 2; chunk >= 1 && replays < 400; chunk /= 2) {
        for (std::size_t start = 0; start + chunk <= actions.size() && replays < 400;) {
            std::vector<Action> fewer(actions.begin(), actions.begin() + static_cast<long>(start));
            fewer.insert(fewer.end(), actions.begin() + static_cast<long>(start + chunk),
                         actions.end());
            ++replays;
            const int failed = Replay(fewer, &ignored);
            if (failed >= 0) {
                actions.assign(fewer.begin(), fewer.begin() + failed + 1);
            } else {
                start += chunk;
            }
        }
    }
    return actions;
}

void tst_Soak::randomUserKeepsEverythingInStep()
{
    bool ok = false;
    unsigned seed = qEnvironmentVariable("TINTORA_SOAK_SEED").toUInt(&ok);
    if (!ok) {
        seed = 20261215;
    }
    int count = qEnvironmentVariableIntValue("TINTORA_SOAK_ACTIONS", &ok);
    if (!ok || count <= 0) {
        count = 50000;
    }

    QVERIFY(OpenWindow());
    // A pixel fully inside a stroke of the sample's text: black at the start.
    const QImage &sample = frmTintora->imgBoth->Canvas()->Bitmap();
    textPixel_ = QPoint(-1, -1);
    for (int y = 0; y < sample.height() && textPixel_.x() < 0; ++y) {
        for (int x = 0; x < sample.width(); ++x) {
            if (sample.pixelColor(x, y) == QColor(Qt::black)) {
                textPixel_ = QPoint(x, y);
                break;
            }
        }
    }
    QVERIFY(textPixel_.x() >= 0);

    const std::vector<Action> actions = Generate(seed, count);
    QString message;
    const int failed = Replay(actions, &message);
    if (failed >= 0) {
        const std::vector<Action> shortest =
            Shrink(std::vector<Action>(actions.begin(), actions.begin() + failed + 1));
        QString shortMessage;
        Replay(shortest, &shortMessage);
        QStringList steps;
        for (const Action &action : shortest) {
            steps << Describe(action);
        }
        QFAIL(qPrintable(QStringLiteral("seed %1, action %2 of %3: %4\nshortest failing run "
                                        "(%5 actions): %6\n  %7")
                             .arg(seed)
                             .arg(failed + 1)
                             .arg(count)
                             .arg(message)
                             .arg(shortest.size())
                             .arg(shortMessage, steps.join(QStringLiteral("\n  ")))));
    }
    qInfo("seed %u: %d actions, every one left the window in step; it ends on %s and %s", seed,
          count, qPrintable(frmTintora->txtFore->Text()), qPrintable(frmTintora->txtBack->Text()));
    CloseWindow();
}

TINTORA_TEST_MAIN(tst_Soak)
#include "tst_soak.moc"
