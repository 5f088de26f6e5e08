#include "GridModel.h"

#include "Contrast.h"
#include "Graphics.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <numeric>

const GridModel::Level GridModel::levels[4] = {
    {"AA", 4.5}, {"AAA", 7}, {"AA-large", 3}, {"non-text", 3}};

namespace {

QColor QColourOf(const Rgb &rgb)
{
    return ToQColor(PackedColour(rgb.Red, rgb.Green, rgb.Blue));
}

} // namespace

void GridModel::Set(std::shared_ptr<const PaletteGrid> grid, Order order, int level, Filter filter)
{
    beginResetModel();
    grid_ = std::move(grid);
    const PaletteGrid *colours = grid_.get();
    level_ = std::clamp(level, 0, 3);
    filter_ = filter;
    shown_.resize(colours ? colours->Size() : 0);
    std::iota(shown_.begin(), shown_.end(), std::size_t(0));
    if (order == ByName) {
        std::stable_sort(shown_.begin(), shown_.end(), [colours](std::size_t a, std::size_t b) {
            return QString::fromStdString(colours->Colour(a).name)
                       .compare(QString::fromStdString(colours->Colour(b).name),
                                Qt::CaseInsensitive) < 0;
        });
    } else if (order == ByLightness) {
        std::stable_sort(shown_.begin(), shown_.end(), [colours](std::size_t a, std::size_t b) {
            return RelativeLuminance(colours->Colour(a).colour.colour) <
                   RelativeLuminance(colours->Colour(b).colour.colour);
        });
    }
    swatches_.assign(shown_.size(), QIcon());
    endResetModel();
}

void GridModel::SetCompact(bool compact, int swatch)
{
    compact_ = compact;
    swatch_ = swatch;
    swatches_.assign(shown_.size(), QIcon());
    if (!shown_.empty()) {
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QString GridModel::Name(int section) const
{
    return QString::fromStdString(grid_->Colour(Shown(section)).name);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return rowCount(parent);
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!grid_ || !index.isValid()) {
        return {};
    }
    const int f = index.row();
    const int b = index.column();
    const std::size_t fore = Shown(f);
    const std::size_t back = Shown(b);
    switch (role) {
    case Qt::ForegroundRole:
        return QBrush(QColourOf(grid_->Drawn(fore, back).fore));
    case Qt::BackgroundRole:
        return QBrush(QColourOf(grid_->Drawn(fore, back).back));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        break;
    default:
        return {};
    }
    if (f == b) {
        // Drawn as the colour alone.
        return role == Qt::DisplayRole ? QStringLiteral("-")
                                       : Name(f) + QStringLiteral(" on itself");
    }
    const Level &level = levels[level_];
    const double ratio = grid_->Ratio(fore, back);
    const bool passes = ratio >= level.ratio;
    const QString best = QString::fromLatin1(BestLevel(ratio));
    const QString ratioText = QString::fromStdString(RatioText(ratio)).chopped(2);
    if (role == Qt::AccessibleTextRole) {
        return QStringLiteral("%1 on %2, %3 to 1, %4%5")
            .arg(Name(f), Name(b), ratioText, best,
                 passes ? QString() : QStringLiteral(", fails %1").arg(QLatin1String(level.name)));
    }
    if (filter_ != AllPairs && (filter_ == OnlyPassing) != passes) {
        return QString();
    }
    // A mark, not only a colour, for what fails the level chosen.
    return ratioText + u' ' + best + (passes ? QString() : QStringLiteral(" \u2717"));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!grid_ || section < 0 || section >= rowCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
    case Qt::DisplayRole:
        return compact_ ? QString() : Name(section);
    case Qt::ToolTipRole:
        return compact_ ? Name(section) : QVariant();
    case Qt::AccessibleTextRole:
        return Name(section);
    case Qt::DecorationRole: {
        QIcon &icon = swatches_[static_cast<std::size_t>(section)];
        if (icon.isNull()) {
            QPixmap swatch(swatch_, swatch_);
            swatch.fill(QColourOf(grid_->Colour(Shown(section)).colour.colour));
            QPainter frame(&swatch);
            frame.setPen(Qt::gray);
            frame.drawRect(0, 0, swatch_ - 1, swatch_ - 1);
            frame.end();
            icon = QIcon(swatch);
        }
        return icon;
    }
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}
