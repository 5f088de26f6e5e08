#include "PaletteWindow.h"

#include "Contrast.h"
#include "Graphics.h"
#include "MessageWindow.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <numeric>

#include <optional>

#include <sys/stat.h>

namespace {

struct Level {
    const char *name;
    double ratio;
};
const Level levels[] = {{"AA", 4.5}, {"AAA", 7}, {"AA-large", 3}, {"non-text", 3}};

QString Name(const PaletteColour &colour)
{
    return QString::fromStdString(colour.name);
}

Rgb RgbOf(const QColor &colour)
{
    return {static_cast<Component>(colour.red()), static_cast<Component>(colour.green()),
            static_cast<Component>(colour.blue())};
}

// A cell: a sample in the pair's own colours, and its verdict in a badge
// that reads whatever the pair is (black on white or white on black, the chip
// the one that stands out more from the back), a failing cell marked by a
// corner as well; the focused cell keeps its colours inside a ring of black
// and white, which shows on any back.
class CellPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        const QColor back = index.data(Qt::BackgroundRole).value<QBrush>().color();
        const QColor fore = index.data(Qt::ForegroundRole).value<QBrush>().color();
        const QString verdict = index.data().toString();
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
            if (verdict.endsWith(QChar(0x2717))) {
                const bool blackChip = ContrastRatio(RgbOf(back), Rgb{0, 0, 0}) >=
                                       ContrastRatio(RgbOf(back), Rgb{255, 255, 255});
                const int size = cell.height() / 2;
                painter->setPen(Qt::NoPen);
                painter->setBrush(blackChip ? Qt::black : Qt::white);
                painter->drawPolygon(QPolygon({cell.topLeft(), cell.topLeft() + QPoint(size, 0),
                                               cell.topLeft() + QPoint(0, size)}));
            }
        } else if (verdict.isEmpty() || verdict == QLatin1String("-")) {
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
            if (verdict.endsWith(QChar(0x2717))) {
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

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (option.widget && option.widget->property("compact").toBool()) {
            return {compactSide, compactSide};
        }
        const QFontMetrics metrics(option.font);
        return {metrics.horizontalAdvance(QStringLiteral("Aa")) +
                    metrics.horizontalAdvance(index.data().toString()) + 6 * pad,
                metrics.height() + 2 * pad};
    }

    static constexpr int compactSide = 18;

private:
    static constexpr int pad = 4;
};

// A header: the colour's swatch beside its name.
QTableWidgetItem *Header(const QString &name, const QColor &colour, int size)
{
    QPixmap swatch(size, size);
    swatch.fill(colour);
    QPainter frame(&swatch);
    frame.setPen(Qt::gray);
    frame.drawRect(0, 0, size - 1, size - 1);
    frame.end();
    return new QTableWidgetItem(QIcon(swatch), name);
}

} // namespace

PaletteWindow::PaletteWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("paletteWindow"));
    level_ = new QComboBox(this);
    for (const Level &level : levels) {
        level_->addItem(QString::fromLatin1(level.name));
    }
    level_->setAccessibleName(QStringLiteral("Level the pairs must meet"));
    auto *levelLabel = new QLabel(QStringLiteral("&Level:"), this);
    levelLabel->setBuddy(level_);
    filter_ = new QComboBox(this);
    filter_->addItems({QStringLiteral("All pairs"), QStringLiteral("Only failing"),
                       QStringLiteral("Only passing")});
    auto *filterLabel = new QLabel(QStringLiteral("&Show:"), this);
    filterLabel->setBuddy(filter_);
    order_ = new QComboBox(this);
    order_->addItems({QStringLiteral("As in the file"), QStringLiteral("By name"),
                      QStringLiteral("By lightness, dark first")});
    auto *orderLabel = new QLabel(QStringLiteral("&Order:"), this);
    orderLabel->setBuddy(order_);
    find_ = new QLineEdit(this);
    find_->setAccessibleName(QStringLiteral("Show only the colours whose names hold"));
    find_->setClearButtonEnabled(true);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    findLabel->setBuddy(find_);
    connect(find_, &QLineEdit::textChanged, this, &PaletteWindow::ShowFound);
    auto *exportButton = new QPushButton(QStringLiteral("&Export…"), this);
    auto *exportMenu = new QMenu(exportButton);
    for (const GridFormat format : {GridFormat::Csv, GridFormat::Markdown, GridFormat::Html}) {
        connect(exportMenu->addAction(QLatin1String(InfoOf(format).title)), &QAction::triggered,
                this, [this, format] { ExportTo(format); });
    }
    exportButton->setMenu(exportMenu);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("grid"));
    table_->setAccessibleName(QStringLiteral("Contrast of each colour on each colour"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);
    table_->setItemDelegate(new CellPainter(table_));
    connect(table_, &QTableWidget::cellActivated, this, &PaletteWindow::Load);

    skippedLabel_ = new QLabel(QStringLiteral("Skipped, being no colour:"), this);
    skipped_ = new QListWidget(this);
    skipped_->setAccessibleName(QStringLiteral("Skipped entries"));
    skipped_->setMaximumHeight(fontMetrics().height() * 5);

    auto *top = new QHBoxLayout;
    top->addWidget(levelLabel);
    top->addWidget(level_);
    top->addSpacing(12);
    top->addWidget(filterLabel);
    top->addWidget(filter_);
    top->addSpacing(12);
    top->addWidget(orderLabel);
    top->addWidget(order_);
    top->addSpacing(12);
    top->addWidget(findLabel);
    top->addWidget(find_);
    top->addStretch();
    top->addWidget(exportButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_);
    layout->addWidget(skippedLabel_);
    layout->addWidget(skipped_);
    resize(640, 420);

    // Zoom: Ctrl+plus (or Ctrl+=), Ctrl+minus, Ctrl+0 and Ctrl+wheel.
    for (const QKeySequence &keys :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this] { Zoom(zoom_ + 1); });
    }
    connect(new QShortcut(QKeySequence::ZoomOut, this), &QShortcut::activated, this,
            [this] { Zoom(zoom_ - 1); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, this,
            [this] { Zoom(0); });
    table_->viewport()->installEventFilter(this);

    connect(level_, &QComboBox::currentIndexChanged, this, &PaletteWindow::Fill);
    connect(filter_, &QComboBox::currentIndexChanged, this, &PaletteWindow::Fill);
    connect(order_, &QComboBox::currentIndexChanged, this, &PaletteWindow::Fill);
}

void PaletteWindow::Show(const Palette &palette, const QString &title)
{
    grid_ = std::make_unique<PaletteGrid>(palette.colours);
    title_ = title;
    setWindowTitle(QStringLiteral("Contrast grid: ") + title);
    ShowSkipped(palette);
    Fill();
    show();
    raise();
    activateWindow();
    table_->setFocus();
    table_->setCurrentCell(0, std::min(1, table_->columnCount() - 1));
}

namespace {

// The file as it stands: another stamp means another file or new content.
QByteArray StampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(info.st_ino)) + ':' +
           QByteArray::number(static_cast<qlonglong>(info.st_size)) + ':' +
           QByteArray::number(static_cast<qlonglong>(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(static_cast<qlonglong>(info.st_mtim.tv_nsec));
}

// The palette in a plain file of at most 64 MiB; why not, in a sentence, where none.
std::optional<Palette> ReadPaletteFile(const QString &path, QString *why)
{
    constexpr qint64 largest = 64 * 1024 * 1024;
    const QFileInfo info(path);
    QFile file(path);
    if (info.exists() && !info.isFile()) {
        *why = QStringLiteral("%1 cannot be read: it is not a plain file.").arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 cannot be read: %2.").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > largest) {
        *why = QStringLiteral("%1 cannot be read: it is larger than 64 MiB.").arg(path);
        return std::nullopt;
    }
    const QByteArray text = file.read(largest);
    Palette palette =
        ReadPalette(std::string_view(text.constData(), text.size()), info.fileName().toStdString());
    if (!palette.error.empty()) {
        *why = QString::fromStdString(palette.error);
        return std::nullopt;
    }
    if (palette.colours.size() < 2) {
        *why = QStringLiteral("%1 holds fewer than two colours.").arg(path);
        return std::nullopt;
    }
    return palette;
}

} // namespace

QString PaletteWindow::Open(const QString &path)
{
    QString why;
    const QByteArray stamp = StampOf(path);
    const std::optional<Palette> palette = ReadPaletteFile(path, &why);
    if (!palette) {
        return why;
    }
    path_ = path;
    stamp_ = stamp;
    Show(*palette, QFileInfo(path).fileName());
    Watch();
    return {};
}

void PaletteWindow::Watch()
{
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        settle_ = new QTimer(this);
        settle_->setSingleShot(true);
        // An editor's save is several steps (write, sync, rename): read once they are done.
        settle_->setInterval(150);
        connect(settle_, &QTimer::timeout, this, &PaletteWindow::Reload);
        connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
        connect(watcher_, &QFileSystemWatcher::directoryChanged, settle_,
                qOverload<>(&QTimer::start));
    }
    if (!watcher_->files().isEmpty()) {
        watcher_->removePaths(watcher_->files());
    }
    // The folder too: a file renamed over this one is another file, unwatched.
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_->directories().contains(folder)) {
        if (!watcher_->directories().isEmpty()) {
            watcher_->removePaths(watcher_->directories());
        }
        watcher_->addPath(folder);
    }
    watcher_->addPath(path_);
}

void PaletteWindow::Reload()
{
    const QByteArray stamp = StampOf(path_);
    if (stamp == stamp_) {
        return; // another file of the folder changed
    }
    stamp_ = stamp;
    Watch();
    QString why;
    const std::optional<Palette> palette = ReadPaletteFile(path_, &why);
    if (!palette) {
        if (OnMessage) {
            OnMessage(QStringLiteral("The grid of %1 stays as it was: %2")
                          .arg(QFileInfo(path_).fileName(), why));
        }
        return;
    }
    const int row = table_->currentRow();
    const int column = table_->currentColumn();
    const int across = table_->horizontalScrollBar()->value();
    const int down = table_->verticalScrollBar()->value();
    grid_ = std::make_unique<PaletteGrid>(palette->colours);
    ShowSkipped(*palette);
    Fill();
    table_->setCurrentCell(std::min(row, table_->rowCount() - 1),
                           std::min(column, table_->columnCount() - 1));
    table_->horizontalScrollBar()->setValue(across);
    table_->verticalScrollBar()->setValue(down);
}

void PaletteWindow::ShowSkipped(const Palette &palette)
{
    skipped_->clear();
    for (const PaletteSkip &skip : palette.skipped) {
        skipped_->addItem(
            QString::fromStdString(skip.where + ": " + skip.name + ": " + skip.reason));
    }
    skippedLabel_->setVisible(!palette.skipped.empty());
    skipped_->setVisible(!palette.skipped.empty());
}

void PaletteWindow::SetLevel(int index)
{
    level_->setCurrentIndex(index);
}

void PaletteWindow::SetFilter(Filter filter)
{
    filter_->setCurrentIndex(filter);
}

void PaletteWindow::Fill()
{
    if (!grid_) {
        return;
    }
    const auto n = static_cast<int>(grid_->Size());
    const Level level = levels[std::max(0, level_->currentIndex())];
    const int filter = filter_->currentIndex();
    table_->clear();
    table_->setRowCount(n);
    table_->setColumnCount(n);
    // Rows and columns in the order chosen; the grid keeps the file's.
    shown_.resize(grid_->Size());
    std::iota(shown_.begin(), shown_.end(), std::size_t(0));
    if (order_->currentIndex() == 1) {
        std::stable_sort(shown_.begin(), shown_.end(), [this](std::size_t a, std::size_t b) {
            return Name(grid_->Colour(a)).compare(Name(grid_->Colour(b)), Qt::CaseInsensitive) < 0;
        });
    } else if (order_->currentIndex() == 2) {
        std::stable_sort(shown_.begin(), shown_.end(), [this](std::size_t a, std::size_t b) {
            return RelativeLuminance(grid_->Colour(a).colour.colour) <
                   RelativeLuminance(grid_->Colour(b).colour.colour);
        });
    }
    QStringList names;
    for (int i = 0; i < n; ++i) {
        names << Name(grid_->Colour(shown_[static_cast<std::size_t>(i)]));
    }
    const bool compact = table_->property("compact").toBool();
    const int swatch = compact ? CellPainter::compactSide - 4 : table_->fontMetrics().height() - 2;
    for (int i = 0; i < n; ++i) {
        const Rgb rgb = grid_->Colour(shown_[static_cast<std::size_t>(i)]).colour.colour;
        const QColor colour = ToQColor(PackedColour(rgb.Red, rgb.Green, rgb.Blue));
        table_->setHorizontalHeaderItem(i, Header(names[i], colour, swatch));
        table_->setVerticalHeaderItem(i, Header(names[i], colour, swatch));
    }
    for (int f = 0; f < n; ++f) {
        for (int b = 0; b < n; ++b) {
            auto *cell = new QTableWidgetItem;
            const std::size_t fore = shown_[static_cast<std::size_t>(f)];
            const std::size_t back = shown_[static_cast<std::size_t>(b)];
            if (f == b) {
                cell->setText(QStringLiteral("-"));
                cell->setData(Qt::AccessibleTextRole, names[f] + QStringLiteral(" on itself"));
                table_->setItem(f, b, cell);
                continue;
            }
            const PairContrast drawn = grid_->Drawn(fore, back);
            const double ratio = grid_->Ratio(fore, back);
            const bool passes = ratio >= level.ratio;
            const std::string best = BestLevel(ratio);
            const QString ratioText = QString::fromStdString(RatioText(ratio)).chopped(2);
            const bool shown = filter == AllPairs || (filter == OnlyPassing) == passes;
            // A mark, not only a colour, for what fails the level chosen.
            cell->setText(shown ? ratioText + u' ' + QString::fromStdString(best) +
                                      (passes ? QString() : QStringLiteral(" \u2717"))
                                : QString());
            cell->setForeground(
                ToQColor(PackedColour(drawn.fore.Red, drawn.fore.Green, drawn.fore.Blue)));
            cell->setBackground(
                ToQColor(PackedColour(drawn.back.Red, drawn.back.Green, drawn.back.Blue)));
            cell->setData(
                Qt::AccessibleTextRole,
                QStringLiteral("%1 on %2, %3 to 1, %4%5")
                    .arg(names[f], names[b], ratioText, QString::fromStdString(best),
                         passes ? QString()
                                : QStringLiteral(", fails %1").arg(QLatin1String(level.name))));
            table_->setItem(f, b, cell);
        }
    }
    if (compact) {
        for (int i = 0; i < n; ++i) {
            for (QTableWidgetItem *header :
                 {table_->horizontalHeaderItem(i), table_->verticalHeaderItem(i)}) {
                header->setToolTip(header->text());
                header->setData(Qt::AccessibleTextRole, header->text());
                header->setText(QString());
            }
        }
        table_->horizontalHeader()->setDefaultSectionSize(CellPainter::compactSide);
        table_->verticalHeader()->setDefaultSectionSize(CellPainter::compactSide);
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    } else {
        table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        table_->resizeColumnsToContents();
        table_->resizeRowsToContents();
    }
    ShowFound();
}

void PaletteWindow::ShowFound()
{
    const QString found = find_->text().trimmed();
    for (int i = 0; i < table_->rowCount(); ++i) {
        const bool shown =
            found.isEmpty() || Name(grid_->Colour(shown_[static_cast<std::size_t>(i)]))
                                   .contains(found, Qt::CaseInsensitive);
        table_->setRowHidden(i, !shown);
        table_->setColumnHidden(i, !shown);
    }
}

void PaletteWindow::Zoom(int step)
{
    zoom_ = std::clamp(step, minZoom, maxZoom);
    QFont font = this->font();
    font.setPointSizeF(std::max(4.0, font.pointSizeF() * std::pow(1.25, std::max(zoom_, -2))));
    table_->setFont(font);
    table_->setProperty("compact", zoom_ < -2);
    const int row = table_->currentRow();
    const int column = table_->currentColumn();
    Fill();
    table_->setCurrentCell(row, column);
}

bool PaletteWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (wheel->angleDelta().y() != 0) {
                Zoom(zoom_ + (wheel->angleDelta().y() > 0 ? 1 : -1));
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteWindow::Load(int row, int column)
{
    if (!grid_ || row == column || row < 0 || column < 0 || !OnLoad) {
        return;
    }
    const PairContrast drawn = grid_->Drawn(shown_[static_cast<std::size_t>(row)],
                                            shown_[static_cast<std::size_t>(column)]);
    OnLoad(drawn.fore, drawn.back);
}

std::string PaletteWindow::Export(GridFormat format) const
{
    std::string out;
    if (grid_) {
        WriteGrid(*grid_, format, title_.toStdString(), out, nullptr);
    }
    return out;
}

void PaletteWindow::ExportTo(GridFormat format)
{
    const GridFormatInfo &info = InfoOf(format);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export the grid as %1").arg(QLatin1String(info.title)),
        QStringLiteral("contrast.") + QLatin1String(info.suffix), QString(), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    const std::string text = Export(format);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        ShowMessage(this, QStringLiteral("The grid was not exported: %1.").arg(file.errorString()));
    }
}
