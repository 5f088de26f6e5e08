#include "Menus.h"

#include <QApplication>
#include <QProxyStyle>

namespace {

// The menu's own style, with disabled items reachable by the keys.
class ReachableWhenDisabled : public QProxyStyle {
public:
    explicit ReachableWhenDisabled(const QString &base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

} // namespace

void AddPlaceholder(QMenu *menu, const QString &text)
{
    if (!dynamic_cast<ReachableWhenDisabled *>(menu->style())) {
        auto *style = new ReachableWhenDisabled(QApplication::style()->name());
        style->setParent(menu);
        menu->setStyle(style);
    }
    menu->addAction(text)->setEnabled(false);
}
