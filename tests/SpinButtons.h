#pragma once

// Where a spin field's arrow buttons are, as its style draws them.

#include "TSpinEdit.h"

#include <QStyle>
#include <QStyleOptionSpinBox>

inline QPoint SpinButton(TSpinEdit *field, bool up)
{
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    return field->style()
        ->subControlRect(QStyle::CC_SpinBox, &option,
                         up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, field)
        .center();
}
