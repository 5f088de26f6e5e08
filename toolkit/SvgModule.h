#pragma once

// What the program and its SVG module agree on: the module's file, its one
// function's name and type.

#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QPainter;

inline constexpr char svgModuleName[] = "tintora-svg";
inline constexpr char svgWriterSymbol[] = "TintoraWriteSvg";

using SvgWriter = bool (*)(QIODevice *device, QSize size, const QString &title,
                           const std::function<void(QPainter &)> &paint);
