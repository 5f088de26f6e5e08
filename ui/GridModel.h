#pragma once

// The palette grid's cells for the view, worked out as they are drawn: a
// million-pair grid holds no item for each cell, only the colours' order.

#include "PaletteGrid.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <memory>
#include <vector>

class GridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    enum Order { AsInFile, ByName, ByLightness };
    enum Filter { AllPairs, OnlyFailing, OnlyPassing };
    struct Level {
        const char *name;
        double ratio;
    };
    static const Level levels[4]; // AA, AAA, AA-large, non-text
    // Whether a cell fails the level chosen, for its painter's mark.
    static constexpr int FailsRole = Qt::UserRole + 1;

    // What is shown; the view may ask for cells until it goes, so the
    // model keeps the grid too.
    void Set(std::shared_ptr<const PaletteGrid> grid, Order order, int level, Filter filter);
    // Names only in tooltips, swatches of this size.
    void SetCompact(bool compact, int swatch);
    // The cell looked at (hovered, else current): its row's and column's
    // headers stand out. -1 for none.
    void SetHot(int row, int column);
    int HotRow() const { return hotRow_; }
    int HotColumn() const { return hotColumn_; }

    // The grid's colour shown in a row or column.
    std::size_t Shown(int section) const { return shown_[static_cast<std::size_t>(section)]; }
    QString Name(int section) const;
    // A colour as its tooltips name it: its name and its colour as drawn.
    QString Named(int section) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::shared_ptr<const PaletteGrid> grid_;
    std::vector<std::size_t> shown_;
    int level_ = 0;
    Filter filter_ = AllPairs;
    bool compact_ = false;
    int swatch_ = 12;
    int hotRow_ = -1;
    int hotColumn_ = -1;
    mutable std::vector<QIcon> swatches_; // made as the headers are drawn
};
