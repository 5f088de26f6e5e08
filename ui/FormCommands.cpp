#include "FormCommands.h"

#include "Clipbrd.h"
#include "Contrast.h"
#include "CssColour.h"
#include "Grids.h"
#include "MainForm.h"
#include "MessageWindow.h"
#include "Pairs.h"
#include "ScreenTools.h"

namespace {

Target Other(Target target)
{
    return target == Target::Fore ? Target::Back : Target::Fore;
}

} // namespace

QString WhyNotReadable(Target target, const Readable &readable)
{
    if (readable.alreadyMet) {
        return QStringLiteral("met already");
    }
    return target == Target::Fore ? QStringLiteral("out of reach moving the fore colour")
                                  : QStringLiteral("out of reach moving the back colour");
}

void FormCommands::SelectColour(Target target)
{
    form_.SelectColour(target);
}

void FormCommands::InputColour(Target target)
{
    form_.InputColour(target);
}

void FormCommands::CopyColour(Target target)
{
    form_.CopyColour(target);
}

void FormCommands::CopyAs(Target target, CopyForm form)
{
    form_.CopyText(CopyAsText(target, form));
}

QString FormCommands::CopyAsText(Target target, CopyForm form) const
{
    const Rgb colour = form_.ColourOf(target);
    const Rgb fore = form_.ColourOf(Target::Fore);
    const Rgb back = form_.ColourOf(Target::Back);
    std::string text;
    switch (form) {
    case CopyForm::Hex:
        text = ReadoutText(colour.Red, colour.Green, colour.Blue);
        break;
    case CopyForm::Rgb:
        text = RgbText(colour);
        break;
    case CopyForm::Hsl:
        text = HslText(colour);
        break;
    case CopyForm::Oklch:
        text = OklchText(colour);
        break;
    case CopyForm::PairCss:
        text = PairCss(fore, back);
        break;
    case CopyForm::Report:
        text = ContrastReport(fore, back);
        break;
    }
    return QString::fromStdString(text);
}

void FormCommands::PasteInto(Target target)
{
    const CssParse parsed = ParseCssColour(ClipboardText().toStdString());
    if (!parsed.ok) {
        ShowMessage(&form_, QString::fromStdString(parsed.why));
        return;
    }
    form_.SetColour(target, parsed.colour);
    if (parsed.mapped) {
        ShowMessage(&form_, QStringLiteral("That colour lies outside sRGB: mapped to %1.")
                                .arg(QString::fromStdString(ReadoutText(parsed.colour))));
    }
}

void FormCommands::SwapColours()
{
    form_.SetColours(form_.ColourOf(Target::Back), form_.ColourOf(Target::Fore));
}

Readable FormCommands::ReadableFor(Target target, double ratio) const
{
    return ::MakeReadable(form_.ColourOf(target), form_.ColourOf(Other(target)), ratio);
}

void FormCommands::MakeReadable(Target target, double ratio)
{
    const Readable readable = ReadableFor(target, ratio);
    if (!readable.colour) {
        // Run by its key or by assistive technology, where no greyed item showed why.
        ShowMessage(&form_,
                    QStringLiteral("%1 colour to %2:1: %3.")
                        .arg(target == Target::Fore ? QLatin1String("Fore") : QLatin1String("Back"))
                        .arg(ratio)
                        .arg(WhyNotReadable(target, readable)));
        return;
    }
    form_.SetColour(target, *readable.colour);
}

void FormCommands::SetVision(Vision vision)
{
    form_.SetVision(vision);
}

Vision FormCommands::SeenWith() const
{
    return form_.SeenWith();
}

QString FormCommands::ContrastLine() const
{
    return form_.ContrastLine();
}

void FormCommands::KeepAbove(bool above)
{
    form_.SetStayOnTop(above);
}

bool FormCommands::KeptAbove() const
{
    return form_.StayOnTop();
}

void FormCommands::PickFromScreen(Target target)
{
    // The loupe shows how the pixel would read against the other side.
    form_.Screen->Pick(target, form_.ColourOf(Other(target)));
}

void FormCommands::MeasureTextOnScreen()
{
    form_.Screen->MeasureText();
}

void FormCommands::SeeScreenAs(Vision vision, int severity)
{
    form_.Screen->SeeAs(vision, severity);
}

void FormCommands::ChooseScreenToSee()
{
    form_.Screen->ChooseToSee();
}

Vision FormCommands::ScreenVision() const
{
    return form_.Screen->SeenWith();
}

int FormCommands::ScreenSeverity() const
{
    return form_.Screen->Severity();
}

void FormCommands::SavePair()
{
    form_.KeptPairs->Save(form_.ColourOf(Target::Fore), form_.ColourOf(Target::Back));
}

void FormCommands::LoadPair(const SavedPair &pair)
{
    form_.SetColours(pair.fore, pair.back);
}

void FormCommands::RenamePair(const SavedPair &pair)
{
    form_.KeptPairs->Rename(pair);
}

void FormCommands::RemovePair(const SavedPair &pair)
{
    form_.KeptPairs->Remove(pair);
}

QList<SavedPair> FormCommands::SavedPairs()
{
    return form_.KeptPairs->Saved();
}

QList<SavedPair> FormCommands::RecentPairs()
{
    return form_.KeptPairs->Recent();
}

void FormCommands::OpenPalette()
{
    form_.Palettes->OpenPalette();
}

void FormCommands::ShowSavedPairsAsGrid()
{
    form_.Palettes->ShowPairs(form_.KeptPairs->Saved());
}
