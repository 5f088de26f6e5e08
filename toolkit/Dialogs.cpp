#include "Dialogs.h"

#include "Forms.h"
#include "Graphics.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A closed modal dialog hands activation back to its owner, as the classic
// toolkit does, instead of waiting for a window manager that may not be there.
void ReturnActivation(QWidget *owner)
{
    if (owner && owner->isVisible()) {
        owner->window()->activateWindow();
    }
}

// A dialog's frame has a title and a close button, and nothing to minimise or maximise it.
void DialogFrame(QWidget *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

// Shown active, so that keys reach it even where no window manager hands
// focus to new windows.
int RunModal(QDialog *dialog)
{
    // Once exec() has shown it modal: shown earlier, it would not be modal.
    QTimer activate;
    activate.setSingleShot(true);
    QObject::connect(&activate, &QTimer::timeout, dialog, &QWidget::activateWindow);
    activate.start(0);
    return dialog->exec();
}

} // namespace

TColorDialog::TColorDialog(QWidget *owner) : QObject(owner), owner_(owner) {}

TColorDialog::~TColorDialog()
{
    delete dialog_;
}

bool TColorDialog::Execute()
{
    if (!dialog_) {
        // Qt's own dialog, not a desktop's: it looks and behaves the same everywhere.
        dialog_ = new QColorDialog(owner_);
        dialog_->setOption(QColorDialog::DontUseNativeDialog);
        DialogFrame(dialog_);
    }
    dialog_->setCurrentColor(ToQColor(Color));
    const bool confirmed = RunModal(dialog_) == QDialog::Accepted;
    ReturnActivation(owner_);
    if (!confirmed) {
        return false;
    }
    Color = ToTColor(dialog_->selectedColor());
    return true;
}

QString InputBox(const QString &caption, const QString &prompt, const QString &initial)
{
    QString value = initial;
    return InputQuery(caption, prompt, value) ? value : initial;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    const QString initial = value;
    // Owned by the program's window, so that it shows above a window that stays on top.
    QWidget *owner = QApplication::activeWindow();
    if (!owner && Application) {
        owner = Application->MainForm();
    }
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    DialogFrame(&dialog);

    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    auto *edit = new QLineEdit(initial, &dialog);
    edit->setMaxLength(255);
    edit->selectAll();
    label->setBuddy(edit);
    edit->setAccessibleName(prompt);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    dialog.setMinimumWidth(dialog.fontMetrics().averageCharWidth() * 40);
    dialog.adjustSize();
    dialog.setFixedSize(dialog.size());

    if (const QScreen *screen = dialog.screen()) {
        dialog.move(screen->geometry().center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    edit->setFocus();
    const bool confirmed = RunModal(&dialog) == QDialog::Accepted;
    const QString typed = edit->text();
    dialog.hide();
    ReturnActivation(owner);
    if (confirmed) {
        value = typed;
    }
    return confirmed;
}
