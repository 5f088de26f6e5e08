#pragma once

// The window's palette grids: one for each file opened (from the file
// dialog, dropped on the window or a grid, or named at start), and one for
// the saved pairs' colours. Each is a window of its own over the main
// window, made at its first use; opened again, it comes to the front.

#include "Colour.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class PaletteWindow;
class QWidget;
struct Palette;
struct SavedPair;

class Grids : public QObject {
    Q_OBJECT

public:
    explicit Grids(QWidget *window);

    // Asks for a file in a file dialog and opens its grid.
    void OpenPalette();
    // False, having said why, where the file cannot be shown.
    bool Open(const QString &path);
    void OpenDropped(const QStringList &paths);
    // The saved pairs' colours, each once, named after the first pair that has it.
    void ShowPairs(const QList<SavedPair> &pairs);

    // The grid shown last.
    PaletteWindow *Shown() const;
    // The open grid of that file, by its whole path; empty for the saved pairs' grid.
    PaletteWindow *Of(const QString &path) const;

signals:
    // A cell was loaded: its pair is the window's now.
    void Load(const Rgb &fore, const Rgb &back);

private:
    PaletteWindow *Make();
    void Show(const Palette &palette, const QString &title);

    QWidget *window_;
    QPointer<PaletteWindow> shown_;
};
