#include "MainForm.h"

#include "Clipbrd.h"
#include "CommandMenu.h"
#include "Contrast.h"
#include "Drops.h"
#include "FormCommands.h"
#include "Grids.h"
#include "MessageWindow.h"
#include "Pairs.h"
#include "ScreenTools.h"

TfrmTintora *frmTintora = nullptr;
bool FirstPaint = true;

TfrmTintora::TfrmTintora(QWidget *parent) : TForm(parent)
{
    KeptPairs = new Pairs(this);
    Screen = new ScreenTools(this);
    connect(Screen, &ScreenTools::Picked, this, &TfrmTintora::SetColour);
    connect(Screen, &ScreenTools::Measured, this, &TfrmTintora::SetColours);
    Palettes = new Grids(this);
    connect(Palettes, &Grids::Load, this, &TfrmTintora::SetColours);
    AcceptFileDrops(this, [this](const QStringList &paths) { Palettes->OpenDropped(paths); });
    Commands = std::make_unique<FormCommands>(*this);
    Menu = new CommandMenu(this, *Commands);
}

void TfrmTintora::FormPaint(QObject * /*Sender*/)
{
    if (FirstPaint) {
        FirstPaint = false;
        InputChange(nullptr);
    }
}

void TfrmTintora::FormCreate(QObject * /*Sender*/)
{
    frmTintora->SetCaption(QStringLiteral("Tintora v" TINTORA_VERSION));
    frmTintora->DoubleBuffered = true;
    TCanvas *sample = imgBoth->Canvas();
    sample->Font.Name = QStringLiteral("FIXEDSYS");
    sample->Font.Size = 20;
}

void TfrmTintora::imgForeClick(QObject * /*Sender*/)
{
    PickColour(ForeSide());
}

void TfrmTintora::imgBackClick(QObject * /*Sender*/)
{
    PickColour(BackSide());
}

void TfrmTintora::InputChange(QObject * /*Sender*/)
{
    ForeRed = ClampComponent(seFR->Value());
    ForeGreen = ClampComponent(seFG->Value());
    ForeBlue = ClampComponent(seFB->Value());
    BackRed = ClampComponent(seBR->Value());
    BackGreen = ClampComponent(seBG->Value());
    BackBlue = ClampComponent(seBB->Value());
    const PairView view = ViewOfPair();

    txtFore->SetText(QString::fromStdString(view.ForeText));
    TCanvas *fore = imgFore->Canvas();
    fore->Brush.Color = view.ForePacked;
    fore->FillRect(QRect(0, 0, imgFore->width(), imgFore->height()));

    txtBack->SetText(QString::fromStdString(view.BackText));
    TCanvas *back = imgBack->Canvas();
    back->Brush.Color = view.BackPacked;
    back->FillRect(QRect(0, 0, imgBack->width(), imgBack->height()));

    TCanvas *sample = imgBoth->Canvas();
    sample->Font.Color = AsSeen(fore->Brush.Color);
    sample->Brush.Color = AsSeen(back->Brush.Color);
    sample->FillRect(QRect(0, 0, imgBoth->width(), imgBoth->height()));
    sample->TextOut(15, 5, QStringLiteral("This Is A Test"));

    // How readable the pair is, for hovering and for screen readers.
    const QString contrast = ContrastLine();
    imgBoth->setToolTip(contrast);
    imgBoth->setAccessibleDescription(contrast);
    Screen->SetAgainst(ColourOf(Target::Back));
}

void TfrmTintora::sbnForeClick(QObject * /*Sender*/)
{
    TypeColour(ForeSide());
}

void TfrmTintora::sbnBackClick(QObject * /*Sender*/)
{
    TypeColour(BackSide());
}

void TfrmTintora::txtForeEnter(QObject * /*Sender*/)
{
    CopyReadout(txtFore);
}

void TfrmTintora::txtBackEnter(QObject * /*Sender*/)
{
    CopyReadout(txtBack);
}

void TfrmTintora::FormContextPopup(QObject *Sender, QPoint MousePos)
{
    Menu->Popup(qobject_cast<QWidget *>(Sender), MousePos);
}

void TfrmTintora::SelectColour(Target target)
{
    PickColour(SideOf(target));
}

void TfrmTintora::InputColour(Target target)
{
    TypeColour(SideOf(target));
}

void TfrmTintora::CopyColour(Target target)
{
    CopyReadout(SideOf(target).readout);
}

Rgb TfrmTintora::ColourOf(Target target) const
{
    return target == Target::Fore ? Rgb{ForeRed, ForeGreen, ForeBlue}
                                  : Rgb{BackRed, BackGreen, BackBlue};
}

void TfrmTintora::SetColour(Target target, const Rgb &rgb)
{
    AssignColour(SideOf(target), rgb);
    NoteRecentPair();
}

void TfrmTintora::SetColours(const Rgb &fore, const Rgb &back)
{
    // As the colour dialog sets a colour, side by side.
    AssignColour(ForeSide(), fore);
    AssignColour(BackSide(), back);
    NoteRecentPair();
}

void TfrmTintora::PickColour(const Side &side)
{
    // One dialog for both sides, never preset: it opens on the last colour confirmed.
    if (!ColourDialog->Execute()) {
        return;
    }
    AssignColour(side, ComponentsOf(ColourDialog->Color));
    NoteRecentPair();
}

void TfrmTintora::TypeColour(const Side &side)
{
    const QString typed =
        InputBox(QStringLiteral("Enter Hex Colour"),
                 QStringLiteral("Please Enter The 6 Character Hex Value"), QString());
    // Cancel gives the empty initial text, which is refused like any bad text: silently.
    const std::string digits(WithoutHash(typed.toStdString()));
    if (!IsValidHex(digits)) {
        return;
    }
    AssignColour(side, HexComponents(digits));
    NoteRecentPair();
}

void TfrmTintora::AssignColour(const Side &side, const Rgb &rgb)
{
    // Each assignment that changes a field's text refreshes through its OnChange.
    side.red->SetValue(rgb.Red);
    side.green->SetValue(rgb.Green);
    side.blue->SetValue(rgb.Blue);
    side.redVar = ClampComponent(side.red->Value());
    side.greenVar = ClampComponent(side.green->Value());
    side.blueVar = ClampComponent(side.blue->Value());
    side.readout->SetText(
        QString::fromStdString(ReadoutText(side.redVar, side.greenVar, side.blueVar)));
}

void TfrmTintora::CopyReadout(TEdit *readout)
{
    // The readout is read-only, so the copy goes by way of the hidden field,
    // which then keeps focus: every later click enters the readout again.
    txtFocusThief->SetText(readout->Text());
    txtFocusThief->SelectAll();
    txtFocusThief->CutToClipboard();
    // What a screen reader says when focus lands there.
    txtFocusThief->setAccessibleName(QStringLiteral("Copied ") + readout->Text());
    txtFocusThief->SetFocus();
}

bool TfrmTintora::IsValidHex(std::string text) const
{
    return ::IsValidHex(std::move(text));
}

TColor TfrmTintora::AsSeen(TColor colour) const
{
    const Rgb seen = SeenAs(Seen, ComponentsOf(colour));
    return PackedColour(seen.Red, seen.Green, seen.Blue);
}

namespace {

const char *const visionNames[] = {"", "protanopia", "deuteranopia", "tritanopia", "achromatopsia"};

} // namespace

QString TfrmTintora::ContrastLine() const
{
    const Rgb fore = SeenAs(Seen, {ForeRed, ForeGreen, ForeBlue});
    const Rgb back = SeenAs(Seen, {BackRed, BackGreen, BackBlue});
    const QString summary = QString::fromStdString(ContrastSummary(fore, back));
    if (Seen == Vision::Normal) {
        return summary;
    }
    return QStringLiteral("Seen with %1: ")
               .arg(QLatin1String(visionNames[static_cast<int>(Seen)])) +
           summary;
}

void TfrmTintora::SetVision(Vision vision)
{
    // Only the sample and its contrast change; the colours stay as they are.
    Seen = vision;
    InputChange(this);
    // Said below the window for as long as it lasts: the sample alone shows it.
    ShowStanding(this, vision == Vision::Normal
                           ? QString()
                           : QStringLiteral("The sample is seen with %1 (See as \u25B8 Normal "
                                            "vision ends it).")
                                 .arg(QLatin1String(visionNames[static_cast<int>(vision)])));
}

void TfrmTintora::CopyText(const QString &text)
{
    // As a readout's copy: plain text on the clipboard, and focus where a
    // screen reader says what was copied.
    SetClipboardText(text);
    txtFocusThief->setAccessibleName(QStringLiteral("Copied ") + text.section(u'\n', 0, 0));
    txtFocusThief->SetFocus();
}

void TfrmTintora::NoteRecentPair()
{
    KeptPairs->Note(ColourOf(Target::Fore), ColourOf(Target::Back));
}
