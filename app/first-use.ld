/* The code a start does not run, placed after the code it does: the kernel
   reads a program's pages in blocks around each one first touched, so code
   of the grids, the screen tools, the palette and CSS colour readers, make
   readable and the portal lying among the start's own would be read in and
   kept at every start. Their static initialisers (.text.startup) run at
   every start, and stay with the start's code. Added to the linker's own
   script (INSERT), which places everything else. */
SECTIONS
{
    .text.first_use :
    {
        *libtintora_palette.a:*(.text .text.[!s]*)
        *libtintora_picker.a:*(.text .text.[!s]*)
        *libtintora_ui.a:PaletteWindow.cpp.o(.text .text.[!s]*)
        *libtintora_ui.a:GridModel.cpp.o(.text .text.[!s]*)
        *libtintora_ui.a:CellPainter.cpp.o(.text .text.[!s]*)
        *libtintora_ui.a:PairWriter.cpp.o(.text .text.[!s]*)
        *libtintora_ui.a:PairStore.cpp.o(.text .text.[!s]*)
        *libtintora_ui.a:MeasureWindow.cpp.o(.text .text.[!s]*)
        *libtintora_ui.a:MessageWindow.cpp.o(.text .text.[!s]*)
        *libtintora_desktop.a:Portal.cpp.o(.text .text.[!s]*)
        *libtintora_desktop.a:ScreenChanges.cpp.o(.text .text.[!s]*)
        *libtintora_toolkit.a:Files.cpp.o(.text .text.[!s]*)
        *libtintora_toolkit.a:SvgPicture.cpp.o(.text .text.[!s]*)
        *libtintora_colour.a:Css*.cpp.o(.text .text.[!s]*)
        *libtintora_colour.a:ColourSpaces.cpp.o(.text .text.[!s]*)
        *libtintora_colour.a:Composite.cpp.o(.text .text.[!s]*)
    }
}
INSERT AFTER .text;
