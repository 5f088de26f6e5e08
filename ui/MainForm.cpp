#include "MainForm.h"

#include "CommandMenu.h"
#include "Contrast.h"
#include "CssColour.h"
#include "Drops.h"
#include "MeasureWindow.h"
#include "MessageWindow.h"
#include "PairStore.h"
#include "Palette.h"
#include "PaletteWindow.h"
#include "ScreenPicker.h"
#include "ScreenRegion.h"
#include "SeenScreen.h"
#include "TextMeasure.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

TfrmTintora *frmTintora = nullptr;
bool FirstPaint = true;

TfrmTintora::TfrmTintora(QWidget *parent) : TForm(parent)
{
    Commands = new CommandMenu(this);
    AcceptFileDrops(this, [this](const QStringList &paths) { OpenDroppedFiles(paths); });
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
    if (ScreenView) {
        ScreenView->SetAgainst(ColourOf(BackSide()));
    }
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
    if (!Picker) {
        Picker = new ScreenPicker(this);
        connect(Picker, &ScreenPicker::Picked, this, [this](TColor colour) {
            AssignColour(SideOf(Picking), ComponentsOf(colour));
            NoteRecentPair();
        });
        connect(Picker, &ScreenPicker::Failed, this,
                [this](const QString &why) { ShowMessage(this, why); });
    }
    // One pick at a time: a second would land its colour after the first;
    // and the screen holds one grab at a time.
    if (Picker->Running() || (Region && Region->Running())) {
        ShowMessage(this, QStringLiteral("A colour pick is under way already."));
        return;
    }
    Picking = target;
    // The loupe shows how the pixel would read against the other side.
    const Side other = SideOf(target == Target::Fore ? Target::Back : Target::Fore);
    Picker->Against = PackedColour(other.redVar, other.greenVar, other.blueVar);
    Picker->Start();
}

void TfrmTintora::MeasureTextOnScreen()
{
    StartRegion(RegionFor::Measure);
}

bool TfrmTintora::StartRegion(RegionFor purpose)
{
    if (!Region) {
        Region = new ScreenRegion(this);
        connect(Region, &ScreenRegion::Chosen, this,
                [this](const QImage &region, const QRect &area) {
                    if (Choosing == RegionFor::Measure) {
                        MeasureRegion(region);
                    } else {
                        SeeRegion(region, area);
                    }
                });
        connect(Region, &ScreenRegion::Failed, this,
                [this](const QString &why) { ShowMessage(this, why); });
    }
    // The screen holds one grab at a time.
    if (Region->Running() || (Picker && Picker->Running())) {
        ShowMessage(this, QStringLiteral("A colour pick is under way already."));
        return false;
    }
    Choosing = purpose;
    return Region->Start(purpose == RegionFor::Measure
                             ? QStringLiteral("the text to measure")
                             : QStringLiteral("the part of the screen to see"));
}

void TfrmTintora::MeasureRegion(const QImage &region)
{
    const MeasuredText measured = MeasureText(region);
    if (!measured.found) {
        ShowMessage(this, QStringLiteral(
                              "There is no text in that region: the colours stay as they were."));
        return;
    }
    AssignColour(ForeSide(), measured.text);
    AssignColour(BackSide(), measured.back);
    NoteRecentPair();
    const QString found = MeasuredMessage(measured);
    if (!MeasureView) {
        MeasureView = new MeasureWindow(this);
    }
    MeasureView->Show(region, measured.varying ? measured.worstAt : QPoint(-1, -1), found);
    ShowMessage(this, found);
}

void TfrmTintora::SeeScreenAs(Vision vision, int severity)
{
    ScreenVision = vision;
    ScreenSeverity = severity;
    if (ScreenView && ScreenView->isVisible()) {
        ScreenView->SetVision(vision, severity);
        ScreenView->raise();
        return;
    }
    ChooseScreenToSee();
}

void TfrmTintora::ChooseScreenToSee()
{
    StartRegion(RegionFor::See);
}

void TfrmTintora::SeeRegion(const QImage &region, const QRect &area)
{
    if (!ScreenView) {
        ScreenView = new SeenScreen(this);
    }
    ScreenView->SetAgainst(ColourOf(BackSide()));
    ScreenView->SetVision(ScreenVision, ScreenSeverity);
    QScreen *screen = QGuiApplication::screenAt(area.center());
    if (screen && !Region->FromDesktop()) {
        ScreenView->ShowLive(screen, area);
    } else {
        ScreenView->ShowStill(region);
    }
    if (!ScreenView->Live()) {
        ShowMessage(this, QStringLiteral("This desktop gives no live picture of the screen: "
                                         "the view shows a still, as it was when chosen."));
    }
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
    NoteRecentPair();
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
    NoteRecentPair();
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
    NoteRecentPair();
    if (parsed.mapped) {
        ShowMessage(this, QStringLiteral("That colour lies outside sRGB: mapped to %1.")
                              .arg(QString::fromStdString(ReadoutText(parsed.colour))));
    }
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

PairStore *TfrmTintora::Pairs()
{
    if (!Store) {
        Store = std::make_unique<PairStore>();
    }
    if (Writer) {
        Writer->Settle(); // what is read here takes in every change given
    }
    return Store.get();
}

PairWriter *TfrmTintora::Writes()
{
    if (!Writer) {
        Writer = std::make_unique<PairWriter>(Pairs()->Path());
        connect(Writer.get(), &PairWriter::said, this,
                [this](const QString &message) { ShowMessage(this, message); });
    }
    return Writer.get();
}

void TfrmTintora::SayStoreNotice()
{
    const QString notice = Pairs()->TakeNotice();
    if (!notice.isEmpty()) {
        ShowMessage(this, notice);
    }
}

void TfrmTintora::NoteRecentPair()
{
    const Rgb fore = ColourOf(ForeSide());
    const Rgb back = ColourOf(BackSide());
    PairStore::AddRecent(SessionRecent, fore, back);
    Writes()->Note(fore, back);
}

void TfrmTintora::SavePair()
{
    const Rgb fore = ColourOf(ForeSide());
    const Rgb back = ColourOf(BackSide());
    const QString offered =
        QString::fromStdString(ReadoutText(fore.Red, fore.Green, fore.Blue) + " on " +
                               ReadoutText(back.Red, back.Green, back.Blue));
    QString name = offered;
    if (!InputQuery(QStringLiteral("Save This Pair"), QStringLiteral("Name of the pair"), name)) {
        return;
    }
    name = name.trimmed();
    if (name.isEmpty()) {
        name = offered;
    }
    // This session's recent pairs go into the file with it, in the same write.
    Writes()->Change([pair = SavedPair{name, fore, back, {}}, recent = SessionRecent](
                         PairStore &store) { return store.Save(pair, recent); },
                     QStringLiteral("Saved \u201C%1\u201D.").arg(name));
}

void TfrmTintora::LoadPair(const SavedPair &pair)
{
    // As the colour dialog sets a colour, side by side.
    AssignColour(ForeSide(), pair.fore);
    AssignColour(BackSide(), pair.back);
    NoteRecentPair();
}

void TfrmTintora::RenamePair(const SavedPair &pair)
{
    QString name = pair.name;
    if (!InputQuery(QStringLiteral("Rename The Pair"), QStringLiteral("Name of the pair"), name) ||
        name.trimmed().isEmpty() || name == pair.name) {
        return;
    }
    Writes()->Change(
        [pair, name = name.trimmed()](PairStore &store) { return store.Rename(pair, name); },
        QString());
}

void TfrmTintora::RemovePair(const SavedPair &pair)
{
    Writes()->Change([pair](PairStore &store) { return store.Remove(pair); },
                     QStringLiteral("Removed \u201C%1\u201D.").arg(pair.name));
}

QList<SavedPair> TfrmTintora::SavedPairs()
{
    const QList<SavedPair> saved = Pairs()->Saved();
    SayStoreNotice();
    return saved;
}

QList<SavedPair> TfrmTintora::RecentPairs()
{
    const QList<SavedPair> kept = Pairs()->Recent();
    SayStoreNotice();
    return kept.isEmpty() ? SessionRecent : kept;
}

void TfrmTintora::OpenPalette()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Palette"), QString(),
        QStringLiteral("Palettes (*.css *.scss *.sass *.less *.json *.gpl *.txt);;All files (*)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty()) {
        OpenPaletteFile(path);
    }
}

bool TfrmTintora::OpenPaletteFile(const QString &path)
{
    // One grid for each file: opened again, it comes to the front.
    const QString whole = QFileInfo(path).absoluteFilePath();
    PaletteWindow *window = GridOf(whole);
    const bool made = !window;
    if (made) {
        window = MakeGrid();
    }
    if (const QString why = window->Open(whole); !why.isEmpty()) {
        if (made) {
            window->deleteLater();
        }
        ShowMessage(this, why);
        return false;
    }
    GridWindow = window;
    return true;
}

void TfrmTintora::OpenDroppedFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        OpenPaletteFile(path);
    }
}

PaletteWindow *TfrmTintora::GridOf(const QString &path) const
{
    const QList<PaletteWindow *> grids = findChildren<PaletteWindow *>();
    const auto found = std::find_if(grids.begin(), grids.end(), [&path](const PaletteWindow *grid) {
        return grid->Path() == path;
    });
    return found == grids.end() ? nullptr : *found;
}

PaletteWindow *TfrmTintora::MakeGrid()
{
    auto *window = new PaletteWindow(this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    AcceptFileDrops(window, [this](const QStringList &paths) { OpenDroppedFiles(paths); });
    window->OnLoad = [this](const Rgb &fore, const Rgb &back) {
        LoadPair({QString(), fore, back, {}});
    };
    window->OnMessage = [this](const QString &message) { ShowMessage(this, message); };
    return window;
}

void TfrmTintora::ShowSavedPairsAsPalette()
{
    // Each distinct colour of the saved pairs, named after the first pair that has it.
    Palette palette;
    for (const SavedPair &pair : SavedPairs()) {
        for (const auto &side : {std::pair{pair.fore, "text"}, std::pair{pair.back, "ground"}}) {
            const Rgb colour = side.first;
            const bool known = std::any_of(
                palette.colours.begin(), palette.colours.end(),
                [colour](const PaletteColour &entry) { return entry.colour.colour == colour; });
            if (!known) {
                palette.colours.push_back({pair.name.toStdString() + " " + side.second,
                                           ::ColourOf(colour),
                                           ReadoutText(colour.Red, colour.Green, colour.Blue)});
            }
        }
    }
    if (palette.colours.size() < 2) {
        ShowMessage(this, QStringLiteral("The saved pairs hold fewer than two colours."));
        return;
    }
    ShowPalette(palette, QStringLiteral("saved pairs"));
}

void TfrmTintora::ShowPalette(const Palette &palette, const QString &title)
{
    // The saved pairs' grid is one, apart from the files' grids.
    PaletteWindow *window = GridOf(QString());
    GridWindow = window ? window : MakeGrid();
    GridWindow->Show(palette, title);
}
