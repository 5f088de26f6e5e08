#include "Pairs.h"

#include "Dialogs.h"
#include "MessageWindow.h"
#include "PairWriter.h"

#include <QWidget>

Pairs::Pairs(QWidget *window) : QObject(window), window_(window) {}

Pairs::~Pairs() = default;

PairStore *Pairs::Store()
{
    if (!store_) {
        store_ = std::make_unique<PairStore>();
    }
    if (writer_) {
        writer_->Settle(); // what is read here takes in every change given
    }
    return store_.get();
}

PairWriter *Pairs::Writes()
{
    if (!writer_) {
        writer_ = std::make_unique<PairWriter>(Store()->Path());
        connect(writer_.get(), &PairWriter::said, this,
                [this](const QString &message) { ShowMessage(window_, message); });
    }
    return writer_.get();
}

void Pairs::SayNotice()
{
    const QString notice = Store()->TakeNotice();
    if (!notice.isEmpty()) {
        ShowMessage(window_, notice);
    }
}

void Pairs::Note(const Rgb &fore, const Rgb &back)
{
    PairStore::AddRecent(sessionRecent_, fore, back);
    Writes()->Note(fore, back);
}

void Pairs::Save(const Rgb &fore, const Rgb &back)
{
    const QString offered =
        QString::fromStdString(ReadoutText(fore.Red, fore.Green, fore.Blue) + " on " +
                               ReadoutText(back.Red, back.Green, back.Blue));
    QString name = offered;
    if (!InputQuery(QStringLiteral("Save This Pair"), QStringLiteral("Name of the pair"), name)) {
        return;
    }
    name = name.trimmed();
    if (name.isEmpty()) {
        name = offered;
    }
    // This session's recent pairs go into the file with it, in the same write.
    Writes()->Change([pair = SavedPair{name, fore, back, {}}, recent = sessionRecent_](
                         PairStore &store) { return store.Save(pair, recent); },
                     QStringLiteral("Saved \u201C%1\u201D.").arg(name));
}

void Pairs::Rename(const SavedPair &pair)
{
    QString name = pair.name;
    if (!InputQuery(QStringLiteral("Rename The Pair"), QStringLiteral("Name of the pair"), name) ||
        name.trimmed().isEmpty() || name == pair.name) {
        return;
    }
    Writes()->Change(
        [pair, name = name.trimmed()](PairStore &store) { return store.Rename(pair, name); },
        QString());
}

void Pairs::Remove(const SavedPair &pair)
{
    Writes()->Change([pair](PairStore &store) { return store.Remove(pair); },
                     QStringLiteral("Removed \u201C%1\u201D.").arg(pair.name));
}

QList<SavedPair> Pairs::Saved()
{
    const QList<SavedPair> saved = Store()->Saved();
    SayNotice();
    return saved;
}

QList<SavedPair> Pairs::Recent()
{
    const QList<SavedPair> kept = Store()->Recent();
    SayNotice();
    return kept.isEmpty() ? sessionRecent_ : kept;
}
