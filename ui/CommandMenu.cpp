#include "CommandMenu.h"

#include "MainForm.h"

#include <QAction>
#include <QMenu>

namespace {

struct Command {
    const char *text; // with its accelerator letter; null for a separator
    QKeySequence::StandardKey standardKey;
    int key; // a key no spin field uses for editing, or 0
    void (*run)(TfrmTintora &form);
};

constexpr auto none = QKeySequence::UnknownKey;

// The commands, in menu order.
const Command commands[] = {
    {"Select the &fore colour…", none, 0, [](TfrmTintora &f) { f.imgForeClick(nullptr); }},
    {"Select the &back colour…", none, 0, [](TfrmTintora &f) { f.imgBackClick(nullptr); }},
    {"&Pick the fore colour from the screen", none, Qt::Key_F11,
     [](TfrmTintora &f) { f.PickForeFromScreen(nullptr); }},
    {"Pic&k the back colour from the screen", none, Qt::Key_F12,
     [](TfrmTintora &f) { f.PickBackFromScreen(nullptr); }},
    {nullptr, none, 0, nullptr},
    {"&Input the fore colour…", none, 0, [](TfrmTintora &f) { f.sbnForeClick(nullptr); }},
    {"I&nput the back colour…", none, 0, [](TfrmTintora &f) { f.sbnBackClick(nullptr); }},
    {nullptr, none, 0, nullptr},
    // A copy is a click on the readout: its focus runs the copy.
    {"&Copy the fore colour", none, 0, [](TfrmTintora &f) { f.txtFore->SetFocus(); }},
    {"C&opy the back colour", none, 0, [](TfrmTintora &f) { f.txtBack->SetFocus(); }},
};

} // namespace

TCommandMenu::TCommandMenu(TfrmTintora *form) : QObject(form), form_(form)
{
    // The actions exist from the start, so that their keys work before the
    // menu is ever shown.
    for (const Command &command : commands) {
        if (!command.text) {
            actions_.append(nullptr);
            continue;
        }
        auto *action = new QAction(QString::fromUtf8(command.text), form_);
        if (command.key) {
            action->setShortcut(QKeySequence(command.key));
        } else if (command.standardKey != none) {
            action->setShortcut(command.standardKey);
        }
        const auto run = command.run;
        connect(action, &QAction::triggered, form_, [this, run] { run(*form_); });
        form_->addAction(action);
        actions_.append(action);
    }
}

void TCommandMenu::Build()
{
    menu_ = new QMenu(form_);
    menu_->setObjectName(QStringLiteral("commandMenu"));
    menu_->setAccessibleName(QStringLiteral("Commands"));
    for (QAction *action : std::as_const(actions_)) {
        if (action) {
            menu_->addAction(action);
        } else {
            menu_->addSeparator();
        }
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
        fieldMenu_->setTitle(QStringLiteral("&Edit field"));
        menu_->insertMenu(menu_->actions().constFirst(), fieldMenu_);
        fieldSeparator_ = menu_->insertSeparator(menu_->actions().at(1));
    }
    menu_->popup(mousePos);
}

QMenu *TCommandMenu::OpenMenu() const
{
    return menu_ && menu_->isVisible() ? menu_ : nullptr;
}
