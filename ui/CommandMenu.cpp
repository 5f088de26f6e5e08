#include "CommandMenu.h"

#include "ActnList.h"
#include "Contrast.h"
#include "Graphics.h"
#include "Menus.h"
#include "Oklab.h"
#include "PairStore.h"
#include "TSpinEdit.h"
#include "WindowCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QIcon>
#include <QMenu>

#include <functional>

namespace {

using F = WindowCommands;
using Form = WindowCommands::CopyForm;

// Where a command goes: the menu itself, or one of its submenus.
enum class Place { Menu, CopyAs, Readable, SeeAs, Pairs, SeeScreen, Severity };

struct Command {
    Place place;
    const char *text;    // with its accelerator letter; null for a separator
    QKeyCombination key; // a key no spin field uses for editing, or none
    std::function<void(F &)> run;
    // For one choice of several in its submenu: whether it is the one chosen.
    std::function<bool(const F &)> chosen = nullptr;
    // What the item shows after its name as the menu opens: the text it copies.
    std::function<QString(const F &)> shows = nullptr;
};

// A Copy as item: it shows what it copies.
Command CopyAsCommand(const char *text, Target target, Form form)
{
    return {Place::CopyAs,
            text,
            {},
            [target, form](F &f) { f.CopyAs(target, form); },
            nullptr,
            [target, form](const F &f) { return f.CopyAsText(target, form); }};
}

// The make-readable targets, in menu order.
struct ReadableTarget {
    const char *text;
    Target side;
    double ratio;
};
const ReadableTarget readableTargets[] = {
    {"&Fore colour to AA (4.5:1)", Target::Fore, 4.5},
    {"F&ore colour to AAA (7:1)", Target::Fore, 7.0},
    {"&Back colour to AA (4.5:1)", Target::Back, 4.5},
    {"B&ack colour to AAA (7:1)", Target::Back, 7.0},
};

const char *const visionTexts[] = {"&Normal vision", "&Protanopia (no red cones)",
                                   "&Deuteranopia (no green cones)", "&Tritanopia (no blue cones)",
                                   "&Achromatopsia (no colour)"};

// The commands, in menu order.
std::vector<Command> Commands()
{
    const auto none = Place::Menu;
    std::vector<Command> commands = {
        {none, "Select the &fore colour…", {}, [](F &f) { f.SelectColour(Target::Fore); }},
        {none, "Select the &back colour…", {}, [](F &f) { f.SelectColour(Target::Back); }},
        {none, "&Pick the fore colour from the screen", Qt::Key_F11,
         [](F &f) { f.PickFromScreen(Target::Fore); }},
        {none, "Pic&k the back colour from the screen", Qt::Key_F12,
         [](F &f) { f.PickFromScreen(Target::Back); }},
        {none, "Measure te&xt on the screen…", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_M),
         [](F &f) { f.MeasureTextOnScreen(); }},
        {none, nullptr, {}, nullptr},
        {none, "&Input the fore colour…", {}, [](F &f) { f.InputColour(Target::Fore); }},
        {none, "I&nput the back colour…", {}, [](F &f) { f.InputColour(Target::Back); }},
        {none, nullptr, {}, nullptr},
        // The readout's own copy, at once: not through focus, which an
        // inactive window gets only when it is activated.
        {none, "&Copy the fore colour", {}, [](F &f) { f.CopyColour(Target::Fore); }},
        {none, "C&opy the back colour", {}, [](F &f) { f.CopyColour(Target::Back); }},
        CopyAsCommand("&Fore colour as #RRGGBB", Target::Fore, Form::Hex),
        CopyAsCommand("F&ore colour as rgb()", Target::Fore, Form::Rgb),
        CopyAsCommand("Fo&re colour as hsl()", Target::Fore, Form::Hsl),
        CopyAsCommand("Fore colour as o&klch()", Target::Fore, Form::Oklch),
        CopyAsCommand("&Back colour as #RRGGBB", Target::Back, Form::Hex),
        CopyAsCommand("B&ack colour as rgb()", Target::Back, Form::Rgb),
        CopyAsCommand("Ba&ck colour as hsl()", Target::Back, Form::Hsl),
        CopyAsCommand("Back colour as oklc&h()", Target::Back, Form::Oklch),
        {Place::CopyAs, nullptr, {}, nullptr},
        CopyAsCommand("The &pair as CSS", Target::Fore, Form::PairCss),
        CopyAsCommand("Contrast repor&t", Target::Fore, Form::Report),
        {none, "Paste into the fo&re colour", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_F),
         [](F &f) { f.PasteInto(Target::Fore); }},
        {none, "Paste into the back co&lour", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_B),
         [](F &f) { f.PasteInto(Target::Back); }},
        {none, nullptr, {}, nullptr},
        {none, "&Swap fore and back", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_S),
         [](F &f) { f.SwapColours(); }},
        {none, nullptr, {}, nullptr},
        // Followed by the saved and the recent pairs, listed as the menu opens.
        {Place::Pairs, "Sa&ve this pair…", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_D),
         [](F &f) { f.SavePair(); }},
        {none, "Op&en palette…", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_O),
         [](F &f) { f.OpenPalette(); }},
        {none, "Saved pairs as a &grid", {}, [](F &f) { f.ShowSavedPairsAsGrid(); }},
    };
    for (const ReadableTarget &target : readableTargets) {
        commands.push_back({Place::Readable, target.text, {}, [target](F &f) {
                                f.MakeReadable(target.side, target.ratio);
                            }});
    }
    for (int i = 0; i < 5; ++i) {
        const auto vision = static_cast<Vision>(i);
        commands.push_back(
            {Place::SeeAs, visionTexts[i], {}, [vision](F &f) { f.SetVision(vision); }});
    }
    // The screen as others see it: a deficiency and its severity, each run
    // showing the view (choosing its region first where none is open).
    for (int i = 1; i < 5; ++i) {
        const auto vision = static_cast<Vision>(i);
        commands.push_back({Place::SeeScreen,
                            visionTexts[i],
                            {},
                            [vision](F &f) { f.SeeScreenAs(vision, f.ScreenSeverity()); },
                            [vision](const F &f) { return f.ScreenVision() == vision; }});
    }
    commands.push_back({Place::SeeScreen, nullptr, {}, nullptr});
    static const char *const severities[] = {"10 %", "20 %", "30 %", "40 %", "50 %",
                                             "60 %", "70 %", "80 %", "90 %", "100 %"};
    for (int i = 0; i < 10; ++i) {
        const int severity = (i + 1) * 10;
        commands.push_back({Place::Severity,
                            severities[i],
                            {},
                            [severity](F &f) { f.SeeScreenAs(f.ScreenVision(), severity); },
                            [severity](const F &f) { return f.ScreenSeverity() == severity; }});
    }
    commands.push_back({Place::SeeScreen, nullptr, {}, nullptr});
    commands.push_back({Place::SeeScreen, "&Choose the part to see…",
                        QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_E),
                        [](F &f) { f.ChooseScreenToSee(); }});
    return commands;
}

// Where an item keeps its name without what it shows.
const char *const plainText = "tintoraPlainText";

// Text as one line of a menu: a text of several lines by its first, and an
// ampersand no accelerator.
QString MenuText(const QString &text)
{
    const QString trimmed = text.trimmed();
    QString line = trimmed.section(u'\n', 0, 0);
    if (line.size() < trimmed.size()) {
        line += QStringLiteral(" \u2026");
    }
    return line.replace(u'&', QLatin1String("&&"));
}

} // namespace

CommandMenu::CommandMenu(QWidget *window, WindowCommands &commands)
    : QObject(window), window_(window), commands_(commands)
{
    // The actions are made at the first of their keys, the menu's first
    // opening, or assistive technology's first look at the window.
    QList<QKeyCombination> keys;
    for (const Command &command : Commands()) {
        if (command.key != QKeyCombination()) {
            keys.append(command.key);
        }
    }
    actions_ = new TActionList(window_, keys, [this] { MakeActions(); });
}

void CommandMenu::MakeActions()
{
    // Every one is an action of the window.
    visions_ = new QActionGroup(this);
    for (const Command &command : Commands()) {
        Item item{static_cast<int>(command.place), nullptr};
        if (command.text) {
            auto *action = new QAction(QString::fromUtf8(command.text), window_);
            action->setProperty(plainText, action->text());
            if (command.key != QKeyCombination()) {
                action->setShortcut(QKeySequence(command.key));
            }
            const auto run = command.run;
            connect(action, &QAction::triggered, window_, [this, run] { run(commands_); });
            if (command.place == Place::SeeAs) {
                action->setCheckable(true);
                action->setChecked(commands_.SeenWith() ==
                                   static_cast<Vision>(visions_->actions().size()));
                visions_->addAction(action);
            }
            if (command.chosen) {
                QActionGroup *&group = choices_[static_cast<int>(command.place)];
                if (!group) {
                    group = new QActionGroup(this);
                }
                action->setCheckable(true);
                action->setChecked(command.chosen(commands_));
                group->addAction(action);
                chosen_.append({action, command.chosen});
            }
            if (command.shows) {
                shows_.append({action, command.shows});
            }
            window_->addAction(action);
            item.action = action;
        }
        items_.append(item);
    }
    keepAbove_ = new QAction(QStringLiteral("Keep above other &windows"), window_);
    keepAbove_->setCheckable(true);
    keepAbove_->setChecked(true);
    connect(keepAbove_, &QAction::toggled, window_, [this](bool on) { commands_.KeepAbove(on); });
    window_->addAction(keepAbove_);
}

void CommandMenu::Build()
{
    menu_ = new QMenu(window_);
    menu_->setObjectName(QStringLiteral("commandMenu"));
    menu_->setAccessibleName(QStringLiteral("Commands"));
    // The head: how readable the pair is now.
    head_ = AddHeading(menu_, QString());
    menu_->addSeparator();

    QMenu *copyAs = nullptr;
    QMenu *readable = nullptr;
    QMenu *seeAs = nullptr;
    QMenu *seeScreen = nullptr;
    QMenu *severity = nullptr;
    for (const Item &item : std::as_const(items_)) {
        QMenu *into = menu_;
        switch (static_cast<Place>(item.place)) {
        case Place::Menu:
            break;
        case Place::Pairs:
            menu_->addAction(item.action);
            saved_ = menu_->addMenu(QStringLiteral("Save&d pairs"));
            recent_ = menu_->addMenu(QStringLiteral("Recen&t pairs"));
            connect(saved_, &QMenu::aboutToShow, this, &CommandMenu::ListSaved);
            connect(recent_, &QMenu::aboutToShow, this, &CommandMenu::ListRecent);
            continue;
        case Place::CopyAs:
            if (!copyAs) {
                copyAs = menu_->addMenu(QStringLiteral("Cop&y as"));
            }
            into = copyAs;
            break;
        case Place::Readable:
            if (!readable) {
                readable = menu_->addMenu(QStringLiteral("&Make readable"));
                readable_ = readable;
            }
            into = readable;
            break;
        case Place::SeeAs:
            if (!seeAs) {
                seeAs = menu_->addMenu(QStringLiteral("See &as"));
                // Ticked while the sample is seen otherwise than with normal vision.
                seeAs_ = seeAs->menuAction();
                seeAs_->setCheckable(true);
            }
            into = seeAs;
            break;
        case Place::SeeScreen:
            if (!seeScreen) {
                seeScreen = menu_->addMenu(QStringLiteral("See t&he screen as"));
            }
            into = seeScreen;
            break;
        case Place::Severity:
            if (!severity) {
                // Within the screen's submenu, which comes first in the table.
                severity = (seeScreen ? seeScreen : menu_)->addMenu(QStringLiteral("&Severity"));
            }
            into = severity;
            break;
        }
        if (item.action) {
            into->addAction(item.action);
        } else {
            into->addSeparator();
        }
    }
    menu_->addSeparator();
    menu_->addAction(keepAbove_);
    connect(menu_, &QMenu::aboutToShow, this, &CommandMenu::Update);
    connect(menu_, &QMenu::aboutToHide, this, &CommandMenu::Reopen);
}

void CommandMenu::Update()
{
    // The tooltip's ratio and verdicts, without its word on the sample: a
    // menu as wide as the whole line would hide the window.
    head_->setText(commands_.ContrastLine().section(QStringLiteral(" \u00B7 The sample"), 0, 0));
    for (const auto &[action, chosen] : std::as_const(chosen_)) {
        action->setChecked(chosen(commands_));
    }
    keepAbove_->setChecked(commands_.KeptAbove());
    seeAs_->setChecked(commands_.SeenWith() != Vision::Normal);
    for (const auto &[action, shows] : std::as_const(shows_)) {
        action->setText(action->property(plainText).toString() + QStringLiteral(": ") +
                        MenuText(shows(commands_)));
    }
    // Each target: met already, out of reach with that side alone, or open.
    // One that cannot act says why in its text, in italics, and stays
    // enabled: a menu skips disabled items, so the keyboard and screen
    // readers could never reach it to read why. Run, it says why again.
    int i = 0;
    for (QAction *action : readable_->actions()) {
        const ReadableTarget &target = readableTargets[i];
        const Readable result = commands_.ReadableFor(target.side, target.ratio);
        QString text = QString::fromUtf8(target.text);
        if (!result.colour) {
            text += QStringLiteral(": ") + WhyNotReadable(target.side, result);
        }
        action->setText(text);
        QFont font = action->font();
        font.setItalic(!result.colour);
        action->setFont(font);
        ++i;
    }
}

void CommandMenu::Reopen()
{
    // Outside the menu the pair goes on changing: its keys and assistive
    // technology find every target by its plain name.
    int i = 0;
    for (QAction *action : readable_->actions()) {
        action->setText(QString::fromUtf8(readableTargets[i++].text));
        action->setFont(QFont());
    }
    for (const auto &shown : std::as_const(shows_)) {
        shown.first->setText(shown.first->property(plainText).toString());
    }
}

void CommandMenu::Popup(QWidget *control, QPoint mousePos)
{
    if (OpenMenu()) {
        return; // the Menu key can ask twice: as a key and as a context-menu event
    }
    if (!menu_) {
        actions_->Make();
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

QMenu *CommandMenu::OpenMenu() const
{
    return menu_ && menu_->isVisible() ? menu_ : nullptr;
}

namespace {

QString PairText(const SavedPair &pair)
{
    return QString::fromStdString(ReadoutText(pair.fore.Red, pair.fore.Green, pair.fore.Blue) +
                                  " on " +
                                  ReadoutText(pair.back.Red, pair.back.Green, pair.back.Blue) +
                                  ", " + RatioText(ContrastRatio(pair.fore, pair.back)));
}

// The pair as it reads: its fore drawn on its back.
QIcon PairIcon(const SavedPair &pair)
{
    return PairSwatch(ToQColor(PackedColour(pair.fore.Red, pair.fore.Green, pair.fore.Blue)),
                      ToQColor(PackedColour(pair.back.Red, pair.back.Green, pair.back.Blue)));
}

// A pair as a menu shows it, after its name where it has one: an ampersand
// in the name is no accelerator.
QString Named(const SavedPair &pair)
{
    if (pair.name.isEmpty()) {
        return PairText(pair);
    }
    return QString(pair.name).replace(u'&', QLatin1String("&&")) + QStringLiteral(": ") +
           PairText(pair);
}

} // namespace

bool CommandMenu::ListPairs(QMenu *menu, const QList<SavedPair> &pairs, const QString &none)
{
    menu->clear();
    if (pairs.isEmpty()) {
        AddPlaceholder(menu, none);
        return false;
    }
    for (const SavedPair &pair : pairs) {
        QAction *action = menu->addAction(PairIcon(pair), Named(pair));
        connect(action, &QAction::triggered, window_, [this, pair] { commands_.LoadPair(pair); });
    }
    return true;
}

void CommandMenu::ListSaved()
{
    const QList<SavedPair> pairs = commands_.SavedPairs();
    if (!ListPairs(saved_, pairs, QStringLiteral("No pair saved yet"))) {
        return;
    }
    saved_->addSeparator();
    QMenu *rename = saved_->addMenu(QStringLiteral("&Rename"));
    QMenu *remove = saved_->addMenu(QStringLiteral("Re&move"));
    for (const SavedPair &pair : pairs) {
        connect(rename->addAction(Named(pair) + QStringLiteral("…")), &QAction::triggered, window_,
                [this, pair] { commands_.RenamePair(pair); });
        connect(remove->addAction(Named(pair)), &QAction::triggered, window_,
                [this, pair] { commands_.RemovePair(pair); });
    }
}

void CommandMenu::ListRecent()
{
    ListPairs(recent_, commands_.RecentPairs(), QStringLiteral("No recent pair"));
}
