#pragma once

// Files dropped on a window, from a file manager or a desktop: the window
// takes a drag that carries local files, and open is given their paths.

#include <QStringList>
#include <QWidget>

#include <functional>

void AcceptFileDrops(QWidget *window, std::function<void(const QStringList &paths)> open);
