// The SVG module: Qt's SVG writer, behind one function the program finds by
// name when it first writes a picture.

#include "SvgModule.h"

#include <QPainter>
#include <QRect>
#include <QSvgGenerator>

#include <type_traits>

extern "C" Q_DECL_EXPORT bool TintoraWriteSvg(QIODevice *device, QSize size, const QString &title,
                                              const std::function<void(QPainter &)> &paint)
{
    QSvgGenerator svg;
    svg.setOutputDevice(device);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(), size));
    svg.setResolution(96); // its size in millimetres, one pixel to a CSS pixel
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg)) {
        return false;
    }
    paint(painter);
    return painter.end();
}

// The type the program calls it by.
static_assert(std::is_same_v<decltype(&TintoraWriteSvg), SvgWriter>);
