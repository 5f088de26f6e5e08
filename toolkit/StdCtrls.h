#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// A static text, centred at the top of its box.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget *parent = nullptr);
};

// A one-line edit. OnEnter fires whenever it receives focus, which a click gives
// even when it is read-only and not a tab stop.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    // The text it already shows changes nothing and fires nothing.
    void SetText(const QString &text);
    void SetTabStop(bool tabStop);
    void SelectAll() { selectAll(); }
    // Replaces the clipboard's content, of any kind, by the selection as plain text.
    void CutToClipboard() { cut(); }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    // Keeps the description current with the text: "%1" stands for the text.
    void SetAccessibleDescriptionFormat(const QString &format);

signals:
    void OnEnter(QObject *Sender);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QString descriptionFormat_;
};

// A button that never takes focus and shows one half of a two-image glyph: the
// left when enabled, the right when disabled.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget *parent = nullptr);

    // The glyph's bottom-left pixel gives the colour drawn transparent.
    void SetGlyph(const QImage &glyph, int numGlyphs);

signals:
    void OnClick(QObject *Sender);
};

// A line edit in a row of controls is squeezed to a sliver when the row is
// short of room ("slate" showing "late"): this one keeps room for that many
// average characters, or its placeholder, beside its clear button.
void HoldCharacters(QLineEdit *edit, int count);
