#pragma once

// A palette's contrast grid in a window of its own: the colours as rows (fore)
// and columns (back), each cell its ratio and best level drawn in the cell's
// own colours, marked where it fails the level chosen above the grid. The
// arrow keys move among the cells and Return loads the pair into the main
// window. Made the first time a palette is opened; one for each file.

#include "PaletteGrid.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFileSystemWatcher;
class QTimer;
class QLabel;
class QPainter;
class QLineEdit;
class QListWidget;
class GridModel;
class QTabBar;
class QToolButton;
class QTableView;

class PaletteWindow : public QWidget {
    Q_OBJECT

public:
    explicit PaletteWindow(QWidget *parent = nullptr);

    // Shows the palette, a tab for each of its modes where it has modes;
    // title names the file or what the colours came from.
    void Show(const Palette &palette, const QString &title);
    // Reads the palette in the file and shows it; then reads it again
    // whenever an editor saves it (written in place or renamed over it),
    // keeping the cell and the scroll. Empty, or why it cannot be shown.
    QString Open(const QString &path);
    QString Path() const { return path_; }
    // What the window has to say: a file that can no longer be read.
    std::function<void(const QString &message)> OnMessage;

    // What loading a cell does: the main window takes the pair.
    std::function<void(const Rgb &fore, const Rgb &back)> OnLoad;

    enum Filter { AllPairs, OnlyFailing, OnlyPassing };
    void SetLevel(int index); // AA, AAA, AA-large, non-text
    void SetFilter(Filter filter);
    // What translucent back colours are drawn over: a CSS colour, opaque;
    // empty for over white and over black, the lower ratio holding. False,
    // and the page kept, where the text is no such colour.
    bool SetPage(const QString &text);
    // The mode shown, by its name as the tab gives it ("base" for the base).
    QString Mode() const;
    // The grid as text, for the export.
    std::string Export(GridFormat format) const;
    // The grid as shown (the colours Find leaves, at the zoom chosen, the
    // mode and page), drawn as on screen with its headers, but no focus.
    QSize PictureSize() const;
    void PaintPicture(QPainter &painter) const;
    enum Picture { Png, Svg };
    // Empty, or why the picture was not written.
    QString ExportPicture(const QString &path, Picture picture) const;

    // Larger (up to 3) or smaller (down to -4; below -2 the cells hold no
    // words, 40 by 40 of them on a 1280 by 1024 screen); 0 as it opens.
    void Zoom(int step);
    int ZoomStep() const { return zoom_; }
    static constexpr int minZoom = -4;
    static constexpr int maxZoom = 3;

    QTableView *Table() const { return table_; }
    QLineEdit *FindField() const { return find_; }
    QComboBox *OrderChoice() const { return order_; }
    QListWidget *SkippedList() const { return skipped_; }
    // The one line that stands for the skipped entries, and opens their list.
    QToolButton *SkippedLine() const { return skippedLabel_; }
    // The size the window asks: the whole grid, with its headers.
    QSize Wanted() const;
    QTabBar *ModeTabs() const { return modeTabs_; }
    QLineEdit *PageField() const { return page_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill();
    void SetModes(const Palette &palette);
    void ShowMode();
    void Say(const QString &message);
    void Size();
    void SetCurrent(int row, int column);
    void ShowFound();
    void Reload();
    void Watch();
    void ShowSkipped(const Palette &palette);
    void ExportTo(GridFormat format);
    void ExportPictureTo(Picture picture);
    void Load(int row, int column);

    std::shared_ptr<const PaletteGrid> grid_;
    std::vector<Palette> modes_; // the base first, then each mode, whole
    std::optional<Rgb> pageColour_;
    QTabBar *modeTabs_ = nullptr;
    QLineEdit *page_ = nullptr;
    QString title_;
    QComboBox *level_ = nullptr;
    QComboBox *filter_ = nullptr;
    GridModel *model_ = nullptr;
    QTableView *table_ = nullptr;
    QComboBox *order_ = nullptr;
    QLineEdit *find_ = nullptr;
    int zoom_ = 0;
    QToolButton *skippedLabel_ = nullptr;
    QPersistentModelIndex hovered_;
    bool keyed_ = false; // a key is moving the current cell
    QListWidget *skipped_ = nullptr;
    QString path_;
    QByteArray stamp_; // the file as last read: device, inode, size and time
    QFileSystemWatcher *watcher_ = nullptr;
    QTimer *settle_ = nullptr;
};
