#include "Accessible.h"

#include "ActnList.h"
#include "Forms.h"
#include "MessageWindow.h"
#include "StdCtrls.h"
#include "TImage.h"
#include "TSpinEdit.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace {

// How a word boundary sees a character: word characters and spaces run
// together, every other character stands alone.
enum class Kind { Word, Space, Other };

Kind KindOf(QChar c)
{
    if (c.isLetterOrNumber() || c.isMark() || c == u'_') {
        return Kind::Word;
    }
    return c.isSpace() ? Kind::Space : Kind::Other;
}

// The piece of text around a valid offset (0 <= offset < length).
void Piece(const QString &text, int offset, QAccessible::TextBoundaryType boundary, int *start,
           int *end)
{
    const int length = static_cast<int>(text.size());
    switch (boundary) {
    case QAccessible::CharBoundary:
        *start = offset;
        *end = offset + 1;
        return;
    case QAccessible::WordBoundary: {
        const Kind kind = KindOf(text.at(offset));
        int a = offset;
        int b = offset + 1;
        if (kind != Kind::Other) {
            while (a > 0 && KindOf(text.at(a - 1)) == kind) {
                --a;
            }
            while (b < length && KindOf(text.at(b)) == kind) {
                ++b;
            }
        }
        *start = a;
        *end = b;
        return;
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
    case QAccessible::NoBoundary:
        break;
    }
    // One line of text: one sentence, one paragraph.
    *start = 0;
    *end = length;
}

QString Nothing(int *start, int *end, int at = -1)
{
    *start = at;
    *end = at;
    return {};
}

bool WholeText(QAccessible::TextBoundaryType boundary)
{
    return boundary != QAccessible::CharBoundary && boundary != QAccessible::WordBoundary;
}

} // namespace

QString TextAtOffset(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                     int *start, int *end)
{
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset > length) {
        return Nothing(start, end);
    }
    if (offset == length) {
        // The caret after the last character is still on the one line.
        if (WholeText(boundary)) {
            *start = 0;
            *end = length;
            return text;
        }
        return Nothing(start, end, length);
    }
    Piece(text, offset, boundary, start, end);
    return text.mid(*start, *end - *start);
}

QString TextBeforeOffset(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                         int *start, int *end)
{
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset > length || WholeText(boundary)) {
        return Nothing(start, end);
    }
    int at = offset;
    if (offset < length) {
        int unused = 0;
        Piece(text, offset, boundary, &at, &unused);
    }
    if (at == 0) {
        return Nothing(start, end);
    }
    Piece(text, at - 1, boundary, start, end);
    return text.mid(*start, *end - *start);
}

QString TextAfterOffset(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                        int *start, int *end)
{
    const int length = static_cast<int>(text.size());
    if (offset < 0 || offset >= length || WholeText(boundary)) {
        return Nothing(start, end);
    }
    int unused = 0;
    int next = 0;
    Piece(text, offset, boundary, &unused, &next);
    if (next >= length) {
        return Nothing(start, end);
    }
    Piece(text, next, boundary, start, end);
    return text.mid(*start, *end - *start);
}

bool LiesOutsideItsWindow(const QWidget *control)
{
    const QWidget *window = control->window();
    if (window == control) {
        return false;
    }
    if (const auto *form = qobject_cast<const TForm *>(window)) {
        return !form->Shows(control);
    }
    return !window->rect().intersects(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
}

namespace {

// The text of a line edit, as a screen reader reads it.
class LineEditText : public QAccessibleTextInterface {
public:
    explicit LineEditText(QLineEdit *edit) : edit_(edit) {}

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit_->hasSelectedText()) {
            *startOffset = edit_->selectionStart();
            *endOffset = *startOffset + static_cast<int>(edit_->selectedText().size());
        }
    }
    int selectionCount() const override { return edit_->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int /*selectionIndex*/) override { edit_->deselect(); }
    void setSelection(int /*selectionIndex*/, int startOffset, int endOffset) override
    {
        edit_->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit_->cursorPosition(); }
    void setCursorPosition(int position) override { edit_->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = edit_->text();
        const int length = static_cast<int>(all.size());
        startOffset = qBound(0, startOffset, length);
        endOffset = qBound(startOffset, endOffset, length);
        return all.mid(startOffset, endOffset - startOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int *startOffset, int *endOffset) const override
    {
        return TextBeforeOffset(edit_->text(), offset, boundaryType, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int *startOffset, int *endOffset) const override
    {
        return TextAfterOffset(edit_->text(), offset, boundaryType, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        return TextAtOffset(edit_->text(), offset, boundaryType, startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(edit_->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QString all = edit_->text();
        if (offset < 0 || offset >= all.size()) {
            return {};
        }
        const QFontMetrics metrics(edit_->font());
        const QRect box = TextBox();
        const int x = box.left() + metrics.horizontalAdvance(all.left(offset));
        const QRect local(x, box.top(), metrics.horizontalAdvance(all.at(offset)), box.height());
        return QRect(edit_->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = edit_->mapFromGlobal(point);
        const QString all = edit_->text();
        const QFontMetrics metrics(edit_->font());
        const int x = local.x() - TextBox().left();
        for (int i = 0; i < all.size(); ++i) {
            if (x < metrics.horizontalAdvance(all.left(i + 1))) {
                return x < 0 ? -1 : i;
            }
        }
        return -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        edit_->setCursorPosition(endIndex);
        edit_->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // One run of text, all alike.
        if (offset < 0 || offset > characterCount()) {
            *startOffset = *endOffset = -1;
        } else {
            *startOffset = 0;
            *endOffset = characterCount();
        }
        return {};
    }

private:
    QRect TextBox() const
    {
        const QMargins margins = edit_->textMargins();
        return edit_->contentsRect().marginsRemoved(margins).adjusted(2, 0, -2, 0);
    }

    QLineEdit *edit_;
};

// A line edit: its text, editable unless read-only, and hidden from assistive
// technology while it lies outside what its window shows.
class AccessibleLineEdit : public QAccessibleWidget,
                           public LineEditText,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText), LineEditText(edit)
    {
    }

    QLineEdit *Edit() const { return static_cast<QLineEdit *>(widget()); }

    using LineEditText::text;
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && Edit()->echoMode() == QLineEdit::Normal) {
            return Edit()->text();
        }
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Value && !Edit()->isReadOnly()) {
            Edit()->setText(text);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.readOnly = Edit()->isReadOnly();
        state.editable = !Edit()->isReadOnly();
        if (LiesOutsideItsWindow(Edit())) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        if (t == QAccessible::EditableTextInterface && !Edit()->isReadOnly()) {
            return static_cast<QAccessibleEditableTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    // A press is a click, and a click on an edit gives it focus.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (Edit()->focusPolicy() & Qt::ClickFocus) {
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction()) {
            Edit()->activateWindow();
            Edit()->setFocus(Qt::MouseFocusReason);
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // As a paste over a selection: the edit's own length limit applies.
        Edit()->setSelection(startOffset, endOffset - startOffset);
        Edit()->insert(text);
    }
};

// A spin field as a value from its minimum to its maximum, with its text.
class AccessibleSpinEdit : public QAccessibleWidget,
                           public LineEditText,
                           public QAccessibleValueInterface {
public:
    explicit AccessibleSpinEdit(TSpinEdit *spin)
        : QAccessibleWidget(spin, QAccessible::SpinBox), LineEditText(spin->Editor())
    {
        addControllingSignal(QStringLiteral("OnChange(QObject*)"));
    }

    TSpinEdit *Spin() const { return static_cast<TSpinEdit *>(widget()); }

    // A label whose words the field's own name holds already ("Red" for
    // "Foreground red") is left out: screen readers would say both.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        const QString name = text(QAccessible::Name);
        found.removeIf([&name](const QPair<QAccessibleInterface *, QAccessible::Relation> &r) {
            return (r.second & QAccessible::Label) &&
                   name.contains(r.first->text(QAccessible::Name), Qt::CaseInsensitive);
        });
        return found;
    }

    using LineEditText::text;
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return Spin()->Text();
        }
        return QAccessibleWidget::text(t);
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        if (t == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return Spin()->Value(); }
    void setCurrentValue(const QVariant &value) override
    {
        // An assignment, as the program's own: clamped, then shown.
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || std::isnan(number)) {
            return;
        }
        Spin()->SetValue(static_cast<int>(std::lround(qBound(-1e9, number, 1e9))));
    }
    QVariant maximumValue() const override { return Spin()->MaxValue(); }
    QVariant minimumValue() const override { return Spin()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        // As the arrow keys: read the text as a number, step by one, clamp.
        if (actionName == increaseAction()) {
            Spin()->stepBy(1);
        } else if (actionName == decreaseAction()) {
            Spin()->stepBy(-1);
        } else {
            QAccessibleWidget::doAction(actionName);
        }
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        if (actionName == increaseAction()) {
            return {QStringLiteral("Up")};
        }
        if (actionName == decreaseAction()) {
            return {QStringLiteral("Down")};
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// An image that acts when clicked is a button to assistive technology.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(TImage *image)
        : QAccessibleWidget(image,
                            image->IsClickable() ? QAccessible::Button : QAccessible::Graphic)
    {
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (static_cast<TImage *>(widget())->IsClickable()) {
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Later, so that the caller's request is answered before a click
        // opens a modal dialog.
        auto *image = static_cast<TImage *>(widget());
        QMetaObject::invokeMethod(
            image, [image] { image->Click(); }, Qt::QueuedConnection);
    }
};

// A button that opens a modal prompt: pressed later, so that the caller's
// request is answered at once instead of when the prompt closes.
class AccessibleSpeedButton : public QAccessibleWidget {
public:
    explicit AccessibleSpeedButton(TSpeedButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            return;
        }
        auto *button = static_cast<TSpeedButton *>(widget());
        QMetaObject::invokeMethod(
            button,
            [button] {
                if (button->isEnabled()) {
                    button->click();
                }
            },
            Qt::QueuedConnection);
    }
};

// A window's commands (its actions, with their keys) as actions of the window.
class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

    static QString NameOf(const QAction *action) { return action->text().remove(u'&'); }

    // The form's actions, made where they wait for their first use.
    QList<QAction *> Actions() const
    {
        if (TActionList *list = TActionList::Of(widget())) {
            list->Make();
        }
        return widget()->actions();
    }

    QStringList actionNames() const override
    {
        QStringList names;
        for (const QAction *action : Actions()) {
            names << NameOf(action);
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &actionName) override
    {
        for (QAction *action : Actions()) {
            if (NameOf(action) == actionName) {
                // Later, so that the caller is answered before a dialog opens.
                QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                return;
            }
        }
        QAccessibleWidget::doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        for (const QAction *action : Actions()) {
            if (NameOf(action) == actionName && !action->shortcut().isEmpty()) {
                return {action->shortcut().toString(QKeySequence::NativeText)};
            }
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// A message below the window: an alert, read by its text.
class AccessibleMessage : public QAccessibleWidget {
public:
    explicit AccessibleMessage(MessageWindow *message)
        : QAccessibleWidget(message, QAccessible::Notification)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Description) {
            return static_cast<QLabel *>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *Factory(const QString & /*classname*/, QObject *object)
{
    if (auto *message = qobject_cast<MessageWindow *>(object)) {
        return new AccessibleMessage(message);
    }
    if (auto *form = qobject_cast<TForm *>(object)) {
        return new AccessibleForm(form);
    }
    if (auto *spin = qobject_cast<TSpinEdit *>(object)) {
        return new AccessibleSpinEdit(spin);
    }
    if (auto *image = qobject_cast<TImage *>(object)) {
        return new AccessibleImage(image);
    }
    if (auto *button = qobject_cast<TSpeedButton *>(object)) {
        return new AccessibleSpeedButton(button);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(object)) {
        return new AccessibleLineEdit(edit);
    }
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(Factory);
    }
}
