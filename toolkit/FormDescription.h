#pragma once

// A form description is data: the window's settings and, for each control, its
// field, place, texts and settings, and the handler its event calls. LoadForm
// makes the controls, stores each in its field and binds the handlers.

#include "Clipbrd.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "TImage.h"
#include "TSpinEdit.h"

#include <QRect>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

struct TFormSettings {
    const char *Caption = "";
    int ClientWidth = 0;
    int ClientHeight = 0;
    bool FixedSize = false;  // a single, not resizable, frame
    bool MaximizeBox = true; // border icons: system menu and minimise are always there
    bool StayOnTop = false;
    bool ScreenCenter = false;
    const char *FontName = "MS Sans Serif";
    int FontHeight = 11; // pixels
    bool ShowHint = false;
};

struct TControlSettings {
    const char *Name = "";
    QRect Place;
    const char *Caption = nullptr; // a label's text, an edit's text
    const char *Hint = nullptr;
    TCursor Cursor = crDefault;
    int TabOrder = -1;
    bool TabStop = true;
    bool ReadOnly = false;
    int Value = 0;
    int MinValue = 0;
    int MaxValue = 0;
    int MaxLength = 0;
    const char *FontName = nullptr; // own font instead of the window's
    int FontHeight = 0;
    const char *const *Glyph = nullptr; // XPM data, one of the Resources
    int NumGlyphs = 1;
    // For screen readers. In an edit's description, %1 stands for its current text.
    const char *AccessibleName = nullptr;
    const char *AccessibleDescription = nullptr;
};

template <class Form> struct TControlEntry {
    using Handler = void (Form::*)(QObject *Sender);
    using Field = std::variant<TImage * Form::*, TLabel * Form::*, TSpeedButton * Form::*,
                               TSpinEdit * Form::*, TEdit * Form::*, TColorDialog * Form::*>;

    TControlEntry(Field field, const char *name, QRect place = {}) : field(field)
    {
        settings.Name = name;
        settings.Place = place;
    }

    // Chained setters, so that each entry reads like its line in a form file.
    TControlEntry Caption(const char *text) const { return With(&TControlSettings::Caption, text); }
    TControlEntry Hint(const char *text) const { return With(&TControlSettings::Hint, text); }
    TControlEntry Cursor(TCursor cursor) const { return With(&TControlSettings::Cursor, cursor); }
    TControlEntry TabOrder(int order) const { return With(&TControlSettings::TabOrder, order); }
    TControlEntry TabStop(bool stop) const { return With(&TControlSettings::TabStop, stop); }
    TControlEntry ReadOnly(bool on) const { return With(&TControlSettings::ReadOnly, on); }
    TControlEntry Value(int value) const { return With(&TControlSettings::Value, value); }
    TControlEntry MinValue(int value) const { return With(&TControlSettings::MinValue, value); }
    TControlEntry MaxValue(int value) const { return With(&TControlSettings::MaxValue, value); }
    TControlEntry MaxLength(int length) const { return With(&TControlSettings::MaxLength, length); }
    TControlEntry Font(const char *name, int height) const
    {
        return With(&TControlSettings::FontName, name).With(&TControlSettings::FontHeight, height);
    }
    TControlEntry Glyph(const char *const *xpm, int count) const
    {
        return With(&TControlSettings::Glyph, xpm).With(&TControlSettings::NumGlyphs, count);
    }
    TControlEntry Accessible(const char *name, const char *description = nullptr) const
    {
        return With(&TControlSettings::AccessibleName, name)
            .With(&TControlSettings::AccessibleDescription, description);
    }
    // A label's control: screen readers hear the label as that control's.
    TControlEntry FocusControl(Field control) const
    {
        TControlEntry entry = *this;
        entry.focusControl = control;
        return entry;
    }
    // The one event each kind has: OnClick, OnChange or OnEnter.
    TControlEntry Event(Handler bound) const
    {
        TControlEntry entry = *this;
        entry.handler = bound;
        return entry;
    }

    Field field;
    TControlSettings settings;
    Handler handler = nullptr;
    std::optional<Field> focusControl;

private:
    template <class T, class V> TControlEntry With(T TControlSettings::*member, V value) const
    {
        TControlEntry entry = *this;
        entry.settings.*member = value;
        return entry;
    }
};

template <class Form> struct TFormDescription {
    using Handler = void (Form::*)(QObject *Sender);
    using PopupHandler = void (Form::*)(QObject *Sender, QPoint MousePos);

    TFormSettings settings;
    Handler onCreate = nullptr;
    Handler onPaint = nullptr;
    std::vector<TControlEntry<Form>> controls;
    PopupHandler onContextPopup = nullptr;
};

// Kind by kind, the settings that are not the program's business to apply.
void ApplyFormSettings(TForm &form, const TFormSettings &settings);
void ApplyControlSettings(QWidget &control, const TControlSettings &settings);
void ApplyControlSettings(TLabel &control, const TControlSettings &settings);
void ApplyControlSettings(TSpeedButton &control, const TControlSettings &settings);
void ApplyControlSettings(TSpinEdit &control, const TControlSettings &settings);
void ApplyControlSettings(TEdit &control, const TControlSettings &settings);
void SetTabOrder(const std::vector<std::pair<int, QWidget *>> &order);
void SetFocusControl(QWidget *label, QWidget *control);
void EnableContextPopup(TForm &form, QWidget &control);

// While the form's controls are made, the application's font is the form's:
// a line edit lays out its empty text in the application's font as it is
// made, which would load the desktop's face at every start though the window
// never draws with it. Other windows load it when they are first made.
class TFormFontScope {
public:
    explicit TFormFontScope(const TForm &form);
    ~TFormFontScope();
    TFormFontScope(const TFormFontScope &) = delete;
    TFormFontScope &operator=(const TFormFontScope &) = delete;

private:
    QFont saved_;
};

template <class Form> void Bind(TImage *c, Form *f, void (Form::*h)(QObject *))
{
    QObject::connect(c, &TImage::OnClick, f, h);
}
template <class Form> void Bind(TSpeedButton *c, Form *f, void (Form::*h)(QObject *))
{
    QObject::connect(c, &TSpeedButton::OnClick, f, h);
}
template <class Form> void Bind(TSpinEdit *c, Form *f, void (Form::*h)(QObject *))
{
    QObject::connect(c, &TSpinEdit::OnChange, f, h);
}
template <class Form> void Bind(TEdit *c, Form *f, void (Form::*h)(QObject *))
{
    QObject::connect(c, &TEdit::OnEnter, f, h);
}
template <class Form, class Control> void Bind(Control *, Form *, void (Form::*)(QObject *)) {}

template <class Form> void LoadForm(Form &form, const TFormDescription<Form> &description)
{
    ApplyFormSettings(form, description.settings);
    const TFormFontScope fontScope(form);
    if (description.onCreate) {
        QObject::connect(&form, &TForm::OnCreate, &form, description.onCreate);
    }
    if (description.onPaint) {
        QObject::connect(&form, &TForm::OnPaint, &form, description.onPaint);
    }

    if (description.onContextPopup) {
        QObject::connect(&form, &TForm::OnContextPopup, &form, description.onContextPopup);
        form.EnableContextPopup();
    }

    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const TControlEntry<Form> &entry : description.controls) {
        std::visit(
            [&](auto field) {
                using Control =
                    std::remove_pointer_t<std::remove_reference_t<decltype(form.*field)>>;
                if constexpr (std::is_same_v<Control, TColorDialog>) {
                    auto *component = new Control(&form);
                    component->setObjectName(QString::fromLatin1(entry.settings.Name));
                    form.*field = component;
                } else {
                    auto *control = new Control(&form);
                    form.*field = control;
                    ApplyControlSettings(*control, entry.settings);
                    if (entry.handler) {
                        Bind(control, &form, entry.handler);
                    }
                    if (entry.settings.TabOrder >= 0) {
                        tabOrder.emplace_back(entry.settings.TabOrder, control);
                    }
                    if (description.onContextPopup) {
                        EnableContextPopup(form, *control);
                    }
                }
            },
            entry.field);
    }
    SetTabOrder(tabOrder);

    const auto widgetOf = [&form](const typename TControlEntry<Form>::Field &field) {
        return std::visit(
            [&form](auto member) -> QWidget * {
                if constexpr (std::is_base_of_v<
                                  QWidget, std::remove_pointer_t<
                                               std::remove_reference_t<decltype(form.*member)>>>) {
                    return form.*member;
                } else {
                    return nullptr;
                }
            },
            field);
    };
    for (const TControlEntry<Form> &entry : description.controls) {
        if (entry.focusControl) {
            SetFocusControl(widgetOf(entry.field), widgetOf(*entry.focusControl));
        }
    }
}
