#include "ScreenTools.h"

#include "MeasureWindow.h"
#include "MessageWindow.h"
#include "ScreenPicker.h"
#include "ScreenRegion.h"
#include "SeenScreen.h"
#include "TextMeasure.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

ScreenTools::ScreenTools(QWidget *window) : QObject(window), window_(window) {}

MeasureWindow *ScreenTools::MeasureView() const
{
    return measureView_;
}

SeenScreen *ScreenTools::ScreenView() const
{
    return screenView_;
}

bool ScreenTools::Busy()
{
    // One pick at a time: a second would land its colour after the first;
    // and the screen holds one grab at a time.
    if ((picker_ && picker_->Running()) || (region_ && region_->Running())) {
        ShowMessage(window_, QStringLiteral("A colour pick is under way already."));
        return true;
    }
    return false;
}

void ScreenTools::Pick(Target target, const Rgb &against)
{
    if (!picker_) {
        picker_ = new ScreenPicker(window_);
        connect(picker_, &ScreenPicker::Picked, this,
                [this](TColor colour) { emit Picked(picking_, ComponentsOf(colour)); });
        connect(picker_, &ScreenPicker::Failed, this,
                [this](const QString &why) { ShowMessage(window_, why); });
    }
    if (Busy()) {
        return;
    }
    picking_ = target;
    picker_->Against = PackedColour(against.Red, against.Green, against.Blue);
    picker_->Start();
}

void ScreenTools::MeasureText()
{
    StartRegion(RegionFor::Measure);
}

bool ScreenTools::StartRegion(RegionFor purpose)
{
    if (!region_) {
        region_ = new ScreenRegion(window_);
        connect(region_, &ScreenRegion::Chosen, this,
                [this](const QImage &region, const QRect &area) {
                    if (choosing_ == RegionFor::Measure) {
                        MeasureRegion(region);
                    } else {
                        SeeRegion(region, area);
                    }
                });
        connect(region_, &ScreenRegion::Failed, this,
                [this](const QString &why) { ShowMessage(window_, why); });
    }
    if (Busy()) {
        return false;
    }
    choosing_ = purpose;
    return region_->Start(purpose == RegionFor::Measure
                              ? QStringLiteral("the text to measure")
                              : QStringLiteral("the part of the screen to see"));
}

void ScreenTools::MeasureRegion(const QImage &region)
{
    const MeasuredText measured = ::MeasureText(region);
    // A pair it is not sure of is never set: it says why instead.
    if (const QString doubt = MeasureDoubt(measured); !doubt.isEmpty()) {
        ShowMessage(window_, doubt);
        return;
    }
    emit Measured(measured.text, measured.back);
    const QString found = MeasuredMessage(measured);
    if (!measureView_) {
        measureView_ = new MeasureWindow(window_);
    }
    measureView_->Show(region, measured.varying ? measured.worstAt : QPoint(-1, -1), found);
    ShowMessage(window_, found);
}

void ScreenTools::SeeAs(Vision vision, int severity)
{
    vision_ = vision;
    severity_ = severity;
    if (screenView_ && screenView_->isVisible()) {
        screenView_->SetVision(vision, severity);
        screenView_->raise();
        return;
    }
    ChooseToSee();
}

void ScreenTools::ChooseToSee()
{
    StartRegion(RegionFor::See);
}

void ScreenTools::SetAgainst(const Rgb &back)
{
    against_ = back;
    if (screenView_) {
        screenView_->SetAgainst(back);
    }
}

void ScreenTools::SeeRegion(const QImage &region, const QRect &area)
{
    if (!screenView_) {
        screenView_ = new SeenScreen(window_);
    }
    screenView_->SetAgainst(against_);
    screenView_->SetVision(vision_, severity_);
    QScreen *screen = QGuiApplication::screenAt(area.center());
    if (screen && !region_->FromDesktop()) {
        screenView_->ShowLive(screen, area);
    } else {
        screenView_->ShowStill(region);
    }
    if (!screenView_->Live()) {
        ShowMessage(window_, QStringLiteral("This desktop gives no live picture of the screen: "
                                            "the view shows a still, as it was when chosen."));
    }
}
