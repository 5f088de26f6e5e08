#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QPainter;

// Paints a picture into an SVG file of size (one pixel to a CSS pixel), with
// a title. Qt's SVG writer lives in a module of the program's own, loaded at
// the first picture: a start, which draws none, maps none of it. Empty on
// success, else why not.
QString PaintSvg(QIODevice *device, QSize size, const QString &title,
                 const std::function<void(QPainter &)> &paint);
