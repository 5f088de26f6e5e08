#include "Graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <array>

QColor ToQColor(TColor colour)
{
    const Rgb rgb = ComponentsOf(colour);
    return {rgb.Red, rgb.Green, rgb.Blue};
}

TColor ToTColor(const QColor &colour)
{
    return PackedColour(static_cast<Component>(colour.red()),
                        static_cast<Component>(colour.green()),
                        static_cast<Component>(colour.blue()));
}

QIcon PairSwatch(const QColor &fore, const QColor &back, int side)
{
    QPixmap swatch(side, side);
    swatch.fill(back);
    QPainter painter(&swatch);
    const int inset = side / 4;
    painter.fillRect(QRect(inset, inset, side - 2 * inset, side - 2 * inset), fore);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, side - 1, side - 1);
    painter.end();
    return QIcon(swatch);
}

QFont NearestFont(const QString &face)
{
    // Faces with the metrics of the Windows ones come first, so that texts fit
    // the boxes they were laid out for; the generic family catches the rest.
    static const std::array<QLatin1String, 6> fixedFaces = {
        QLatin1String("FIXEDSYS"), QLatin1String("Courier"),  QLatin1String("Courier New"),
        QLatin1String("Terminal"), QLatin1String("Consolas"), QLatin1String("Lucida Console")};
    for (const QLatin1String &fixed : fixedFaces) {
        if (face.compare(fixed, Qt::CaseInsensitive) == 0) {
            QFont font;
            font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                              QStringLiteral("monospace")});
            font.setStyleHint(QFont::Monospace);
            font.setFixedPitch(true);
            return font;
        }
    }
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Arial"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

TCanvas::TCanvas(QWidget *owner, QSize size, qreal devicePixelRatio)
    : owner_(owner), size_(size), bitmap_(size * devicePixelRatio, QImage::Format_RGB32)
{
    bitmap_.setDevicePixelRatio(devicePixelRatio);
    bitmap_.fill(Qt::white);
}

const QFont &TCanvas::CurrentFont(const TFont &font)
{
    if (font.Name != fontName_ || font.Size != fontSize_) {
        fontName_ = font.Name;
        fontSize_ = font.Size;
        font_ = NearestFont(fontName_);
        font_.setPointSize(fontSize_);
    }
    return font_;
}

void TCanvas::Draw(const Drawing &drawing)
{
    QPainter painter(&bitmap_);
    if (!drawing.rect.isEmpty()) {
        painter.fillRect(drawing.rect, ToQColor(drawing.brush.Color));
        return;
    }
    // An opaque background fills the text's cells with the brush, as it draws.
    // Text the face has is drawn by the face alone: the list of other faces
    // to fall back on, sorted by fontconfig over every installed font, is
    // asked for only by text with a character it lacks.
    const QFont &font = CurrentFont(drawing.font);
    QFont single = font;
    single.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics faceAlone(single);
    const bool inFace = std::all_of(drawing.text.begin(), drawing.text.end(),
                                    [&faceAlone](QChar c) { return faceAlone.inFont(c); });
    painter.setFont(inFace ? single : font);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(ToQColor(drawing.brush.Color));
    painter.setPen(ToQColor(drawing.font.Color));
    painter.drawText(drawing.at + QPoint(0, painter.fontMetrics().ascent()), drawing.text);
}

void TCanvas::FillRect(const QRect &rect)
{
    if (rect.contains(QRect(QPoint(0, 0), size_))) {
        drawings_.clear(); // nothing drawn before shows any more
    }
    drawings_.push_back({rect, {}, {}, Brush, Font});
    Draw(drawings_.back());
    owner_->update(rect);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    drawings_.push_back({{}, QPoint(x, y), text, Brush, Font});
    Draw(drawings_.back());
    owner_->update();
}

void TCanvas::SetDevicePixelRatio(qreal ratio)
{
    if (qFuzzyCompare(ratio, bitmap_.devicePixelRatio())) {
        return;
    }
    bitmap_ = QImage(size_ * ratio, QImage::Format_RGB32);
    bitmap_.setDevicePixelRatio(ratio);
    bitmap_.fill(Qt::white);
    for (const Drawing &drawing : drawings_) {
        Draw(drawing);
    }
    owner_->update();
}
