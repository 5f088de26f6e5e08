#pragma once

#include "Colour.h"

#include <QImage>
#include <QPoint>
#include <QString>

// What text in a region of the screen reads as: the colour of its glyphs and
// of the background beside them, where the worst place decides.
struct MeasuredText {
    bool found = false; // false: no text in the region
    Rgb text;
    Rgb back;       // the background beside the glyphs; where it varies, the worst of it
    QPoint worstAt; // where that worst background is, in the region's pixels
    double lowest = 1;
    double highest = 1;
    bool varying = false;
};

// Finds the text in a region: its glyphs' core colour, leaving out the
// anti-aliased edges (mixtures of text and background, grey or subpixel), and
// the background within two pixels of the glyphs beyond those edges. Text so
// thin that no pixel is wholly covered gives the colour of its strongest
// pixels, the most it shows of itself.
MeasuredText MeasureText(const QImage &region);

// What a measure says: "Text #333333 on #7A7A7A (3.21:1)", or with "the worst
// of a varying background (… to …)".
QString MeasuredMessage(const MeasuredText &measured);
