/*
 * An event filter on the window accepts drags that carry local files and hands a drop's paths to
 * the callback; other events go on to the window's own handling.
 */
#include "Drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Other URLs are skipped: one file and one http link give one path, and null data gives none.
QStringList LocalFiles(const QMimeData *data)
{
    QStringList paths;
    if (data && data->hasUrls()) {
        for (const QUrl &url : data->urls()) {
            if (url.isLocalFile()) {
                paths << url.toLocalFile();
            }
        }
    }
    return paths;
}

class FileDrops : public QObject {
public:
    FileDrops(QWidget *window, std::function<void(const QStringList &)> open)
        : QObject(window), open_(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!LocalFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList paths = LocalFiles(drop->mimeData());
            if (!paths.isEmpty()) {
                drop->acceptProposedAction();
                open_(paths);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QStringList &)> open_;
};

} // namespace

void AcceptFileDrops(QWidget *window, std::function<void(const QStringList &paths)> open)
{
    window->setAcceptDrops(true);
    // The window is the filter's QObject parent and deletes it, so the callback must stay callable
    // as long as the window lives.
    window->installEventFilter(new FileDrops(window, std::move(open)));
}
