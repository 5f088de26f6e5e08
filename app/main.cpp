#include "Accessible.h"
#include "Grids.h"
#include "MainForm.h"
#include "Startup.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char *const usage = "Usage: tintora [--help | --version] [PALETTE...]\n";

// The command-line answers that need no display. Any other argument goes to Qt.
bool AnsweredFromCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            std::puts("Choose a text and background colour pair as #RRGGBB text.\n"
                      "Each PALETTE file (CSS, Sass, design tokens, GIMP palette, list)\n"
                      "opens a contrast grid of its own beside the window.\n"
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
    PassNoDescriptorsOverX11();
    // Ties the window to its desktop entry, for its icon and name in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tintora.Tintora"));
    ExitPlainlyWithoutDisplay();
    TApplication application(argc, argv);
    DisplayIsOpen();
    InstallAccessibleInterfaces();
    EndWhenMainWindowIsDestroyed();
    // Qt has taken its own options out; what is left is palette files, or
    // an option of no one's.
    QStringList palettes;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        if (options && std::strcmp(argv[i], "--") == 0) {
            options = false;
        } else if (options && argv[i][0] == '-') {
            std::fprintf(stderr, "tintora: unknown option %s\n%s", argv[i], usage);
            return 2;
        } else {
            palettes << QString::fromLocal8Bit(argv[i]);
        }
    }
    Application->Initialize();
    Application->SetTitle(QStringLiteral("Tintora"));
    Application->CreateForm(frmTintora);
    // Once the window is up, as it always starts: each palette's grid beside it.
    QTimer::singleShot(0, frmTintora, [palettes] {
        for (const QString &palette : palettes) {
            frmTintora->Palettes->Open(palette);
        }
    });
    Application->Run();
    return 0;
}
