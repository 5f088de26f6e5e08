#include "MainForm.h"

int main(int argc, char *argv[])
{
    // Tintora reads no command line: Qt is shown only the program's own name.
    int argumentCount = argc > 0 ? 1 : 0;
    TApplication application(argumentCount, argv);
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Tintora"));
    Application->CreateForm(frmTintora);
    Application->Run();
    return 0;
}
