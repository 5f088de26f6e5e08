#include "MainForm.h"

#include "CommandMenu.h"
#include "Contrast.h"
#include "CssColour.h"
#include "ScreenPicker.h"

TfrmTintora *frmTintora = nullptr;
bool FirstPaint = true;

TfrmTintora::TfrmTintora(QWidget *parent) : TForm(parent)
{
    Commands = new TCommandMenu(this);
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
    Commands->Popup(qobject_cast<QWidget *>(Sender), MousePos);
}

void TfrmTintora::PickForeFromScreen(QObject * /*Sender*/)
{
    PickFromScreen(Target::Fore);
}

void TfrmTintora::PickBackFromScreen(QObject * /*Sender*/)
{
    PickFromScreen(Target::Back);
}

void TfrmTintora::PickFromScreen(Target target)
{
    if (!ScreenPicker) {
        ScreenPicker = new TScreenPicker(this);
        connect(ScreenPicker, &TScreenPicker::Picked, this,
                [this](TColor colour) { AssignColour(SideOf(Picking), ComponentsOf(colour)); });
        connect(ScreenPicker, &TScreenPicker::Failed, this,
                [this](const QString &why) { ShowMessage(this, why); });
    }
    // One pick at a time: a second would land its colour after the first.
    if (ScreenPicker->Running()) {
        ShowMessage(this, QStringLiteral("A colour pick is under way already."));
        return;
    }
    Picking = target;
    // The loupe shows how the pixel would read against the other side.
    const Side other = SideOf(target == Target::Fore ? Target::Back : Target::Fore);
    ScreenPicker->Against = PackedColour(other.redVar, other.greenVar, other.blueVar);
    ScreenPicker->Start();
}

void TfrmTintora::PickColour(const Side &side)
{
    // One dialog for both sides, never preset: it opens on the last colour confirmed.
    if (!ColourDialog->Execute()) {
        return;
    }
    AssignColour(side, ComponentsOf(ColourDialog->Color));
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

QString TfrmTintora::ContrastLine() const
{
    static const char *const names[] = {"", "protanopia", "deuteranopia", "tritanopia",
                                        "achromatopsia"};
    const Rgb fore = SeenAs(Seen, {ForeRed, ForeGreen, ForeBlue});
    const Rgb back = SeenAs(Seen, {BackRed, BackGreen, BackBlue});
    const QString summary = QString::fromStdString(ContrastSummary(fore, back));
    if (Seen == Vision::Normal) {
        return summary;
    }
    return QStringLiteral("Seen with %1: ").arg(QLatin1String(names[static_cast<int>(Seen)])) +
           summary;
}

void TfrmTintora::SwapColours()
{
    const Rgb fore = ColourOf(ForeSide());
    const Rgb back = ColourOf(BackSide());
    AssignColour(ForeSide(), back);
    AssignColour(BackSide(), fore);
}

Readable TfrmTintora::ReadableFor(Target target, double ratio)
{
    const Side other = SideOf(target == Target::Fore ? Target::Back : Target::Fore);
    return ::MakeReadable(ColourOf(SideOf(target)), ColourOf(other), ratio);
}

QString TfrmTintora::WhyNotReadable(Target target, const Readable &readable)
{
    if (readable.alreadyMet) {
        return QStringLiteral("met already");
    }
    return target == Target::Fore ? QStringLiteral("out of reach moving the fore colour")
                                  : QStringLiteral("out of reach moving the back colour");
}

void TfrmTintora::MakeReadable(Target target, double ratio)
{
    const Readable readable = ReadableFor(target, ratio);
    if (!readable.colour) {
        // Run by its key or by assistive technology, where no greyed item showed why.
        ShowMessage(this,
                    QStringLiteral("%1 colour to %2:1: %3.")
                        .arg(target == Target::Fore ? QLatin1String("Fore") : QLatin1String("Back"))
                        .arg(ratio)
                        .arg(WhyNotReadable(target, readable)));
        return;
    }
    AssignColour(SideOf(target), *readable.colour);
}

void TfrmTintora::SetVision(Vision vision)
{
    // Only the sample and its contrast change; the colours stay as they are.
    Seen = vision;
    InputChange(nullptr);
}

void TfrmTintora::CopyAs(Target target, CopyForm form)
{
    const Rgb colour = ColourOf(SideOf(target));
    const Rgb fore = ColourOf(ForeSide());
    const Rgb back = ColourOf(BackSide());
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
    case CopyForm::PairCss:
        text = PairCss(fore, back);
        break;
    case CopyForm::Report:
        text = ContrastReport(fore, back);
        break;
    }
    CopyText(QString::fromStdString(text));
}

void TfrmTintora::PasteInto(Target target)
{
    const CssParse parsed = ParseCssColour(ClipboardText().toStdString());
    if (!parsed.ok) {
        ShowMessage(this, QString::fromStdString(parsed.why));
        return;
    }
    AssignColour(SideOf(target), parsed.colour);
}

void TfrmTintora::KeepAbove(bool above)
{
    SetStayOnTop(above);
}

void TfrmTintora::CopyText(const QString &text)
{
    // As a readout's copy: plain text on the clipboard, and focus where a
    // screen reader says what was copied.
    SetClipboardText(text);
    txtFocusThief->setAccessibleName(QStringLiteral("Copied ") + text.section(u'\n', 0, 0));
    txtFocusThief->SetFocus();
}
