#pragma once

// The window's tools that look at the screen: a pixel's colour picked for a
// side, text measured in a region chosen (its colour and background become
// the pair), and a region shown as people with a colour-vision deficiency
// see it. The screen holds one grab at a time, so one runs at a time; each
// tool is made at its first use.

#include "Colour.h"
#include "Oklab.h"
#include "WindowCommands.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>

class MeasureWindow;
class QWidget;
class ScreenPicker;
class ScreenRegion;
class SeenScreen;

class ScreenTools : public QObject {
    Q_OBJECT

public:
    explicit ScreenTools(QWidget *window);

    // Picks a colour for the side; the loupe reads it against the other.
    void Pick(Target target, const Rgb &against);
    void MeasureText();
    // What a region chosen to measure comes to.
    void MeasureRegion(const QImage &region);
    // Changes the view open, or chooses a region for one.
    void SeeAs(Vision vision, int severity);
    void ChooseToSee();
    // The colour the view's readout gives its ratio to: the back colour.
    void SetAgainst(const Rgb &back);
    Vision SeenWith() const { return vision_; }
    int Severity() const { return severity_; }

    ScreenPicker *Picker() const { return picker_; }
    ScreenRegion *Region() const { return region_; }
    MeasureWindow *MeasureView() const;
    SeenScreen *ScreenView() const;

signals:
    void Picked(Target target, const Rgb &colour);
    // The text and background measured: they are the pair now.
    void Measured(const Rgb &text, const Rgb &back);

private:
    // What the region being chosen is for.
    enum class RegionFor { Measure, See };
    bool StartRegion(RegionFor purpose);
    void SeeRegion(const QImage &region, const QRect &area);
    bool Busy();

    QWidget *window_;
    ScreenPicker *picker_ = nullptr;
    ScreenRegion *region_ = nullptr;
    Target picking_ = Target::Fore; // the side the pick under way is for
    RegionFor choosing_ = RegionFor::Measure;
    QPointer<MeasureWindow> measureView_;
    QPointer<SeenScreen> screenView_;
    Vision vision_ = Vision::Protanopia;
    int severity_ = 100;
    Rgb against_{255, 255, 255};
};
