#pragma once

#include "Colour.h"

#include <QObject>
#include <QPointer>

class QColorDialog;
class QWidget;

// The colour dialog as a component of its window: Color is the colour it opens
// on and, once the user confirms, the colour chosen (top byte zero).
class TColorDialog : public QObject {
    Q_OBJECT

public:
    explicit TColorDialog(QWidget *owner = nullptr);
    ~TColorDialog() override;

    TColor Color = 0;

    // Modal; true when the user confirms a colour, false on cancel.
    bool Execute();

private:
    QWidget *owner_;
    QPointer<QColorDialog> dialog_;
};

// A modal prompt centred on the screen: the edit's text on "OK", the initial
// text on "Cancel" or Escape.
QString InputBox(const QString &caption, const QString &prompt, const QString &initial);
// The same prompt, telling a cancel apart: true and the text on "OK", false on
// "Cancel" or Escape, with value as it was.
bool InputQuery(const QString &caption, const QString &prompt, QString &value);
