#pragma once

#include "Colour.h"

#include <QObject>
#include <QString>

class QWidget;

// Takes the colour of one pixel anywhere on the screen, as a component of its
// window, modal like a dialog. In a Wayland session it asks the desktop's
// portal; elsewhere, and where the portal cannot pick, the pointer becomes a
// crosshair over every screen with a loupe beside it. Nothing of it is made
// before the first pick.
class TScreenPicker : public QObject {
    Q_OBJECT

public:
    explicit TScreenPicker(QWidget *owner = nullptr);

    // The colour picked, top byte zero.
    TColor Color = 0;
    // The colour the loupe measures the contrast against.
    TColor Against = 0;
    // Why nothing could pick, after Execute returned false for that reason.
    QString Failure;

    // True when a pixel was picked; false on cancel, or with Failure set.
    bool Execute();

private:
    QWidget *owner_;
};

// The loupe's caption for a pixel: "#RRGGBB  4.52:1" against the other colour.
QString LoupeCaption(const Rgb &pixel, const Rgb &against);
