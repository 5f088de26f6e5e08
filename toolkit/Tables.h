#pragma once

// A table view's corner, where its headers meet, naming what they hold.
// QTableView's corner button draws a blank header section whatever its text,
// and screen readers find no name on it; here it draws the words (elided to
// its width) and gives them as its name and tooltip.

#include <QString>

class QTableView;

void SetCornerText(QTableView *table, const QString &text);
