#include "StdCtrls.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QStyleOptionFrame>

#include <algorithm>

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent) {}

void TEdit::SetText(const QString &text)
{
    // QLineEdit would still reset its cursor, selection and undo history.
    if (text != this->text()) {
        setText(text);
    }
}

void TEdit::SetTabStop(bool tabStop)
{
    setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TEdit::SetAccessibleDescriptionFormat(const QString &format)
{
    const bool first = descriptionFormat_.isEmpty();
    descriptionFormat_ = format;
    auto describe = [this] {
        setAccessibleDescription(descriptionFormat_.contains(QLatin1String("%1"))
                                     ? descriptionFormat_.arg(text())
                                     : descriptionFormat_);
    };
    if (first) {
        connect(this, &QLineEdit::textChanged, this, describe);
    }
    describe();
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit OnEnter(this);
    // Qt announces this edit's focus only after OnEnter has run. When OnEnter
    // moved focus on, assistive technology would follow this edit instead of
    // the control that has focus: announce that one again, last.
    QWidget *now = QApplication::focusWidget();
    if (now && now != this && QAccessible::isActive()) {
        QMetaObject::invokeMethod(
            now,
            [now] {
                if (now->hasFocus()) {
                    QAccessibleEvent focus(now, QAccessible::Focus);
                    QAccessible::updateAccessibility(&focus);
                }
            },
            Qt::QueuedConnection);
    }
}

TSpeedButton::TSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] { emit OnClick(this); });
}

void TSpeedButton::SetGlyph(const QImage &glyph, int numGlyphs)
{
    if (glyph.isNull() || numGlyphs < 1) {
        return;
    }
    QImage image = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == transparent) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    const int width = image.width() / numGlyphs;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image.copy(0, 0, width, image.height())), QIcon::Normal);
    if (numGlyphs > 1) {
        icon.addPixmap(QPixmap::fromImage(image.copy(width, 0, width, image.height())),
                       QIcon::Disabled);
    }
    setIcon(icon);
    setIconSize(QSize(width, image.height()));
}

void HoldCharacters(QLineEdit *edit, int count)
{
    const QFontMetrics metrics(edit->font());
    const int text = std::max(metrics.averageCharWidth() * count,
                              metrics.horizontalAdvance(edit->placeholderText()));
    // The clear button's icon and its margins, as QLineEdit lays them out.
    const int button = edit->isClearButtonEnabled() ? metrics.height() + 12 : 0;
    const QMargins margins = edit->textMargins();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QSize contents(text + button + margins.left() + margins.right() + 4, metrics.height());
    edit->setMinimumWidth(
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width());
}
