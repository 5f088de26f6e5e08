/*
 * Paints rectangles and text into an off-screen image and then asks the owning widget to repaint.
 * Colours pass between the packed form and Qt's on the way, and font names are mapped to families
 * by nearest kind. The drawing calls read Brush and Font at the moment they run, so set those
 * first.
 */
#include "Graphics.h"

#include <QPainter>
#include <QWidget>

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

QFont NearestFont(const QString &face)
{
    // Faces with the metrics of the Windows ones come first, so that texts fit
    // the boxes they were laid out for; the generic family catches the rest.
    static const std::array<QLatin1String, 6> fixedFaces = {
        QLatin1String("FIXEDSYS"), QLatin1String("Courier"),  QLatin1String("Courier New"),
        QLatin1String("Terminal"), QLatin1String("Consolas"), QLatin1String("Lucida Console")};
    for (const QLatin1String &fixed : fixedFaces) {
        // The whole name must match, in any case: "courier new" gives the fixed font, while
        // "Courier New Bold" falls through to the sans one.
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
    : owner_(owner), bitmap_(size * devicePixelRatio, QImage::Format_RGB32)
{
    // With the ratio set, painters work in logical units: a size of 100x20 at ratio 2 makes 200x40
    // pixels, still addressed as 100x20.
    bitmap_.setDevicePixelRatio(devicePixelRatio);
    bitmap_.fill(Qt::white);
}

const QFont &TCanvas::CurrentFont()
{
    // Rebuilt only when name or size differs. Colour is left out because TextOut applies it as the
    // pen.
    if (Font.Name != fontName_ || Font.Size != fontSize_) {
        fontName_ = Font.Name;
        fontSize_ = Font.Size;
        font_ = NearestFont(fontName_);
        font_.setPointSize(fontSize_);
    }
    return font_;
}

void TCanvas::FillRect(const QRect &rect)
{
    QPainter painter(&bitmap_);
    painter.fillRect(rect, ToQColor(Brush.Color));
    painter.end();
    owner_->update(rect);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    // An opaque background fills the text's cells with the brush, as it draws.
    QPainter painter(&bitmap_);
    painter.setFont(CurrentFont());
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(ToQColor(Brush.Color));
    painter.setPen(ToQColor(Font.Color));
    // drawText wants the baseline but y is the top of the text: y 10 with an ascent of 12 draws at
    // 22.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    painter.end();
    owner_->update();
}
