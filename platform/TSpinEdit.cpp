#include "TSpinEdit.h"

#include "Beep.h"
#include "StrToInt.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <climits>

TSpinEdit::TSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    // The base class keeps no value of its own here: without keyboard tracking
    // it never reinterprets or rewrites the text behind our back.
    setKeyboardTracking(false);
    setButtonSymbols(UpDownArrows);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

void TSpinEdit::SetMaxLength(int length)
{
    lineEdit()->setMaxLength(length);
}

int TSpinEdit::Value() const
{
    return StrToInt(lineEdit()->text()).value_or(minValue_);
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(CheckValue(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString &text)
{
    // The same text fires nothing, and leaves the cursor and selection alone.
    if (text != lineEdit()->text()) {
        lineEdit()->setText(text);
    }
}

int TSpinEdit::CheckValue(int value) const
{
    // Equal bounds mean "no bounds".
    if (maxValue_ == minValue_) {
        return value;
    }
    return std::clamp(value, minValue_, maxValue_);
}

QValidator::State TSpinEdit::validate(QString & /*input*/, int & /*pos*/) const
{
    // Typed keys are filtered in keyPressEvent; pasted text is taken as it is.
    return QValidator::Acceptable;
}

void TSpinEdit::fixup(QString & /*input*/) const {}

void TSpinEdit::stepBy(int steps)
{
    // A spin reads the text as a number (0 when it is not one) and clamps.
    const long long next =
        static_cast<long long>(Value()) + static_cast<long long>(steps) * increment_;
    SetValue(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    // Both buttons always work; at a bound the step simply changes nothing.
    return StepUpEnabled | StepDownEnabled;
}

bool TSpinEdit::AcceptsTyped(const QString &typed) const
{
    const QString decimal = locale().decimalPoint();
    for (const QChar c : typed) {
        const bool ok = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || decimal.contains(c);
        if (!ok) {
            return false;
        }
    }
    return true;
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Beep();
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only the arrow keys spin.
        event->accept();
        return;
    default:
        break;
    }

    const QString typed = event->text();
    const bool command =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool printable = !typed.isEmpty() && typed.at(0) >= u' ' && typed.at(0) != u'\x7f';
    if (!command && printable) {
        const QLineEdit *edit = lineEdit();
        const qsizetype length = edit->text().size() - edit->selectedText().size() + typed.size();
        if (!AcceptsTyped(typed) || length > edit->maxLength()) {
            Beep();
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !AcceptsTyped(event->commitString())) {
        Beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::inputMethodEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // Only a move of focus within the window corrects the value; switching to
    // another window, a dialog or a context menu leaves the text as typed.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    const int value = Value();
    if (CheckValue(value) != value) {
        SetValue(value);
    }
}
