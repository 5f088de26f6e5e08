#pragma once

#include "Colour.h"

#include <QObject>
#include <QString>

class QWidget;

class QTimer;
class PortalPicker;

// Takes the colour of one pixel anywhere on the screen, for its window. In a
// Wayland session it asks the desktop's portal; elsewhere, and where no portal
// can pick, the pointer becomes a crosshair over every screen with a loupe
// beside it. A pick never blocks: Start returns at once and the pick ends in
// exactly one of Picked, Cancelled or Failed. Nothing of it is made before
// the first pick.
class ScreenPicker : public QObject {
    Q_OBJECT

public:
    explicit ScreenPicker(QWidget *owner = nullptr);
    ~ScreenPicker() override;

    // The colour the loupe measures the contrast against.
    TColor Against = 0;
    // How long the desktop's picker may take before the pick ends, in ms.
    int Deadline = 120000;

    // Starts a pick; false, and nothing starts, while one is under way.
    bool Start();
    bool Running() const { return running_; }
    // Ends the pick under way without a colour.
    void Cancel();

signals:
    void Picked(TColor colour);
    void Cancelled();
    // Nothing could pick, or the desktop refused: why, for the user.
    void Failed(const QString &why);

private:
    void StartLoupe();
    void PortalFinished(int result, const QColor &colour, const QString &why);
    void End();

    QWidget *owner_;
    bool running_ = false;
    PortalPicker *portal_ = nullptr;
    QObject *loupe_ = nullptr;
    QTimer *deadline_ = nullptr;
};

// The loupe's caption for a pixel: "#RRGGBB  4.52:1" against the other colour.
QString LoupeCaption(const Rgb &pixel, const Rgb &against);
