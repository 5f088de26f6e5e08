#pragma once

// Tintora's one window. The colour lives twice: visibly in the six spin fields,
// and in the colour pair (ForeRed ... BackBlue) of the colour model. Every change
// of a field's text runs InputChange, which copies the fields into the pair and
// the pair into both readouts, both swatches and the sample; the commands (the
// colour dialog, the typed hex) only assign fields and let that refresh draw.
// Clicking a readout copies its text through the hidden field txtFocusThief.
// Every command beyond the controls' own is listed in the command menu
// (CommandMenu.cpp), which runs the same handlers.
// The form description (MainFormDescription.cpp) places every control and
// binds every handler.

#include "Colour.h"
#include "FormDescription.h"
#include "Oklab.h"
#include "PairStore.h"
#include "PairWriter.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <QPointer>

#include <memory>
#include <string>

class CommandMenu;
class PaletteWindow;
struct Palette;
class ScreenPicker;
class ScreenRegion;
class MeasureWindow;
class SeenScreen;

class TfrmTintora : public TForm {
    Q_OBJECT

public:
    explicit TfrmTintora(QWidget *parent = nullptr);

    static const TFormDescription<TfrmTintora> &Description();

    TImage *imgBoth = nullptr;
    TImage *imgFore = nullptr;
    TImage *imgBack = nullptr;
    TColorDialog *ColourDialog = nullptr;
    TSpinEdit *seFR = nullptr;
    TSpinEdit *seFG = nullptr;
    TSpinEdit *seFB = nullptr;
    TSpinEdit *seBR = nullptr;
    TSpinEdit *seBG = nullptr;
    TSpinEdit *seBB = nullptr;
    TLabel *Label1 = nullptr;
    TLabel *Label2 = nullptr;
    TLabel *Label3 = nullptr;
    TLabel *Label4 = nullptr;
    TLabel *Label5 = nullptr;
    TLabel *Label6 = nullptr;
    TLabel *Label7 = nullptr;
    TLabel *Label8 = nullptr;
    TEdit *txtFore = nullptr;
    TEdit *txtBack = nullptr;
    TSpeedButton *sbnFore = nullptr;
    TSpeedButton *sbnBack = nullptr;
    TEdit *txtFocusThief = nullptr;

    void FormPaint(QObject *Sender);
    void FormCreate(QObject *Sender);
    void imgForeClick(QObject *Sender);
    void imgBackClick(QObject *Sender);
    void InputChange(QObject *Sender);
    void sbnForeClick(QObject *Sender);
    void sbnBackClick(QObject *Sender);
    void txtForeEnter(QObject *Sender);
    void txtBackEnter(QObject *Sender);
    void FormContextPopup(QObject *Sender, QPoint MousePos);
    void PickForeFromScreen(QObject *Sender);
    void PickBackFromScreen(QObject *Sender);

    // The readable-pair commands, run from the command menu.
    enum class Target { Fore, Back };
    void SwapColours();
    void MakeReadable(Target target, double ratio);
    // What MakeReadable would give the side now, and why not where it cannot.
    Readable ReadableFor(Target target, double ratio);
    static QString WhyNotReadable(Target target, const Readable &readable);
    void SetVision(Vision vision);
    Vision SeenWith() const { return Seen; }
    enum class CopyForm { Hex, Rgb, Hsl, Oklch, PairCss, Report };
    void CopyAs(Target target, CopyForm form);
    void PasteInto(Target target);
    void KeepAbove(bool above);
    // The pair's contrast, as seen, in one line: the sample's tooltip.
    QString ContrastLine() const;

    // Pairs that last: saved with a name, and the recent ones, kept in a
    // store made at its first use.
    void SavePair();
    void LoadPair(const SavedPair &pair);
    void RenamePair(const SavedPair &pair);
    void RemovePair(const SavedPair &pair);
    QList<SavedPair> SavedPairs();
    QList<SavedPair> RecentPairs();
    PairStore *Pairs();

    // A palette's contrast grid, in a window made at its first use.
    void OpenPalette();
    bool OpenPaletteFile(const QString &path);
    void ShowSavedPairsAsPalette();
    PaletteWindow *MakeGrid();
    // The open grid of that file, by its whole path; empty for the saved pairs' grid.
    PaletteWindow *GridOf(const QString &path) const;
    // Files dropped on the window or a grid: a grid for each.
    void OpenDroppedFiles(const QStringList &paths);
    QPointer<PaletteWindow> GridWindow; // the grid shown last

    // The commands beyond the controls' own; the menu is made when it first opens.
    CommandMenu *Commands = nullptr;
    // Made at the first pick.
    ScreenPicker *Picker = nullptr;

    // Text on the screen: a region of it chosen, and the pair its text and
    // background make set as fore and back.
    void MeasureTextOnScreen();
    void MeasureRegion(const QImage &region);
    ScreenRegion *Region = nullptr; // made at the first measure
    QPointer<MeasureWindow> MeasureView;

    // The screen as others see it, in a window of its own: the deficiency
    // and severity change the view open, or choose a region for one.
    void SeeScreenAs(Vision vision, int severity);
    void ChooseScreenToSee();
    void SeeRegion(const QImage &region, const QRect &area);
    Vision ScreenVision = Vision::Protanopia;
    int ScreenSeverity = 100;
    QPointer<SeenScreen> ScreenView;

private:
    bool IsValidHex(std::string text) const;

    // The twin handlers differ only in which side's controls and variables they use.
    struct Side {
        TSpinEdit *red;
        TSpinEdit *green;
        TSpinEdit *blue;
        Component &redVar;
        Component &greenVar;
        Component &blueVar;
        TEdit *readout;
    };
    Side ForeSide() { return {seFR, seFG, seFB, ForeRed, ForeGreen, ForeBlue, txtFore}; }
    Side BackSide() { return {seBR, seBG, seBB, BackRed, BackGreen, BackBlue, txtBack}; }

    void PickColour(const Side &side);
    void PickFromScreen(Target target);
    // What the region being chosen is for.
    enum class RegionFor { Measure, See };
    RegionFor Choosing = RegionFor::Measure;
    bool StartRegion(RegionFor purpose);
    // The side the pick under way is for.
    Target Picking = Target::Fore;
    Side SideOf(Target target) { return target == Target::Fore ? ForeSide() : BackSide(); }
    static Rgb ColourOf(const Side &side) { return {side.redVar, side.greenVar, side.blueVar}; }
    TColor AsSeen(TColor colour) const;
    void CopyText(const QString &text);

    // A whole colour was set: the pair goes first in the recent pairs.
    void NoteRecentPair();
    void SayStoreNotice();
    void ShowPalette(const Palette &palette, const QString &title);
    std::unique_ptr<PairStore> Store;
    // Changes are written off this thread; Pairs() waits for them.
    std::unique_ptr<PairWriter> Writer;
    PairWriter *Writes();
    QList<SavedPair> SessionRecent; // before anything is saved, kept here alone

    // How the sample is drawn: as people with this vision see it.
    Vision Seen = Vision::Normal;
    void TypeColour(const Side &side);
    static void AssignColour(const Side &side, const Rgb &rgb);
    void CopyReadout(TEdit *readout);
};

extern TfrmTintora *frmTintora;

// True until the window first paints; that paint runs the first refresh.
extern bool FirstPaint;
