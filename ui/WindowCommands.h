#pragma once

// What the window can be asked to do beyond its controls' own events. The
// command menu (and so its keys and assistive technology) asks here: never
// the window's handlers, never the parts the window owns.

#include "Oklab.h"

#include <QList>
#include <QString>

struct SavedPair;

// The side a command is for.
enum class Target { Fore, Back };

class WindowCommands {
public:
    enum class CopyForm { Hex, Rgb, Hsl, Oklch, PairCss, Report };

    WindowCommands() = default;
    WindowCommands(const WindowCommands &) = delete;
    WindowCommands &operator=(const WindowCommands &) = delete;
    virtual ~WindowCommands() = default;

    // A side's own controls: its swatch's colour dialog, its typed hex, its
    // readout's copy.
    virtual void SelectColour(Target target) = 0;
    virtual void InputColour(Target target) = 0;
    virtual void CopyColour(Target target) = 0;

    // The pair.
    virtual void CopyAs(Target target, CopyForm form) = 0;
    // The text CopyAs would put on the clipboard now.
    virtual QString CopyAsText(Target target, CopyForm form) const = 0;
    virtual void PasteInto(Target target) = 0;
    virtual void SwapColours() = 0;
    virtual void MakeReadable(Target target, double ratio) = 0;
    // What MakeReadable would give the side now, and why not where it cannot.
    virtual Readable ReadableFor(Target target, double ratio) const = 0;
    // The sample as people with this vision see it; the colours stay.
    virtual void SetVision(Vision vision) = 0;
    virtual Vision SeenWith() const = 0;
    // The pair's contrast, as seen, in one line.
    virtual QString ContrastLine() const = 0;
    virtual void KeepAbove(bool above) = 0;
    virtual bool KeptAbove() const = 0;

    // The screen: a pixel's colour, text measured in a region of it, and the
    // screen as others see it.
    virtual void PickFromScreen(Target target) = 0;
    virtual void MeasureTextOnScreen() = 0;
    virtual void SeeScreenAs(Vision vision, int severity) = 0;
    virtual void ChooseScreenToSee() = 0;
    virtual Vision ScreenVision() const = 0;
    virtual int ScreenSeverity() const = 0;

    // Pairs that last.
    virtual void SavePair() = 0;
    virtual void LoadPair(const SavedPair &pair) = 0;
    virtual void RenamePair(const SavedPair &pair) = 0;
    virtual void RemovePair(const SavedPair &pair) = 0;
    virtual QList<SavedPair> SavedPairs() = 0;
    virtual QList<SavedPair> RecentPairs() = 0;

    // Palettes' grids.
    virtual void OpenPalette() = 0;
    virtual void ShowSavedPairsAsGrid() = 0;
};

// Why a readable target cannot act, in a few words.
QString WhyNotReadable(Target target, const Readable &readable);
