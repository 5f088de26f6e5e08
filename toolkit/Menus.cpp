#include "Menus.h"

#include "Contrast.h"

#include <QAction>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

const char *const headingProperty = "tintoraHeading";

Rgb RgbOf(const QColor &colour)
{
    return {static_cast<Component>(colour.red()), static_cast<Component>(colour.green()),
            static_cast<Component>(colour.blue())};
}

// The menu's own style, with disabled items reachable by the keys and drawn
// readable, and headings drawn as enabled text.
class ReadableMenuStyle : public QProxyStyle {
public:
    explicit ReadableMenuStyle(const QString &base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        const auto *menu = qobject_cast<const QMenu *>(widget);
        if (element != CE_MenuItem || !item || !menu || (item->state & State_Enabled)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionMenuItem readable(*item);
        const QAction *action = menu->actionAt(item->rect.center());
        if (action && action->property(headingProperty).toBool()) {
            // Words, not a command: the normal colours.
            readable.state |= State_Enabled;
            readable.palette.setCurrentColorGroup(QPalette::Active);
            for (const QPalette::ColorRole role :
                 {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
                readable.palette.setColor(QPalette::Disabled, role,
                                          readable.palette.color(QPalette::Active, role));
            }
        } else {
            const QPalette &palette = item->palette;
            for (const QPalette::ColorRole role :
                 {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
                QColor grey = palette.color(QPalette::Disabled, role);
                for (const QPalette::ColorRole ground : {QPalette::Base, QPalette::Window}) {
                    grey = ReadableGrey(grey, palette.color(QPalette::Active, role),
                                        palette.color(QPalette::Active, ground));
                }
                readable.palette.setColor(QPalette::Disabled, role, grey);
            }
            // Some styles draw a disabled item's words twice, the second in
            // Light, offset like an etching: that one must not blur them.
            readable.palette.setColor(QPalette::Disabled, QPalette::Light,
                                      palette.color(QPalette::Active, QPalette::Base));
        }
        QProxyStyle::drawControl(element, &readable, painter, widget);
    }
};

void UseReadableStyle(QMenu *menu)
{
    if (!dynamic_cast<ReadableMenuStyle *>(menu->style())) {
        auto *style = new ReadableMenuStyle(QApplication::style()->name());
        style->setParent(menu);
        menu->setStyle(style);
    }
}

} // namespace

QColor ReadableGrey(const QColor &grey, const QColor &text, const QColor &background)
{
    // Towards the normal text colour, a tenth at a time, until it reads.
    const Rgb ground = RgbOf(background);
    QColor mixed = grey;
    for (int step = 1; step <= 10 && ContrastRatio(RgbOf(mixed), ground) < 4.5; ++step) {
        const double t = step / 10.0;
        mixed = QColor::fromRgbF(
            static_cast<float>(grey.redF() + (text.redF() - grey.redF()) * t),
            static_cast<float>(grey.greenF() + (text.greenF() - grey.greenF()) * t),
            static_cast<float>(grey.blueF() + (text.blueF() - grey.blueF()) * t));
    }
    return mixed;
}

void AddPlaceholder(QMenu *menu, const QString &text)
{
    UseReadableStyle(menu);
    menu->addAction(text)->setEnabled(false);
}

QAction *AddHeading(QMenu *menu, const QString &text)
{
    UseReadableStyle(menu);
    QAction *heading = menu->addAction(text);
    heading->setEnabled(false); // no command
    heading->setProperty(headingProperty, true);
    return heading;
}
