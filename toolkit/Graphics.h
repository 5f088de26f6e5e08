#pragma once

#include "Colour.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

enum TCursor { crDefault, crHandPoint };

QColor ToQColor(TColor colour);
TColor ToTColor(const QColor &colour);

// A pair as an icon, for menus and lists: the fore colour as a square on the
// back colour, in a grey frame that shows it on any menu.
QIcon PairSwatch(const QColor &fore, const QColor &back, int side = 16);

// The nearest installed face to a Windows face name: fixed-pitch faces map to
// the system's monospace family, everything else to its sans-serif family.
QFont NearestFont(const QString &face);

// A drawing surface over a bitmap that keeps what was drawn. The bitmap has the
// owner's size in device pixels, so it stays sharp on high-density screens;
// coordinates are in the owner's logical pixels.
class TCanvas {
public:
    struct TBrush {
        TColor Color = 0xFFFFFF;
    };
    struct TFont {
        QString Name = QStringLiteral("MS Sans Serif");
        int Size = 8; // points
        TColor Color = 0;
    };

    TCanvas(QWidget *owner, QSize size, qreal devicePixelRatio);

    TBrush Brush;
    TFont Font;

    void FillRect(const QRect &rect);
    // Text with its top-left corner at (x, y), on cells filled with the brush.
    void TextOut(int x, int y, const QString &text);

    const QImage &Bitmap() const { return bitmap_; }
    // Makes the bitmap anew at another pixel ratio and draws again, sharp,
    // what was drawn since the canvas was last filled whole.
    void SetDevicePixelRatio(qreal ratio);

private:
    // What was drawn, kept to draw it again at another pixel ratio.
    struct Drawing {
        QRect rect; // a fill; empty for a text
        QPoint at;
        QString text;
        TBrush brush;
        TFont font;
    };

    const QFont &CurrentFont(const TFont &font);
    void Draw(const Drawing &drawing);

    QWidget *owner_;
    QSize size_;
    std::vector<Drawing> drawings_;
    QImage bitmap_;
    QFont font_;
    QString fontName_;
    int fontSize_ = 0;
};
