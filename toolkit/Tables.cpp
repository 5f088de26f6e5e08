#include "Tables.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace {

class CornerWords : public QObject {
public:
    using QObject::QObject;
    QString text;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *corner = qobject_cast<QAbstractButton *>(watched);
        if (!corner || event->type() != QEvent::Paint) {
            return false;
        }
        QPainter painter(corner);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.state |= QStyle::State_Raised;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.textAlignment = Qt::AlignCenter;
        option.rect = corner->rect();
        option.text = corner->fontMetrics().elidedText(text, Qt::ElideRight, corner->width() - 8);
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        return true;
    }
};

} // namespace

void SetCornerText(QTableView *table, const QString &text)
{
    // The corner is the table's one button child.
    auto *corner = table->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (!corner) {
        return;
    }
    auto *words = static_cast<CornerWords *>(
        corner->findChild<QObject *>(QStringLiteral("tintoraCornerWords")));
    if (!words) {
        words = new CornerWords(corner);
        words->setObjectName(QStringLiteral("tintoraCornerWords"));
        corner->installEventFilter(words);
    }
    words->text = text;
    corner->setText(text);
    corner->setToolTip(text);
    corner->setAccessibleName(text);
    corner->update();
}
