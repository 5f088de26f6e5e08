#include "FormDescription.h"

#include "Resources.h"

#include <QApplication>
#include <QImage>

#include <algorithm>

namespace {

QFont PixelFont(const char *face, int height)
{
    QFont font = NearestFont(QString::fromLatin1(face));
    font.setPixelSize(height);
    return font;
}

} // namespace

void ApplyFormSettings(TForm &form, const TFormSettings &settings)
{
    form.SetCaption(QString::fromUtf8(settings.Caption));
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                            Qt::WindowCloseButtonHint;
    if (settings.MaximizeBox) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (settings.StayOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    form.setWindowFlags(flags);
    form.SetClientSize(settings.ClientWidth, settings.ClientHeight, settings.FixedSize);
    form.ScreenCenter = settings.ScreenCenter;
    form.setFont(PixelFont(settings.FontName, settings.FontHeight));
    form.ShowHint = settings.ShowHint;
}

TFormFontScope::TFormFontScope(const TForm &form) : saved_(QApplication::font())
{
    QApplication::setFont(form.font());
}

TFormFontScope::~TFormFontScope()
{
    QApplication::setFont(saved_);
}

void ApplyControlSettings(QWidget &control, const TControlSettings &settings)
{
    control.setObjectName(QString::fromLatin1(settings.Name));
    control.setGeometry(settings.Place);
    const auto *form = qobject_cast<const TForm *>(control.parentWidget());
    if (settings.Hint && form && form->ShowHint) {
        control.setToolTip(QString::fromUtf8(settings.Hint));
    }
    if (settings.AccessibleName) {
        control.setAccessibleName(QString::fromUtf8(settings.AccessibleName));
    }
    if (settings.AccessibleDescription) {
        control.setAccessibleDescription(QString::fromUtf8(settings.AccessibleDescription));
    }
    if (settings.Cursor == crHandPoint) {
        control.setCursor(Qt::PointingHandCursor);
    }
    if (settings.FontName) {
        control.setFont(PixelFont(settings.FontName, settings.FontHeight));
    }
}

void ApplyControlSettings(TLabel &control, const TControlSettings &settings)
{
    ApplyControlSettings(static_cast<QWidget &>(control), settings);
    control.setText(QString::fromUtf8(settings.Caption ? settings.Caption : ""));
}

void ApplyControlSettings(TSpeedButton &control, const TControlSettings &settings)
{
    ApplyControlSettings(static_cast<QWidget &>(control), settings);
    if (settings.Glyph) {
        control.SetGlyph(XpmImage(settings.Glyph), settings.NumGlyphs);
    }
}

void ApplyControlSettings(TSpinEdit &control, const TControlSettings &settings)
{
    ApplyControlSettings(static_cast<QWidget &>(control), settings);
    control.SetMinValue(settings.MinValue);
    control.SetMaxValue(settings.MaxValue);
    if (settings.MaxLength > 0) {
        control.SetMaxLength(settings.MaxLength);
    }
    control.SetValue(settings.Value);
    control.setFocusPolicy(settings.TabStop ? Qt::WheelFocus : Qt::ClickFocus);
}

void ApplyControlSettings(TEdit &control, const TControlSettings &settings)
{
    // Before the cursor: a line edit resets its cursor when made read-only.
    control.setReadOnly(settings.ReadOnly);
    control.SetTabStop(settings.TabStop);
    ApplyControlSettings(static_cast<QWidget &>(control), settings);
    if (settings.AccessibleDescription) {
        control.SetAccessibleDescriptionFormat(QString::fromUtf8(settings.AccessibleDescription));
    }
    if (settings.Caption) {
        control.SetText(QString::fromUtf8(settings.Caption));
    }
}

void SetTabOrder(const std::vector<std::pair<int, QWidget *>> &order)
{
    std::vector<std::pair<int, QWidget *>> sorted = order;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        QWidget::setTabOrder(sorted[i - 1].second, sorted[i].second);
    }
}

void SetFocusControl(QWidget *label, QWidget *control)
{
    if (auto *text = qobject_cast<QLabel *>(label)) {
        text->setBuddy(control);
    }
}

void EnableContextPopup(TForm &form, QWidget &control)
{
    control.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        &control, &QWidget::customContextMenuRequested, &form,
        [&form, &control](QPoint pos) { form.ContextPopup(&control, control.mapToGlobal(pos)); });
}
