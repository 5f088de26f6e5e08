#include "CommandMenu.h"

#include "MainForm.h"

#include <QMenu>

namespace {

struct Command {
    const char *text; // with its accelerator letter
    void (*run)(TfrmTintora &form);
};

// The menu's items, in order; nullptr text is a separator.
const Command commands[] = {
    {"Select &Fore Colour…", [](TfrmTintora &f) { f.imgForeClick(nullptr); }},
    {"Select &Back Colour…", [](TfrmTintora &f) { f.imgBackClick(nullptr); }},
    {nullptr, nullptr},
    {"&Input Fore Colour…", [](TfrmTintora &f) { f.sbnForeClick(nullptr); }},
    {"I&nput Back Colour…", [](TfrmTintora &f) { f.sbnBackClick(nullptr); }},
    {nullptr, nullptr},
    // A copy is a click on the readout: its focus runs the copy.
    {"&Copy Fore Colour", [](TfrmTintora &f) { f.txtFore->SetFocus(); }},
    {"C&opy Back Colour", [](TfrmTintora &f) { f.txtBack->SetFocus(); }},
};

} // namespace

TCommandMenu::TCommandMenu(TfrmTintora *form) : QObject(form), form_(form) {}

void TCommandMenu::Build()
{
    menu_ = new QMenu(form_);
    menu_->setObjectName(QStringLiteral("commandMenu"));
    menu_->setAccessibleName(QStringLiteral("Commands"));
    for (const Command &command : commands) {
        if (!command.text) {
            menu_->addSeparator();
            continue;
        }
        QAction *action = menu_->addAction(QString::fromUtf8(command.text));
        auto run = command.run;
        connect(action, &QAction::triggered, form_, [this, run] { run(*form_); });
    }
}

void TCommandMenu::Popup(QWidget *control, QPoint mousePos)
{
    if (OpenMenu()) {
        return; // the Menu key can ask twice: as a key and as a context-menu event
    }
    if (!menu_) {
        Build();
    }
    delete fieldMenu_; // and its item with it
    delete fieldSeparator_;
    if (auto *field = qobject_cast<TSpinEdit *>(control)) {
        fieldMenu_ = field->CreateEditMenu(menu_);
        fieldMenu_->setTitle(QStringLiteral("&Edit Field"));
        menu_->insertMenu(menu_->actions().constFirst(), fieldMenu_);
        fieldSeparator_ = menu_->insertSeparator(menu_->actions().at(1));
    }
    menu_->popup(mousePos);
}

QMenu *TCommandMenu::OpenMenu() const
{
    return menu_ && menu_->isVisible() ? menu_ : nullptr;
}
