#pragma once

// Accessible interfaces for the layer's controls, where Qt's own fall short:
// Qt 6.4 hangs answering a line edit's word at an offset before a '#', reads
// an abstract spin box's value as 0, and gives an image no action. Installed
// once, before any window exists; Qt asks the factory only when an assistive
// technology is listening.

#include <QAccessible>
#include <QString>

class QWidget;

void InstallAccessibleInterfaces();

// The character, word, sentence or line of a one-line text at an offset, or
// before or after it: boundaries found by a single pass, for any text and offset.
QString TextAtOffset(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                     int *start, int *end);
QString TextBeforeOffset(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                         int *start, int *end);
QString TextAfterOffset(const QString &text, int offset, QAccessible::TextBoundaryType boundary,
                        int *start, int *end);

// True where a control lies outside the area its window shows.
bool LiesOutsideItsWindow(const QWidget *control);
