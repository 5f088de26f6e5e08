// Every setting of the window and its controls, and which handler each event calls.

#include "MainForm.h"
#include "Resources.h"

const TFormDescription<TfrmTintora> &TfrmTintora::Description()
{
    using F = TfrmTintora;
    using C = TControlEntry<F>;

    // Settings shared by a kind. Every spin field: 3 characters, 0 to 255, and
    // each change refreshes the window. Every edit: no tab stop, so Tab moves
    // only among the spin fields.
    const auto SpinEdit = [](TSpinEdit *F::*field, const char *name, QRect place, int value,
                             int tabOrder) {
        return C(field, name, place)
            .MaxLength(3)
            .MinValue(0)
            .MaxValue(255)
            .Value(value)
            .TabOrder(tabOrder)
            .Event(&F::InputChange);
    };
    const auto Edit = [](TEdit *F::*field, const char *name, QRect place, int tabOrder) {
        return C(field, name, place).TabStop(false).TabOrder(tabOrder);
    };

    static const TFormDescription<F> description{
        TFormSettings{
            "Tintora",       // Caption; FormCreate adds the version
            276, 183,        // ClientWidth x ClientHeight
            true,            // BorderStyle bsSingle
            false,           // BorderIcons: system menu and minimise, no maximise
            true,            // FormStyle fsStayOnTop
            true,            // Position poScreenCenter
            "MS Sans Serif", // Font
            11,              // Font height in pixels: 8 points at 96 per inch
            true,            // ShowHint
        },
        &F::FormCreate,
        &F::FormPaint,
        {
            C(&F::imgBoth, "imgBoth", {8, 136, 257, 41}).Accessible("Sample"),
            C(&F::imgFore, "imgFore", {8, 104, 121, 25})
                .Cursor(crHandPoint)
                .Hint("Click To Select Fore Colour")
                .Event(&F::imgForeClick)
                .Accessible("Foreground swatch", "Choose the foreground colour"),
            C(&F::imgBack, "imgBack", {144, 104, 121, 25})
                .Cursor(crHandPoint)
                .Hint("Click To Select Back Colour")
                .Event(&F::imgBackClick)
                .Accessible("Background swatch", "Choose the background colour"),
            C(&F::ColourDialog, "ColourDialog"),
            C(&F::Label1, "Label1", {8, 8, 121, 25})
                .Caption("Foreground")
                .Font("MS Sans Serif", 16),
            C(&F::Label2, "Label2", {8, 32, 41, 13}).Caption("Red").FocusControl(&F::seFR),
            C(&F::Label3, "Label3", {48, 32, 41, 13}).Caption("Green").FocusControl(&F::seFG),
            C(&F::Label4, "Label4", {88, 32, 41, 13}).Caption("Blue").FocusControl(&F::seFB),
            C(&F::Label5, "Label5", {144, 32, 41, 13}).Caption("Red").FocusControl(&F::seBR),
            C(&F::Label6, "Label6", {184, 32, 41, 13}).Caption("Green").FocusControl(&F::seBG),
            C(&F::Label7, "Label7", {224, 32, 41, 13}).Caption("Blue").FocusControl(&F::seBB),
            C(&F::Label8, "Label8", {144, 8, 121, 25})
                .Caption("Background")
                .Font("MS Sans Serif", 16),
            C(&F::sbnFore, "sbnFore", {104, 72, 23, 22})
                .Glyph(TYPEIN, 2)
                .Cursor(crHandPoint)
                .Hint("Click To Input Fore Colour")
                .Event(&F::sbnForeClick)
                .Accessible("Type the foreground colour",
                            "Type the foreground colour as six hex digits"),
            C(&F::sbnBack, "sbnBack", {240, 72, 23, 22})
                .Glyph(TYPEIN, 2)
                .Cursor(crHandPoint)
                .Hint("Click To Input Back Colour")
                .Event(&F::sbnBackClick)
                .Accessible("Type the background colour",
                            "Type the background colour as six hex digits"),
            SpinEdit(&F::seFR, "seFR", {8, 48, 41, 22}, 0, 0).Accessible("Foreground red"),
            SpinEdit(&F::seFG, "seFG", {48, 48, 41, 22}, 0, 1).Accessible("Foreground green"),
            SpinEdit(&F::seFB, "seFB", {88, 48, 41, 22}, 0, 2).Accessible("Foreground blue"),
            SpinEdit(&F::seBR, "seBR", {144, 48, 41, 22}, 255, 3).Accessible("Background red"),
            SpinEdit(&F::seBG, "seBG", {184, 48, 41, 22}, 255, 4).Accessible("Background green"),
            SpinEdit(&F::seBB, "seBB", {224, 48, 41, 22}, 255, 5).Accessible("Background blue"),
            Edit(&F::txtFore, "txtFore", {8, 72, 89, 21}, 6)
                .ReadOnly(true)
                .Cursor(crHandPoint)
                .Hint("Click To Copy Fore Colour")
                .Event(&F::txtForeEnter)
                .Accessible("Foreground colour", "Foreground colour %1, click to copy"),
            Edit(&F::txtBack, "txtBack", {144, 72, 89, 21}, 7)
                .ReadOnly(true)
                .Cursor(crHandPoint)
                .Hint("Click To Copy Back Colour")
                .Event(&F::txtBackEnter)
                .Accessible("Background colour", "Background colour %1, click to copy"),
            // Below the 183-pixel client area: never seen.
            Edit(&F::txtFocusThief, "txtFocusThief", {8, 200, 257, 21}, 8)
                .Accessible("Copied to the clipboard"),
        },
        &F::FormContextPopup,
    };
    return description;
}
