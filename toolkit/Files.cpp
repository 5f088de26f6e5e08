#include "Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Why(int error)
{
    if (error == ENOSPC || error == EDQUOT) {
        return QStringLiteral("the disk is full");
    }
    if (error == EFBIG) {
        return QStringLiteral("the file would be larger than this system allows");
    }
    if (error == EACCES || error == EPERM || error == EROFS) {
        return QStringLiteral("the folder cannot be written");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

bool WriteFileWhole(const QString &path, const QByteArray &bytes, QString *why)
{
    // A name of its own in the same folder: the rename below must not cross
    // file systems, and a killed writer's leftover is recognised by it.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *why = Why(errno);
        return false;
    }
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        *why = Why(error);
        return false;
    };
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail(n < 0 ? errno : ENOSPC);
        }
        written += n;
    }
    // The mode the old file had, as an editor keeps it; else readable by others.
    struct stat old {};
    const mode_t mode =
        ::stat(QFile::encodeName(path).constData(), &old) == 0 ? old.st_mode & 07777 : 0644;
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        return fail(errno);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        *why = Why(error);
        return false;
    }
    if (std::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        *why = Why(error);
        return false;
    }
    return true;
}

namespace {

// Another process said it waited for the lock, within the last 200 ms.
bool AnotherWaits(const QString &waiting)
{
    const QFileInfo info(waiting);
    if (!info.isFile() || info.lastModified().msecsTo(QDateTime::currentDateTime()) > 200) {
        return false;
    }
    QFile file(waiting);
    return file.open(QIODevice::ReadOnly) &&
           file.read(32).trimmed().toLongLong() != QCoreApplication::applicationPid();
}

bool LeftEmpty(const QString &lock)
{
    const QFileInfo info(lock);
    return info.isFile() && info.size() == 0 &&
           info.lastModified().msecsTo(QDateTime::currentDateTime()) > 1000;
}

// A lock left empty by a writer killed between making it and writing its
// process id holds nothing, but QLockFile takes it as held until it is stale
// by age. Given a second for its writer to fill it, it goes. Between our look
// and the removal another waiter may remove it and take the lock anew, and we
// would remove a held lock: removals take turns under the lock QLockFile
// takes to remove this one, and look again there.
void RemoveIfLeftEmpty(const QString &lock)
{
    if (!LeftEmpty(lock)) {
        return;
    }
    QLockFile removing(lock + QStringLiteral(".rmlock"));
    removing.setStaleLockTime(1000);
    if (removing.tryLock(0) && LeftEmpty(lock)) {
        QFile::remove(lock);
    }
}

// The lock, and the locks QLockFile takes to remove a dead process's lock
// and to remove that one: a kill can leave any of them empty, and an empty
// removal lock would stop those removals for 30 s.
void RemoveEmptyLocks(const QString &lock)
{
    const QString removal = lock + QStringLiteral(".rmlock");
    RemoveIfLeftEmpty(removal + QStringLiteral(".rmlock"));
    RemoveIfLeftEmpty(removal);
    RemoveIfLeftEmpty(lock);
}

} // namespace

bool LockWithin(QLockFile &lock, int timeout)
{
    const QString waiting = lock.fileName() + QStringLiteral(".waiting");
    if (AnotherWaits(waiting)) {
        QThread::msleep(30); // its turn: it tries every 10 ms
    }
    QDeadlineTimer deadline(timeout);
    // A lock that passes from one process to another is busy, not held: the
    // wait goes on while others take their turns, up to twelve times as long.
    const QDeadlineTimer longest(qint64(timeout) * 12);
    qint64 holder = 0;
    bool waited = false;
    for (;;) {
        RemoveEmptyLocks(lock.fileName()); // one may be left empty while we wait
        if (lock.tryLock(0)) {
            if (waited && !AnotherWaits(waiting)) {
                QFile::remove(waiting); // ours, and no one else's since
            }
            return true;
        }
        waited = true;
        if (lock.error() != QLockFile::LockFailedError) {
            return false;
        }
        qint64 pid = 0;
        QString host;
        QString application;
        if (lock.getLockInfo(&pid, &host, &application) && pid != holder) {
            if (holder != 0 && !longest.hasExpired()) {
                deadline.setRemainingTime(timeout);
            }
            holder = pid;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QFile file(waiting);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(QByteArray::number(QCoreApplication::applicationPid()));
        }
        QThread::msleep(10);
    }
}
