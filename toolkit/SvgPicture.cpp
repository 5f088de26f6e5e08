#include "SvgPicture.h"

#include "SvgModule.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

// Beside the program's folder, as installed (bin/ and lib/tintora/modules/) and as
// built (each program's folder and lib/tintora/modules/ in the build tree).
QString ModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/tintora/modules/") +
           QString::fromLatin1(svgModuleName);
}

} // namespace

QString PaintSvg(QIODevice *device, QSize size, const QString &title,
                 const std::function<void(QPainter &)> &paint)
{
    // Loaded once and kept: the library stays until the program ends.
    static QLibrary module(ModulePath());
    static const auto write = reinterpret_cast<SvgWriter>(module.resolve(svgWriterSymbol));
    if (!write) {
        return QStringLiteral("the SVG writer could not be loaded (%1)").arg(module.errorString());
    }
    return write(device, size, title, paint) ? QString()
                                             : QStringLiteral("the SVG writer could not write it");
}
