#pragma once

#include "Colour.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <algorithm>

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
    // The most the worst place may read: the lowest among the pixels within
    // two of the glyphs' surest pixels. Where it stands apart from
    // lowestAtLeast, a varying background leaves the worst place unsure
    // between the two.
    double lowestAtMost = 1;
    // The least it may read: the lowest among the background and the pixels
    // beside the glyphs that may be background though taken for theirs.
    double lowestAtLeast = 1;
    // The region's edge cuts through letters: pixels of a colour that stands
    // out from the background, as the glyphs' cores do, lie on it.
    bool cut = false;

    // Unsure by more than 0.05, and more than a smooth gradient changes
    // over the two pixels between the two (2 %).
    bool Unsure() const
    {
        return varying && lowestAtMost - lowestAtLeast > std::max(0.05, lowest * 0.02);
    }
};

// Why a measure gives no pair to set, in words for the user: no text, letters
// cut by the region's edge, text and background within 1.5:1 of each other,
// or a worst place it cannot be sure of. Empty where the pair is sure.
QString MeasureDoubt(const MeasuredText &measured);

// Finds the text in a region: its glyphs' core colour, leaving out the
// anti-aliased edges (mixtures of text and background, grey or subpixel), and
// the background within two pixels of the glyphs beyond those edges. Text so
// thin that no pixel is wholly covered gives the colour of its strongest
// pixels, the most it shows of itself.
MeasuredText MeasureText(const QImage &region);

// What a measure says: "Text #333333 on #7A7A7A (3.21:1)", or with "the worst
// of a varying background (… to …)".
QString MeasuredMessage(const MeasuredText &measured);
