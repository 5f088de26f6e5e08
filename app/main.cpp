#include "Accessible.h"
#include "MainForm.h"
#include "Startup.h"

#include <cstdio>
#include <cstring>

namespace {

const char *const usage = "Usage: tintora [--help | --version]\n";

// The command-line answers that need no display. Any other argument goes to Qt.
bool AnsweredFromCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            std::puts("Choose a text and background colour pair as #RRGGBB text.\n"
                      "Qt's own options (-platform NAME, -display DISPLAY, ...) are accepted.\n"
                      "In the window, Menu or Shift+F10 opens the command menu.");
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("tintora " TINTORA_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (AnsweredFromCommandLine(argc, argv)) {
        return 0;
    }
    PreferX11ForStayOnTop();
    // Ties the window to its desktop entry, for its icon and name in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tintora.Tintora"));
    ExitPlainlyWithoutDisplay();
    TApplication application(argc, argv);
    DisplayIsOpen();
    InstallAccessibleInterfaces();
    EndWhenMainWindowIsDestroyed();
    // Qt has taken its own options out; anything left is no option of ours.
    if (argc > 1) {
        std::fprintf(stderr, "tintora: unknown option %s\n%s", argv[1], usage);
        return 2;
    }
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Tintora"));
    Application->CreateForm(frmTintora);
    Application->Run();
    return 0;
}
