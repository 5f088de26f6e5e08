#include "Grids.h"

#include "CssColour.h"
#include "Drops.h"
#include "MessageWindow.h"
#include "PairStore.h"
#include "Palette.h"
#include "PaletteWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

Grids::Grids(QWidget *window) : QObject(window), window_(window) {}

PaletteWindow *Grids::Shown() const
{
    return shown_;
}

void Grids::OpenPalette()
{
    const QString path = QFileDialog::getOpenFileName(
        window_, QStringLiteral("Open Palette"), QString(),
        QStringLiteral("Palettes (*.css *.scss *.sass *.less *.json *.gpl *.txt);;All files (*)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) {
        Open(path);
    }
}

bool Grids::Open(const QString &path)
{
    // One grid for each file: opened again, it comes to the front.
    const QString whole = QFileInfo(path).absoluteFilePath();
    PaletteWindow *window = Of(whole);
    const bool made = !window;
    if (made) {
        window = Make();
    }
    if (const QString why = window->Open(whole); !why.isEmpty()) {
        if (made) {
            window->deleteLater();
        }
        ShowMessage(window_, why);
        return false;
    }
    shown_ = window;
    return true;
}

void Grids::OpenDropped(const QStringList &paths)
{
    for (const QString &path : paths) {
        Open(path);
    }
}

PaletteWindow *Grids::Of(const QString &path) const
{
    // The grids are the window's own, as its child windows.
    const QList<PaletteWindow *> grids = window_->findChildren<PaletteWindow *>();
    const auto found = std::find_if(grids.begin(), grids.end(), [&path](const PaletteWindow *grid) {
        return grid->Path() == path;
    });
    return found == grids.end() ? nullptr : *found;
}

PaletteWindow *Grids::Make()
{
    auto *window = new PaletteWindow(window_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    AcceptFileDrops(window, [this](const QStringList &paths) { OpenDropped(paths); });
    window->OnLoad = [this](const Rgb &fore, const Rgb &back) { emit Load(fore, back); };
    window->OnMessage = [this](const QString &message) { ShowMessage(window_, message); };
    return window;
}

void Grids::ShowPairs(const QList<SavedPair> &pairs)
{
    Palette palette;
    for (const SavedPair &pair : pairs) {
        for (const auto &side : {std::pair{pair.fore, "text"}, std::pair{pair.back, "ground"}}) {
            const Rgb colour = side.first;
            const bool known = std::any_of(
                palette.colours.begin(), palette.colours.end(),
                [colour](const PaletteColour &entry) { return entry.colour.colour == colour; });
            if (!known) {
                palette.colours.push_back({pair.name.toStdString() + " " + side.second,
                                           ColourOf(colour),
                                           ReadoutText(colour.Red, colour.Green, colour.Blue)});
            }
        }
    }
    if (palette.colours.size() < 2) {
        ShowMessage(window_, QStringLiteral("The saved pairs hold fewer than two colours."));
        return;
    }
    Show(palette, QStringLiteral("saved pairs"));
}

void Grids::Show(const Palette &palette, const QString &title)
{
    // The saved pairs' grid is one, apart from the files' grids.
    PaletteWindow *window = Of(QString());
    shown_ = window ? window : Make();
    shown_->Show(palette, title);
}
