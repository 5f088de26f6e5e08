#pragma once

#include <QImage>

// The executable's resources, compiled in as XPM data and read by XpmImage:
// no image-format plugin is looked for, and no image reader's code is read
// in at start for two small pictures.
extern const char *const *const MAINICON;
extern const char *const *const TYPEIN;

// The image of compiled-in XPM data, in ARGB32, "None" transparent. Null for
// data it does not read: more than two characters a pixel, a colour other
// than #RRGGBB or None, rows of the wrong length.
QImage XpmImage(const char *const *xpm);
