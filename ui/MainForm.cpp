#include "MainForm.h"

#include "Colour.h"

TfrmTintora *frmTintora = nullptr;
bool FirstPaint = true;

TfrmTintora::TfrmTintora(QWidget *parent) : TForm(parent) {}

void TfrmTintora::FormPaint(QObject * /*Sender*/)
{
    if (FirstPaint) {
        FirstPaint = false;
        InputChange(nullptr);
    }
}

void TfrmTintora::FormCreate(QObject * /*Sender*/)
{
    frmTintora->SetCaption(QStringLiteral("Tintora v3.08.01"));
    frmTintora->DoubleBuffered = true;
    TCanvas *sample = imgBoth->Canvas();
    sample->Font.Name = QStringLiteral("FIXEDSYS");
    sample->Font.Size = 20;
}

void TfrmTintora::imgForeClick(QObject * /*Sender*/) {}

void TfrmTintora::imgBackClick(QObject * /*Sender*/) {}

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
    sample->Font.Color = fore->Brush.Color;
    sample->Brush.Color = back->Brush.Color;
    sample->FillRect(QRect(0, 0, imgBoth->width(), imgBoth->height()));
    sample->TextOut(15, 5, QStringLiteral("This Is A Test"));
}

void TfrmTintora::sbnForeClick(QObject * /*Sender*/) {}

void TfrmTintora::sbnBackClick(QObject * /*Sender*/) {}

void TfrmTintora::txtForeEnter(QObject * /*Sender*/) {}

void TfrmTintora::txtBackEnter(QObject * /*Sender*/) {}

bool TfrmTintora::IsValidHex(std::string text) const
{
    return ::IsValidHex(std::move(text));
}
