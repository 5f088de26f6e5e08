#include "CellPainter.h"

#include "Contrast.h"
#include "GridModel.h"

#include <QPainter>

namespace {

Rgb RgbOf(const QColor &colour)
{
    return {static_cast<Component>(colour.red()), static_cast<Component>(colour.green()),
            static_cast<Component>(colour.blue())};
}

} // namespace

void CellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const QRect cell = option.rect;
    const QColor back = index.data(Qt::BackgroundRole).value<QBrush>().color();
    const QColor fore = index.data(Qt::ForegroundRole).value<QBrush>().color();
    const QString verdict = index.data().toString();
    // Marked where it fails the level chosen, unless the filter hides it.
    const bool fails = !verdict.isEmpty() && index.data(GridModel::FailsRole).toBool();
    painter->save();
    painter->fillRect(cell, back);
    painter->setFont(option.font);
    painter->setPen(fore);
    const bool compact = option.widget && option.widget->property("compact").toBool();
    if (compact) {
        // Too small for words: the fore colour as a square, a failing
        // pair's corner in black or white.
        const int side = std::max(2, cell.height() / 3);
        painter->fillRect(QRect(cell.center() - QPoint(side / 2, side / 2), QSize(side, side)),
                          fore);
        if (fails) {
            const bool blackChip = ContrastRatio(RgbOf(back), Rgb{0, 0, 0}) >=
                                   ContrastRatio(RgbOf(back), Rgb{255, 255, 255});
            const int size = cell.height() / 2;
            painter->setPen(Qt::NoPen);
            painter->setBrush(blackChip ? Qt::black : Qt::white);
            painter->drawPolygon(QPolygon({cell.topLeft(), cell.topLeft() + QPoint(size, 0),
                                           cell.topLeft() + QPoint(0, size)}));
        }
    } else if (verdict == QLatin1String("-")) {
        // A colour on itself: its swatch, nothing to read.
    } else if (verdict.isEmpty()) {
        painter->drawText(cell, Qt::AlignCenter, verdict);
    } else {
        painter->drawText(cell.adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("Aa"));
        const bool blackChip = ContrastRatio(RgbOf(back), Rgb{0, 0, 0}) >=
                               ContrastRatio(RgbOf(back), Rgb{255, 255, 255});
        const QColor chip = blackChip ? Qt::black : Qt::white;
        const QFontMetrics metrics(option.font);
        QRect badge(0, 0, metrics.horizontalAdvance(verdict) + 2 * pad, metrics.height());
        badge.moveCenter(cell.center());
        badge.moveRight(cell.right() - pad);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(chip);
        painter->drawRoundedRect(badge, 3, 3);
        painter->setPen(blackChip ? Qt::white : Qt::black);
        painter->drawText(badge, Qt::AlignCenter, verdict);
        if (fails) {
            const int size = cell.height() / 3;
            painter->setPen(Qt::NoPen);
            painter->setBrush(chip);
            painter->drawPolygon(QPolygon({cell.topLeft(), cell.topLeft() + QPoint(size, 0),
                                           cell.topLeft() + QPoint(0, size)}));
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Qt::black, 2));
        painter->drawRect(cell.adjusted(1, 1, -1, -1));
        painter->setPen(QPen(Qt::white, 1));
        painter->drawRect(cell.adjusted(2, 2, -3, -3));
    }
    painter->restore();
}

QSize CellPainter::CellSize(const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const char *verdict : {"88.88 AAA", "8.88 AA large only", "8.88 fails"}) {
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(verdict)));
    }
    return {metrics.horizontalAdvance(QStringLiteral("Aa")) + widest + 6 * pad,
            metrics.height() + 2 * pad};
}

QSize CellPainter::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (option.widget && option.widget->property("compact").toBool()) {
        return {compactSide, compactSide};
    }
    return CellSize(option.font);
}
