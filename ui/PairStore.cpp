#include "PairStore.h"

#include "Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

namespace {

std::optional<Rgb> Colour(const QJsonValue &value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return TypedColour(value.toString().toStdString());
}

// A list of pairs, or nothing where any entry is not a pair.
std::optional<QList<SavedPair>> Pairs(const QJsonValue &value, bool named)
{
    if (value.isUndefined()) {
        return QList<SavedPair>();
    }
    if (!value.isArray()) {
        return std::nullopt;
    }
    QList<SavedPair> pairs;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject object = entry.toObject();
        const std::optional<Rgb> fore = Colour(object.value(QLatin1String("fore")));
        const std::optional<Rgb> back = Colour(object.value(QLatin1String("back")));
        const QJsonValue name = object.value(QLatin1String("name"));
        if (!entry.isObject() || !fore || !back || (named && !name.isString())) {
            return std::nullopt;
        }
        QJsonObject rest = object;
        for (const char *known : {"fore", "back", "name"}) {
            rest.remove(QLatin1String(known));
        }
        pairs.append({name.toString(), *fore, *back, rest});
    }
    return pairs;
}

QJsonArray ToJson(const QList<SavedPair> &pairs, bool named)
{
    QJsonArray array;
    for (const SavedPair &pair : pairs) {
        QJsonObject object = pair.rest;
        object.insert(QStringLiteral("fore"), QString::fromStdString(ReadoutText(pair.fore)));
        object.insert(QStringLiteral("back"), QString::fromStdString(ReadoutText(pair.back)));
        if (named) {
            object.insert(QStringLiteral("name"), pair.name);
        }
        array.append(object);
    }
    return array;
}

// The new files of saves killed before they replaced the old one ("pairs.json."
// and six letters). Called under the lock, when no save is under way.
void RemoveLeftovers(const QString &path)
{
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    static const QRegularExpression leftover(QStringLiteral("^.+\\.[A-Za-z0-9]{6}$"));
    for (const QString &name : folder.entryList({file.fileName() + QStringLiteral(".??????")},
                                                QDir::Files | QDir::Hidden)) {
        if (leftover.match(name).hasMatch()) {
            QFile::remove(folder.filePath(name));
        }
    }
}

} // namespace

PairStore::PairStore(QString path, qint64 largestFile)
    : path_(path.isEmpty() ? DefaultPath() : std::move(path)), largestFile_(largestFile)
{
}

QString PairStore::Written() const
{
    // The new file is renamed over the old one, which would replace a link.
    const QFileInfo info(path_);
    return info.isSymLink() ? info.canonicalFilePath() : path_;
}

QString PairStore::DefaultPath()
{
    // The XDG rules: a relative XDG_CONFIG_HOME is ignored, not taken from
    // wherever the program was started.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty() && QDir::isRelativePath(config)) {
        return QDir::homePath() + QStringLiteral("/.config/tintora/pairs.json");
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tintora/pairs.json");
}

QList<SavedPair> PairStore::Saved()
{
    return ReadNow().saved;
}

QList<SavedPair> PairStore::Recent()
{
    return ReadNow().recent;
}

PairStore::Content PairStore::ReadNow()
{
    error_.clear();
    bool exists = false;
    bool unreadable = false;
    Content content = Read(&exists, &unreadable);
    if (!unreadable) {
        return content;
    }
    // A file that cannot be read is set aside under the lock, after reading
    // it again: another window may have just written a good one in its place.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!Lock(lock)) {
        return {};
    }
    return Read(&exists, nullptr);
}

bool PairStore::Lock(QLockFile &lock)
{
    lock.setStaleLockTime(10000);
    if (LockWithin(lock, 5000)) {
        return true;
    }
    switch (lock.error()) {
    case QLockFile::PermissionError:
        error_ =
            QStringLiteral("The folder %1 cannot be written.").arg(QFileInfo(path_).absolutePath());
        break;
    case QLockFile::LockFailedError:
        error_ = QStringLiteral("Another Tintora holds the saved pairs.");
        break;
    default:
        // The lock could not be written: a full disk, most often.
        error_ = QStringLiteral("The pair was not saved: the lock beside the saved pairs "
                                "cannot be written (the disk may be full).");
    }
    return false;
}

QString PairStore::TakeNotice()
{
    QString notice;
    notice.swap(notice_);
    return notice;
}

PairStore::Content PairStore::Read(bool *exists, bool *unreadable)
{
    QFile file(path_);
    const QFileInfo info(path_);
    *exists = info.exists();
    if (!*exists) {
        return {};
    }
    // Only a plain file is read: a pipe would never end, a device never stop.
    if (!info.isFile()) {
        error_ =
            QStringLiteral("The saved pairs cannot be read: %1 is not a plain file.").arg(path_);
        return {};
    }
    QString why;
    Content content;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable for want of permission: nothing to keep aside, nothing to write over.
        error_ = QStringLiteral("The saved pairs cannot be read: %1 (%2).")
                     .arg(path_, file.errorString());
        return {};
    }
    if (file.size() > largestFile_) {
        why = QStringLiteral("it is too large");
    } else {
        QJsonParseError parsed{};
        const QJsonDocument document = QJsonDocument::fromJson(file.read(largestFile_), &parsed);
        const QJsonObject root = document.object();
        const QJsonValue format = root.value(QLatin1String("format"));
        const auto saved = Pairs(root.value(QLatin1String("saved")), true);
        const auto recent = Pairs(root.value(QLatin1String("recent")), false);
        if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
            why = QStringLiteral("it is not JSON");
        } else if (!format.isDouble()) {
            why = QStringLiteral("it has no format version");
        } else if (format.toInt() > formatVersion) {
            why = QStringLiteral("a newer Tintora wrote it");
        } else if (!saved || !recent) {
            why = QStringLiteral("its pairs are not pairs");
        } else {
            content.saved = *saved;
            content.recent = *recent;
            content.rest = root;
            for (const char *known : {"format", "saved", "recent"}) {
                content.rest.remove(QLatin1String(known));
            }
            return content;
        }
    }
    file.close();
    if (unreadable) {
        *unreadable = true; // set aside only under the lock
        return {};
    }
    // Kept aside under a name of its own: the user's data is never written
    // over. Through a link, the file it leads to goes aside beside itself.
    const QString kept = Written();
    const QString aside =
        kept + QStringLiteral(".unreadable-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    if (QFile::rename(kept, aside)) {
        // By its name beside the file, by its whole path beside a link's target.
        notice_ = QStringLiteral("The saved pairs could not be read (%1); the file was kept as %2.")
                      .arg(why, kept == path_ ? QFileInfo(aside).fileName() : aside);
        *exists = false;
    } else {
        error_ = QStringLiteral("The saved pairs could not be read (%1) nor moved aside.").arg(why);
    }
    return {};
}

template <class Change> bool PairStore::Update(Change change, bool create)
{
    error_.clear();
    const QFileInfo info(path_);
    if (!create && !info.exists()) {
        return true; // nothing saved yet: nothing to write
    }
    if (create && !QDir().mkpath(info.absolutePath())) {
        error_ = QStringLiteral("The folder %1 cannot be made.").arg(info.absolutePath());
        return false;
    }
    // One writer at a time: another window's change is read, then ours goes on it.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!Lock(lock)) {
        return false;
    }
    // Resolved before the read, which may set the file a link leads to aside.
    const QString written = Written();
    if (written.isEmpty()) {
        // A link that leads to no file (a dotfiles folder not yet filled) is
        // the user's: left as it is, not replaced by a file of ours.
        error_ = QStringLiteral("The pair was not saved: %1 is a link to %2, where there is no "
                                "file.")
                     .arg(path_, QFileInfo(path_).symLinkTarget());
        return false;
    }
    RemoveLeftovers(written);
    bool exists = false;
    Content content = Read(&exists, nullptr);
    if (!error_.isEmpty()) {
        return false;
    }
    if (!exists && !create) {
        return true; // nothing saved yet: nothing to write
    }
    content.fresh = !exists;
    if (!change(content)) {
        return true; // no change: nothing to write
    }
    return Write(content, written);
}

bool PairStore::Write(const Content &content, const QString &to)
{
    QJsonObject root = content.rest;
    root.insert(QStringLiteral("format"), formatVersion);
    root.insert(QStringLiteral("saved"), ToJson(content.saved, true));
    root.insert(QStringLiteral("recent"), ToJson(content.recent, false));
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // Never a file this store would refuse to read back.
    if (bytes.size() > largestFile_) {
        error_ = QStringLiteral("The pair was not saved: the saved pairs would grow past %1.")
                     .arg(QLocale::c().formattedDataSize(largestFile_, 0));
        return false;
    }
    QString why;
    if (!WriteFileWhole(to, bytes, &why)) {
        error_ = QStringLiteral("The pair was not saved: %1.").arg(why);
        return false;
    }
    return true;
}

bool PairStore::Save(const SavedPair &pair, const QList<SavedPair> &recent)
{
    return Update(
        [&pair, &recent](Content &content) {
            content.saved.append(pair);
            if (content.fresh) {
                for (auto older = recent.crbegin(); older != recent.crend(); ++older) {
                    AddRecent(content.recent, older->fore, older->back);
                }
            }
            return true;
        },
        true);
}

namespace {
qsizetype IndexOf(const QList<SavedPair> &pairs, const SavedPair &pair)
{
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (pairs[i].name == pair.name && pairs[i].fore == pair.fore &&
            pairs[i].back == pair.back) {
            return i;
        }
    }
    return -1;
}
} // namespace

bool PairStore::Rename(const SavedPair &pair, const QString &name)
{
    return Update(
        [&pair, &name](Content &content) {
            const qsizetype at = IndexOf(content.saved, pair);
            if (at < 0) {
                return false;
            }
            content.saved[at].name = name;
            return true;
        },
        false);
}

bool PairStore::Remove(const SavedPair &pair)
{
    return Update(
        [&pair](Content &content) {
            const qsizetype at = IndexOf(content.saved, pair);
            if (at < 0) {
                return false;
            }
            content.saved.removeAt(at);
            return true;
        },
        false);
}

bool PairStore::AddRecent(QList<SavedPair> &recent, const Rgb &fore, const Rgb &back)
{
    if (!recent.isEmpty() && recent.first().fore == fore && recent.first().back == back) {
        return false;
    }
    recent.removeIf([&](const SavedPair &pair) { return pair.fore == fore && pair.back == back; });
    recent.prepend({QString(), fore, back, {}});
    while (recent.size() > recentKept) {
        recent.removeLast();
    }
    return true;
}

bool PairStore::NoteRecent(const Rgb &fore, const Rgb &back)
{
    return NoteRecent(QList<SavedPair>{{QString(), fore, back, {}}});
}

bool PairStore::NoteRecent(const QList<SavedPair> &pairs)
{
    return Update(
        [&pairs](Content &content) {
            bool changed = false;
            for (const SavedPair &pair : pairs) {
                changed = AddRecent(content.recent, pair.fore, pair.back) || changed;
            }
            return changed;
        },
        false);
}
