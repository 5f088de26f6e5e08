#include "PaletteWindow.h"

#include "CellPainter.h"
#include "Contrast.h"
#include "CssColour.h"
#include "Graphics.h"
#include "GridModel.h"
#include "MessageWindow.h"
#include "PaletteFile.h"
#include "Placement.h"
#include "StdCtrls.h"
#include "SvgPicture.h"
#include "Tables.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <numeric>

#include <optional>

#include <sys/stat.h>

PaletteWindow::PaletteWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("paletteWindow"));
    level_ = new QComboBox(this);
    for (const GridModel::Level &level : GridModel::levels) {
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
    HoldCharacters(find_, 16);
    auto *findLabel = new QLabel(QStringLiteral("&Find:"), this);
    findLabel->setBuddy(find_);
    connect(find_, &QLineEdit::textChanged, this, &PaletteWindow::ShowFound);
    page_ = new QLineEdit(this);
    page_->setAccessibleName(QStringLiteral("Page under translucent back colours"));
    page_->setPlaceholderText(QStringLiteral("white and black"));
    page_->setClearButtonEnabled(true);
    HoldCharacters(page_, 16);
    auto *pageLabel = new QLabel(QStringLiteral("Pa&ge:"), this);
    pageLabel->setBuddy(page_);
    connect(page_, &QLineEdit::editingFinished, this, [this] {
        if (page_->isModified()) {
            page_->setModified(false);
            SetPage(page_->text());
        }
    });
    auto *exportButton = new QPushButton(QStringLiteral("&Export…"), this);
    auto *exportMenu = new QMenu(exportButton);
    for (const GridFormat format : {GridFormat::Csv, GridFormat::Markdown, GridFormat::Html}) {
        connect(exportMenu->addAction(QLatin1String(InfoOf(format).title)), &QAction::triggered,
                this, [this, format] { ExportTo(format); });
    }
    exportMenu->addSeparator();
    connect(exportMenu->addAction(QStringLiteral("PNG picture")), &QAction::triggered, this,
            [this] { ExportPictureTo(Png); });
    connect(exportMenu->addAction(QStringLiteral("SVG picture")), &QAction::triggered, this,
            [this] { ExportPictureTo(Svg); });
    exportButton->setMenu(exportMenu);

    model_ = new GridModel(this);
    modeTabs_ = new QTabBar(this);
    modeTabs_->setAccessibleName(QStringLiteral("Mode"));
    modeTabs_->setVisible(false);
    connect(modeTabs_, &QTabBar::currentChanged, this, &PaletteWindow::ShowMode);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setObjectName(QStringLiteral("grid"));
    table_->setAccessibleName(QStringLiteral("Contrast of each colour on each colour"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setTabKeyNavigation(false);
    table_->setItemDelegate(new CellPainter(table_));
    connect(table_, &QTableView::activated, this,
            [this](const QModelIndex &index) { Load(index.row(), index.column()); });
    SetCornerText(table_, QStringLiteral("text \u2193 on background \u2192"));
    // The cell looked at, hovered or current, has its headers stand out; the
    // current one, reached by the keys, says what it is as hovering does.
    table_->setMouseTracking(true);
    table_->installEventFilter(this);
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!hovered_.isValid()) {
                    model_->SetHot(current.row(), current.column());
                }
                if (keyed_ && table_->hasFocus() && current.isValid()) {
                    const QRect cell = table_->visualRect(current);
                    QToolTip::showText(table_->viewport()->mapToGlobal(cell.bottomLeft()),
                                       current.data(Qt::ToolTipRole).toString(), table_->viewport(),
                                       cell);
                }
            });

    // The entries that are no colour, in one line that opens on demand.
    skippedLabel_ = new QToolButton(this);
    skippedLabel_->setCheckable(true);
    skippedLabel_->setAutoRaise(true);
    skippedLabel_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    skippedLabel_->setArrowType(Qt::RightArrow);
    skipped_ = new QListWidget(this);
    skipped_->setAccessibleName(QStringLiteral("Skipped entries"));
    skipped_->setMaximumHeight(fontMetrics().height() * 5);
    skipped_->setVisible(false);
    connect(skippedLabel_, &QToolButton::toggled, this, [this](bool open) {
        skippedLabel_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        const QRect before = frameGeometry();
        skipped_->setVisible(open);
        // Room for the list, where the screen has it, rather than the grid's.
        if (open && isVisible() && parentWidget()) {
            layout()->activate();
            GrowTaller(this, parentWidget()->window(), before,
                       skipped_->maximumHeight() + layout()->spacing());
        }
    });

    // Two rows, so that a narrow room beside the main window still holds them.
    auto *top = new QHBoxLayout;
    top->addWidget(levelLabel);
    top->addWidget(level_);
    top->addSpacing(12);
    top->addWidget(filterLabel);
    top->addWidget(filter_);
    top->addSpacing(12);
    top->addWidget(orderLabel);
    top->addWidget(order_);
    top->addStretch();
    top->addWidget(exportButton);
    auto *second = new QHBoxLayout;
    second->addWidget(findLabel);
    second->addWidget(find_);
    second->addSpacing(12);
    second->addWidget(pageLabel);
    second->addWidget(page_);
    second->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(second);
    layout->addWidget(modeTabs_);
    layout->addWidget(table_);
    layout->addWidget(skippedLabel_);
    layout->addWidget(skipped_);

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
    table_->horizontalHeader()->setHighlightSections(false);
    table_->verticalHeader()->setHighlightSections(false);

    connect(level_, &QComboBox::currentIndexChanged, this, &PaletteWindow::Fill);
    connect(filter_, &QComboBox::currentIndexChanged, this, &PaletteWindow::Fill);
    connect(order_, &QComboBox::currentIndexChanged, this, &PaletteWindow::Fill);
}

void PaletteWindow::Show(const Palette &palette, const QString &title)
{
    SetModes(palette);
    title_ = title;
    setWindowTitle(QStringLiteral("Contrast grid: ") + title);
    ShowSkipped(palette);
    if (!isVisible() && parentWidget()) {
        // Beside the main window, never under it, as large as its cells ask.
        PlaceBeside(this, parentWidget()->window(),
                    {Wanted(), {Side::Right, Side::Left, Side::Above, Side::Below}, {}});
    }
    show();
    raise();
    activateWindow();
    table_->setFocus();
    SetCurrent(0, 1);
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

// The palette in a plain file, with what it imports at most 64 MiB; why
// not, in a sentence, where none.
std::optional<Palette> ReadPaletteFile(const QString &path, QString *why)
{
    // Named by the file's name alone in each "where"; what it imports is
    // read from beside it, as the command-line tool reads it.
    OpenedPalette opened = ::ReadPaletteFile(
        QFile::encodeName(path).toStdString(),
        QFile::encodeName(QFileInfo(path).fileName()).toStdString(), GamutMapping::Css);
    if (!opened.why.empty()) {
        *why = QString::fromStdString(opened.why) + u'.';
        return std::nullopt;
    }
    if (!opened.palette.error.empty()) {
        *why = QString::fromStdString(opened.palette.error);
        return std::nullopt;
    }
    if (opened.palette.colours.size() < 2) {
        *why = QStringLiteral("%1 holds fewer than two colours.").arg(path);
        return std::nullopt;
    }
    return std::move(opened.palette);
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
        Say(QStringLiteral("The grid of %1 stays as it was: %2")
                .arg(QFileInfo(path_).fileName(), why));
        return;
    }
    const QModelIndex current = table_->currentIndex();
    const int across = table_->horizontalScrollBar()->value();
    const int down = table_->verticalScrollBar()->value();
    SetModes(*palette);
    ShowSkipped(*palette);
    SetCurrent(current.row(), current.column());
    table_->horizontalScrollBar()->setValue(across);
    table_->verticalScrollBar()->setValue(down);
}

namespace {

QString ModeName(const Palette &palette)
{
    return palette.mode.empty() ? QStringLiteral("base") : QString::fromStdString(palette.mode);
}

} // namespace

// The base and each mode, a tab each where there are modes; the mode shown
// stays shown when the file is read again and still has it.
void PaletteWindow::SetModes(const Palette &palette)
{
    const QString shown = modes_.empty() ? QString() : Mode();
    modes_.clear();
    modes_.push_back(palette);
    modes_.front().modes.clear();
    modes_.insert(modes_.end(), palette.modes.begin(), palette.modes.end());
    const QSignalBlocker quiet(modeTabs_);
    while (modeTabs_->count() > 0) {
        modeTabs_->removeTab(0);
    }
    int current = 0;
    for (const Palette &mode : modes_) {
        if (ModeName(mode) == shown) {
            current = modeTabs_->count();
        }
        modeTabs_->addTab(ModeName(mode));
    }
    modeTabs_->setCurrentIndex(current);
    modeTabs_->setVisible(modes_.size() > 1);
    ShowMode();
}

QString PaletteWindow::Mode() const
{
    return modeTabs_->currentIndex() < 0 ? QString()
                                         : modeTabs_->tabText(modeTabs_->currentIndex());
}

void PaletteWindow::ShowMode()
{
    const auto tab = static_cast<std::size_t>(std::max(0, modeTabs_->currentIndex()));
    if (tab >= modes_.size()) {
        return;
    }
    const QModelIndex current = table_->currentIndex();
    grid_ = std::make_shared<PaletteGrid>(modes_[tab].colours, pageColour_);
    Fill();
    if (current.isValid()) {
        SetCurrent(current.row(), current.column());
    }
}

bool PaletteWindow::SetPage(const QString &text)
{
    const QString given = text.trimmed();
    if (given.isEmpty()) {
        pageColour_.reset();
    } else {
        const CssParse page = ParseCssColour(given.toStdString());
        if (!page.ok) {
            Say(QStringLiteral("The page stays as it was: %1")
                    .arg(QString::fromStdString(page.why)));
            return false;
        }
        pageColour_ = page.colour;
    }
    if (page_->text() != text) {
        page_->setText(text);
    }
    ShowMode();
    return true;
}

void PaletteWindow::Say(const QString &message)
{
    if (OnMessage) {
        OnMessage(message);
    } else {
        ShowMessage(this, message);
    }
}

void PaletteWindow::ShowSkipped(const Palette &palette)
{
    skipped_->clear();
    for (const PaletteSkip &skip : palette.skipped) {
        skipped_->addItem(
            QString::fromStdString(skip.where + ": " + skip.name + ": " + skip.reason));
    }
    const auto count = palette.skipped.size();
    skippedLabel_->setText(count == 1 ? QStringLiteral("1 entry is no colour")
                                      : QStringLiteral("%1 entries are no colour").arg(count));
    skippedLabel_->setVisible(count > 0);
    skipped_->setVisible(count > 0 && skippedLabel_->isChecked());
}

QSize PaletteWindow::Wanted() const
{
    // The whole grid with its headers; the rest of the window as it asks.
    const QHeaderView *across = table_->horizontalHeader();
    const QHeaderView *down = table_->verticalHeader();
    const int frame = 2 * table_->frameWidth();
    const int bar = table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table_);
    const QSize grid(std::max(down->sizeHint().width(), down->minimumWidth()) + across->length() +
                         frame + bar,
                     across->sizeHint().height() + down->length() + frame + bar);
    const QSize rest = layout()->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    return {std::max(rest.width(), grid.width() + margins.left() + margins.right()),
            rest.height() - table_->sizeHint().height() + grid.height()};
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
    model_->Set(grid_, static_cast<GridModel::Order>(std::max(0, order_->currentIndex())),
                level_->currentIndex(), static_cast<GridModel::Filter>(filter_->currentIndex()));
    Size();
    ShowFound();
}

// Every cell as wide as the widest verdict (or its colour's name), so that
// a grid of a thousand colours needs no measuring of a million cells.
void PaletteWindow::Size()
{
    const bool compact = zoom_ < -2;
    table_->setProperty("compact", compact);
    const QSize cell = compact ? QSize(CellPainter::compactSide, CellPainter::compactSide)
                               : CellPainter::CellSize(table_->font());
    model_->SetCompact(compact, compact ? CellPainter::compactSide - 4
                                        : QFontMetrics(table_->font()).height() - 2);
    QHeaderView *across = table_->horizontalHeader();
    QHeaderView *down = table_->verticalHeader();
    across->setFont(table_->font());
    down->setFont(table_->font());
    across->setSectionResizeMode(compact ? QHeaderView::Fixed : QHeaderView::Interactive);
    down->setSectionResizeMode(compact ? QHeaderView::Fixed : QHeaderView::Interactive);
    across->setDefaultSectionSize(cell.width());
    down->setDefaultSectionSize(cell.height());
    // Wide enough for the corner's words, where the cells hold words.
    down->setMinimumWidth(
        compact ? 0
                : QFontMetrics(down->font())
                          .horizontalAdvance(QStringLiteral("text \u2193 on background \u2192")) +
                      16);
    if (!compact) {
        for (int i = 0; i < model_->columnCount(); ++i) {
            across->resizeSection(i, std::max(cell.width(), across->sectionSizeHint(i)));
        }
    }
}

void PaletteWindow::ShowFound()
{
    const QString found = find_->text().trimmed();
    for (int i = 0; i < model_->rowCount(); ++i) {
        const bool shown = found.isEmpty() || model_->Name(i).contains(found, Qt::CaseInsensitive);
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
    Size();
}

bool PaletteWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        // A cell reached by a key says what it is; one set by the program does not.
        keyed_ = true;
        QTimer::singleShot(0, this, [this] { keyed_ = false; });
    }
    if (watched == table_->viewport() &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        const QModelIndex at =
            event->type() == QEvent::MouseMove
                ? table_->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint())
                : QModelIndex();
        hovered_ = at;
        const QModelIndex hot = at.isValid() ? at : table_->currentIndex();
        model_->SetHot(hot.isValid() ? hot.row() : -1, hot.isValid() ? hot.column() : -1);
    }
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

void PaletteWindow::SetCurrent(int row, int column)
{
    const int last = model_->rowCount() - 1;
    table_->setCurrentIndex(model_->index(std::clamp(row, 0, last), std::clamp(column, 0, last)));
}

void PaletteWindow::Load(int row, int column)
{
    if (!grid_ || row == column || row < 0 || column < 0 || !OnLoad) {
        return;
    }
    const PairContrast drawn = grid_->Drawn(model_->Shown(row), model_->Shown(column));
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

namespace {

// The rows and columns shown, each with its place and size in the picture.
struct Section {
    int index;
    int start;
    int size;
};

std::vector<Section> Sections(const QHeaderView *header, int start)
{
    std::vector<Section> sections;
    for (int i = 0; i < header->count(); ++i) {
        const int logical = header->logicalIndex(i);
        if (!header->isSectionHidden(logical)) {
            sections.push_back({logical, start, header->sectionSize(logical)});
            start += header->sectionSize(logical);
        }
    }
    return sections;
}

// A picture larger than this on a side, or in all, is refused: PNG viewers
// and the memory to draw it give out long before.
constexpr int largestSide = 16384;
constexpr qint64 largestArea = qint64(64) * 1024 * 1024;

} // namespace

QSize PaletteWindow::PictureSize() const
{
    const std::vector<Section> columns =
        Sections(table_->horizontalHeader(), table_->verticalHeader()->width());
    const std::vector<Section> rows =
        Sections(table_->verticalHeader(), table_->horizontalHeader()->height());
    return {columns.empty() ? table_->verticalHeader()->width()
                            : columns.back().start + columns.back().size,
            rows.empty() ? table_->horizontalHeader()->height()
                         : rows.back().start + rows.back().size};
}

void PaletteWindow::PaintPicture(QPainter &painter) const
{
    const QHeaderView *across = table_->horizontalHeader();
    const QHeaderView *down = table_->verticalHeader();
    const std::vector<Section> columns = Sections(across, down->width());
    const std::vector<Section> rows = Sections(down, across->height());
    QStyleOptionViewItem cell;
    cell.initFrom(table_);
    cell.font = table_->font();
    cell.widget = table_;
    cell.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    // The lines between cells, as the table draws them.
    painter.fillRect(QRect(QPoint(), PictureSize()), table_->palette().base());
    const QColor lines = QColor::fromRgba(static_cast<QRgb>(
        table_->style()->styleHint(QStyle::SH_Table_GridLineColor, &cell, table_)));
    painter.fillRect(QRect(down->width(), across->height(), PictureSize().width() - down->width(),
                           PictureSize().height() - across->height()),
                     lines);
    for (const Section &row : rows) {
        for (const Section &column : columns) {
            cell.rect = QRect(column.start, row.start, column.size - 1, row.size - 1);
            table_->itemDelegate()->paint(&painter, cell, model_->index(row.index, column.index));
        }
    }
    // Headers as the header views draw them: the swatch, the name.
    const auto header = [&](const QHeaderView *view, const Section &section, const QRect &rect) {
        QStyleOptionHeader option;
        option.initFrom(view);
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.rect = rect;
        option.section = section.index;
        option.orientation = view->orientation();
        option.textAlignment = view->defaultAlignment();
        option.text =
            model_->headerData(section.index, view->orientation(), Qt::DisplayRole).toString();
        option.icon = model_->headerData(section.index, view->orientation(), Qt::DecorationRole)
                          .value<QIcon>();
        option.position = QStyleOptionHeader::Middle;
        painter.save();
        painter.setFont(view->font());
        view->style()->drawControl(QStyle::CE_Header, &option, &painter, view);
        painter.restore();
    };
    for (const Section &column : columns) {
        header(across, column, QRect(column.start, 0, column.size, across->height()));
    }
    for (const Section &row : rows) {
        header(down, row, QRect(0, row.start, down->width(), row.size));
    }
}

QString PaletteWindow::ExportPicture(const QString &path, Picture picture) const
{
    const QSize size = PictureSize();
    if (size.width() > largestSide || size.height() > largestSide ||
        qint64(size.width()) * size.height() > largestArea) {
        return QStringLiteral("the grid is too large for a picture (%1 by %2 pixels): show fewer "
                              "colours with Find, or zoom out")
            .arg(size.width())
            .arg(size.height());
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (picture == Png) {
        QImage image(size, QImage::Format_RGB32);
        if (image.isNull()) {
            return QStringLiteral("there is not the memory to draw it");
        }
        QPainter painter(&image);
        PaintPicture(painter);
        painter.end();
        QImageWriter writer(&file, "png");
        if (!writer.write(image)) {
            file.cancelWriting();
            return writer.errorString();
        }
    } else if (const QString why = PaintSvg(&file, size, windowTitle(),
                                            [this](QPainter &painter) { PaintPicture(painter); });
               !why.isEmpty()) {
        file.cancelWriting();
        return why;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

void PaletteWindow::ExportPictureTo(Picture picture)
{
    const QString suffix = picture == Png ? QStringLiteral("png") : QStringLiteral("svg");
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export the grid as a %1 picture").arg(suffix.toUpper()),
        QStringLiteral("contrast.") + suffix, QString(), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    const QString why = ExportPicture(path, picture);
    if (!why.isEmpty()) {
        ShowMessage(this, QStringLiteral("The grid was not exported: %1.").arg(why));
    }
}
