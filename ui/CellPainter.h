#pragma once

// How the palette grid draws a cell, on screen and in its pictures: a sample
// in the pair's own colours, and its verdict in a badge that reads whatever
// the pair is (black on white or white on black, the chip the one that stands
// out more from the back), a cell failing the level chosen marked by a corner; the
// focused cell keeps its colours inside a ring of black and white, which
// shows on any back. Below a size, a compact square: the back, the fore as a
// smaller square, the corner.

#include <QStyledItemDelegate>

class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A cell as wide as the widest verdict needs, in this font.
    static QSize CellSize(const QFont &font);
    static constexpr int compactSide = 18;

private:
    static constexpr int pad = 4;
};
