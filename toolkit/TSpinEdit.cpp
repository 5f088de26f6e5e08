#include "TSpinEdit.h"

#include "Beep.h"
#include "StrToInt.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include <algorithm>
#include <climits>

TSpinEdit::TSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    // The base class keeps no value of its own here: without keyboard tracking
    // it never reinterprets or rewrites the text behind our back.
    setKeyboardTracking(false);
    setButtonSymbols(UpDownArrows);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        emit OnChange(this);
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent changed(this, Value());
            QAccessible::updateAccessibility(&changed);
        }
    });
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

bool TSpinEdit::FitsTyped(const QString &typed) const
{
    const QLineEdit *edit = lineEdit();
    const qsizetype length = edit->text().size() - edit->selectedText().size() + typed.size();
    return AcceptsTyped(typed) && length <= edit->maxLength();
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

    // Whatever modifiers it carries, a key that would type text types only
    // what a number may hold: Qt's line edit would insert the text of Alt and
    // Meta keys. The editing shortcuts keep their meaning.
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0) >= u' ' && typed.at(0) != u'\x7f';
    if (printable && !IsEditingShortcut(event) && !FitsTyped(typed)) {
        Beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

bool TSpinEdit::IsEditingShortcut(const QKeyEvent *event)
{
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Cut,
        QKeySequence::Copy,
        QKeySequence::Paste,
        QKeySequence::SelectAll,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::Deselect,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
    };
    for (const QKeySequence::StandardKey key : editing) {
        if (event->matches(key)) {
            return true;
        }
    }
    return false;
}

bool TSpinEdit::event(QEvent *event)
{
    // QAbstractSpinBox hands input-method events to its line edit before
    // inputMethodEvent() could see them. A committed text is typed text: it
    // goes in whole or not at all.
    if (event->type() == QEvent::InputMethod) {
        const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
        if (!commit.isEmpty() && !FitsTyped(commit)) {
            Beep();
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

QMenu *TSpinEdit::CreateEditMenu(QWidget *parent)
{
    // The line edit's own commands, and a step each way, as Qt's spin box offers.
    QMenu *menu = lineEdit()->createStandardContextMenu();
    menu->setParent(parent, menu->windowFlags());
    menu->addSeparator();
    QAction *up = menu->addAction(tr("Step &Up"));
    QAction *down = menu->addAction(tr("Step &Down"));
    connect(up, &QAction::triggered, this, [this] { stepBy(1); });
    connect(down, &QAction::triggered, this, [this] { stepBy(-1); });
    return menu;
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
