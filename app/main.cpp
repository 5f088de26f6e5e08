#include "MainForm.h"

int main(int argc, char *argv[])
{
    // Tintora reads no command line: Qt is shown only the program's own name.
    int argumentCount = argc > 0 ? 1 : 0;
    PreferX11ForStayOnTop();
    // Ties the window to its desktop entry, for its icon and name in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tintora.Tintora"));
    TApplication application(argumentCount, argv);
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Tintora"));
    Application->CreateForm(frmTintora);
    Application->Run();
    return 0;
}
