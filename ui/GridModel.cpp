#include "GridModel.h"

#include "Contrast.h"
#include "Graphics.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <numeric>
#include <utility>

const GridModel::Level GridModel::levels[4] = {
    {"AA", 4.5}, {"AAA", 7}, {"AA-large", 3}, {"non-text", 3}};

namespace {

QColor QColourOf(const Rgb &rgb)
{
    return ToQColor(PackedColour(rgb.Red, rgb.Green, rgb.Blue));
}

QString HexOf(const Rgb &rgb)
{
    return QString::fromStdString(ReadoutText(rgb.Red, rgb.Green, rgb.Blue));
}

// What a pair passes, by name: never a level beside a cross.
QString PassedLevels(double ratio)
{
    if (ratio >= 7) {
        return QStringLiteral("AAA");
    }
    if (ratio >= 4.5) {
        return QStringLiteral("AA");
    }
    if (ratio >= 3) {
        return QStringLiteral("AA large only");
    }
    return QStringLiteral("fails");
}

// "A, B and C"
QString Listed(const QStringList &names)
{
    if (names.size() < 2) {
        return names.join(QString());
    }
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.constLast();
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
    hotRow_ = hotColumn_ = -1;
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

QString GridModel::Named(int section) const
{
    const PaletteColour &colour = grid_->Colour(Shown(section));
    QString text = Name(section) + QStringLiteral(" (") + HexOf(colour.colour.colour);
    if (colour.colour.alpha < 1) {
        text += QStringLiteral(" at %1 %").arg(qRound(colour.colour.alpha * 100));
    }
    return text + u')';
}

void GridModel::SetHot(int row, int column)
{
    const int last = rowCount() - 1;
    const auto changed = [this](Qt::Orientation across, int was, int now) {
        if (was != now) {
            for (const int section : {was, now}) {
                if (section >= 0 && section < rowCount()) {
                    emit headerDataChanged(across, section, section);
                }
            }
        }
    };
    row = row > last ? -1 : row;
    column = column > last ? -1 : column;
    const int wasRow = std::exchange(hotRow_, row);
    const int wasColumn = std::exchange(hotColumn_, column);
    changed(Qt::Vertical, wasRow, row);
    changed(Qt::Horizontal, wasColumn, column);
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
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
    case FailsRole:
        break;
    default:
        return {};
    }
    if (f == b) {
        // Drawn as the colour alone.
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("-");
        case FailsRole:
            return false;
        case Qt::AccessibleTextRole:
            return Name(f) + QStringLiteral(" on itself");
        default:
            return Named(f) + QStringLiteral(" on itself");
        }
    }
    const Level &level = levels[level_];
    const double ratio = grid_->Ratio(fore, back);
    const bool passes = ratio >= level.ratio;
    const QString verdict = PassedLevels(ratio);
    const QString ratioText = QString::fromStdString(RatioText(ratio)).chopped(2);
    switch (role) {
    case FailsRole:
        return !passes;
    case Qt::AccessibleTextRole:
        return QStringLiteral("%1 on %2, %3 to 1, %4%5")
            .arg(Name(f), Name(b), ratioText, verdict,
                 passes ? QString() : QStringLiteral(", fails %1").arg(QLatin1String(level.name)));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        // Both colours by name and value, the ratio, and every level.
        QStringList passed;
        QStringList failed;
        for (const Level &each : levels) {
            (ratio >= each.ratio ? passed : failed) << QLatin1String(each.name);
        }
        QString text = QStringLiteral("Text %1\non background %2\ncontrast %3:1")
                           .arg(Named(f), Named(b), ratioText);
        if (!passed.isEmpty()) {
            text += QStringLiteral("\npasses ") + Listed(passed);
        }
        if (!failed.isEmpty()) {
            text += QStringLiteral("\nfails ") + Listed(failed);
        }
        return text;
    }
    default:
        break;
    }
    if (filter_ != AllPairs && (filter_ == OnlyPassing) != passes) {
        return QString();
    }
    return ratioText + u' ' + verdict;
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
        return (orientation == Qt::Vertical ? QStringLiteral("Text ")
                                            : QStringLiteral("Background ")) +
               Named(section);
    case Qt::AccessibleTextRole:
        return Name(section);
    case Qt::AccessibleDescriptionRole: {
        // What the highlight shows, in words.
        const bool hot = section == (orientation == Qt::Vertical ? hotRow_ : hotColumn_);
        const QString colour = HexOf(grid_->Colour(Shown(section)).colour.colour);
        if (!hot) {
            return colour;
        }
        return colour + (orientation == Qt::Vertical
                             ? QStringLiteral(", the row of the cell looked at")
                             : QStringLiteral(", the column of the cell looked at"));
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // The looked-at cell's row and column stand out.
        const int hot = orientation == Qt::Vertical ? hotRow_ : hotColumn_;
        if (section != hot) {
            return {};
        }
        const QPalette palette = QGuiApplication::palette();
        return palette.brush(role == Qt::BackgroundRole ? QPalette::Highlight
                                                        : QPalette::HighlightedText);
    }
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
