#pragma once

// Tintora's one window. The colour lives twice: visibly in the six spin fields,
// and in the colour pair (ForeRed ... BackBlue) of the colour model. Every change
// of a field's text runs InputChange, which copies the fields into the pair and
// the pair into both readouts, both swatches and the sample; the commands (the
// colour dialog, the typed hex) only assign fields and let that refresh draw.
// Clicking a readout copies its text through the hidden field txtFocusThief.
// The form description (MainFormDescription.cpp) places every control and
// binds every handler.
// Every command beyond the controls' own is listed in the command menu
// (CommandMenu.cpp), which asks the window's commands (WindowCommands.h),
// never its handlers. The window owns, beside its controls, the parts those
// commands reach: the saved and recent pairs (Pairs), the screen tools
// (ScreenTools) and the palette grids (Grids). Each of them sets a colour
// only through SetColour or SetColours, which assign the side's spin fields
// as the colour dialog does.

#include "Colour.h"
#include "FormDescription.h"
#include "Oklab.h"
#include "WindowCommands.h"

#include <QPoint>

#include <memory>
#include <string>

class CommandMenu;
class Grids;
class Pairs;
class ScreenTools;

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

    // What the commands (WindowCommands.h) ask of the window: the work of a
    // side's handlers, and the pair, each colour set as the side's controls
    // set it, through its spin fields, and noted among the recent pairs.
    void SelectColour(Target target);
    void InputColour(Target target);
    void CopyColour(Target target);
    Rgb ColourOf(Target target) const;
    void SetColour(Target target, const Rgb &rgb);
    void SetColours(const Rgb &fore, const Rgb &back);
    // Plain text on the clipboard, said as a readout's copy is said.
    void CopyText(const QString &text);
    // How the sample is drawn: as people with this vision see it.
    void SetVision(Vision vision);
    Vision SeenWith() const { return Seen; }
    // The pair's contrast, as seen, in one line: the sample's tooltip.
    QString ContrastLine() const;

    // The parts beyond the described window, each made with it and its own.
    Pairs *KeptPairs = nullptr;
    ScreenTools *Screen = nullptr;
    Grids *Palettes = nullptr;
    // The commands beyond the controls' own, and their menu, made when it first opens.
    std::unique_ptr<WindowCommands> Commands;
    CommandMenu *Menu = nullptr;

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
    Side SideOf(Target target) { return target == Target::Fore ? ForeSide() : BackSide(); }
    TColor AsSeen(TColor colour) const;
    // A whole colour was set: the pair goes first in the recent pairs.
    void NoteRecentPair();

    Vision Seen = Vision::Normal;
    void TypeColour(const Side &side);
    static void AssignColour(const Side &side, const Rgb &rgb);
    void CopyReadout(TEdit *readout);
};

extern TfrmTintora *frmTintora;

// True until the window first paints; that paint runs the first refresh.
extern bool FirstPaint;
