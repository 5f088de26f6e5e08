#pragma once

#include <QAbstractSpinBox>

class QLineEdit;
class QMenu;

// A numeric field with spin buttons that behaves as the classic toolkit's:
// OnChange on every change of its text, whatever the cause; only digits, signs
// and the decimal separator may be typed; a text that is not a number reads as
// MinValue; an out-of-range value is corrected only when focus moves on.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    void SetMaxValue(int value) { maxValue_ = value; }
    void SetMaxLength(int length);

    // The text as a number, unclamped; MinValue when the text is not a number.
    int Value() const;
    // Clamps to MinValue..MaxValue and shows the decimal form.
    void SetValue(int value);

    QString Text() const;
    void SetText(const QString &text);

    QLineEdit *Editor() const { return lineEdit(); }
    // The field's own editing commands and its steps, for a context menu.
    QMenu *CreateEditMenu(QWidget *parent);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;

signals:
    void OnChange(QObject *Sender);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int CheckValue(int value) const;
    bool AcceptsTyped(const QString &typed) const;
    bool FitsTyped(const QString &typed) const;
    static bool IsEditingShortcut(const QKeyEvent *event);

    int minValue_ = 0;
    int maxValue_ = 0;
    static constexpr int increment_ = 1;
};
