/*
 * Wraps Qt and POSIX file calls in operations that report failure as false or an empty result,
 * with an NSError where the call takes one. Copy, move, replace and remove first check their
 * preconditions, so the usual mistakes get their own code, then ask injected() whether to refuse,
 * and only then change the disk. These operations judge existence by lstat, so a link counts as an
 * item of its own even when it dangles, while the fileExists queries follow links. The injector is
 * one process-wide function behind a mutex.
 */
#include "NSFileManager.h"

#include "PlatformClock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Operation = NSFileManager::Operation;

QMutex &injectorMutex()
{
    static QMutex mutex;
    return mutex;
}

// Read or replace the returned function only with injectorMutex() held.
NSFileManager::FailureInjector &injector()
{
    static NSFileManager::FailureInjector fn;
    return fn;
}

bool injected(Operation op, const QString &path)
{
    NSFileManager::FailureInjector fn;
    {
        QMutexLocker lock(&injectorMutex());
        // The function is copied under the lock and called outside it, so an injector may itself
        // call setFailureInjector() or file operations without deadlock on this non-recursive
        // mutex. A replaced injector may still finish a call begun earlier.
        fn = injector();
    }
    return fn && fn(op, path);
}

QString nameOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

// Fills error if there is one and returns false in either case, so that bool operations can end
// with return fail(...).
bool fail(NSError *error, int code, const QString &path, const QString &description)
{
    if (error) {
        *error = NSError(NSCocoaErrorDomain, code,
            { { NSLocalizedDescriptionKey, description }, { NSFilePathErrorKey, path } });
    }
    return false;
}

// The item itself, links not followed.
bool lstatPath(const QString &path, struct stat *st)
{
    const QByteArray native = QFile::encodeName(path);
    return !native.isEmpty() && ::lstat(native.constData(), st) == 0;
}

bool exists(const QString &path)
{
    struct stat st;
    return lstatPath(path, &st);
}

// False for a link to a folder. The move operation and the subpath walk rely on this to treat such
// a link as a single item.
bool isRealDirectory(const QString &path)
{
    struct stat st;
    return lstatPath(path, &st) && S_ISDIR(st.st_mode);
}

bool setModificationTime(const QString &path, double secondsSince1970)
{
    if (!std::isfinite(secondsSince1970))
        return false;
    // Flooring keeps the nanoseconds from going negative, as the system call requires: -0.25 is
    // second -1 plus 750000000 ns.
    double whole = std::floor(secondsSince1970);
    long nanos = long(std::llround((secondsSince1970 - whole) * 1e9));
    // Rounding can reach a full 1000000000, which tv_nsec does not allow, so it is carried into
    // the seconds.
    if (nanos >= 1000000000L) {
        whole += 1;
        nanos -= 1000000000L;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    times[1].tv_sec = time_t(whole);
    times[1].tv_nsec = nanos;
    const QByteArray native = QFile::encodeName(path);
    return ::utimensat(AT_FDCWD, native.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

double modificationTime(const struct stat &st)
{
    return double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
}

bool isNoSuchFile(int err)
{
    return err == ENOENT || err == ENOTDIR;
}

// Copies one item (recursively for a folder) to a destination that does not
// exist. A failure leaves nothing at the destination.
bool copyTree(const QString &src, const QString &dst, QString *reason)
{
    struct stat st;
    if (!lstatPath(src, &st)) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        const QByteArray raw = QFile::encodeName(src);
        char buffer[4096];
        // readlink() adds no terminator, so one byte of the buffer is kept for it. The stored
        // target is copied as it is, which means a relative link resolves from its new place.
        const ssize_t len = ::readlink(raw.constData(), buffer, sizeof buffer - 1);
        if (len < 0) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        buffer[len] = '\0';
        if (::symlink(buffer, QFile::encodeName(dst).constData()) != 0) {
            *reason = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        if (!QDir().mkdir(dst)) {
            *reason = QStringLiteral("the folder could not be created");
            return false;
        }
        // Hidden and System bring in dot files and dangling links, which would otherwise be
        // missing from the copy; leaving out the . and .. entries keeps the recursion inside the
        // folder.
        const QStringList names = QDir(src).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            if (!copyTree(src + u'/' + name, dst + u'/' + name, reason)) {
                // The whole folder goes, with what was copied so far. That takes nothing older
                // with it, since mkdir() above succeeds only when dst is new.
                QDir(dst).removeRecursively();
                return false;
            }
        }
        // Set after the children, because creating entries in a folder changes its modification
        // time. The result is ignored, so a refused time does not fail the copy.
        setModificationTime(dst, modificationTime(st));
        return true;
    }
    // QFile::copy writes a temporary file beside the destination and renames
    // it into place, so a failed copy leaves no partial file.
    QFile in(src);
    if (!in.copy(dst)) {
        *reason = in.errorString();
        return false;
    }
    setModificationTime(dst, modificationTime(st));
    return true;
}

// Accepts an NSDate or a valid QDateTime. A null NSDate counts as not ok, so that "never" is not
// written as 1970.
NSDate dateFromVariant(const QVariant &v, bool *ok)
{
    *ok = true;
    if (v.metaType() == QMetaType::fromType<NSDate>()) {
        const NSDate d = v.value<NSDate>();
        *ok = !d.isNull();
        return d;
    }
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
        return NSDate::dateWithTimeIntervalSince1970(
            double(v.toDateTime().toMSecsSinceEpoch()) / 1000.0);
    *ok = false;
    return NSDate();
}

} // namespace

NSFileManager *NSFileManager::defaultManager()
{
    static NSFileManager manager;
    return &manager;
}

void NSFileManager::setFailureInjector(FailureInjector fn)
{
    QMutexLocker lock(&injectorMutex());
    // The function applies to every manager in the process; an empty one switches injection off.
    injector() = std::move(fn);
}

bool NSFileManager::fileExistsAtPath(const QString &path) const
{
    return fileExistsAtPathIsDirectory(path, nullptr);
}

bool NSFileManager::fileExistsAtPathIsDirectory(const QString &path, bool *isDirectory) const
{
    // As on the phone, a link answers for what it points at.
    const QFileInfo info(path);
    if (isDirectory)
        *isDirectory = info.exists() && info.isDir();
    return !path.isEmpty() && info.exists();
}

// The checks run from source to destination to parent folder, and the first that fails decides the
// code and the path reported. copyTree() counts on them: it expects a destination that is still
// free.
bool NSFileManager::copyItemAtPathToPathError(
    const QString &src, const QString &dst, NSError *error)
{
    if (!exists(src)) {
        return fail(error, NSFileReadNoSuchFileError, src,
            QStringLiteral("The file \"%1\" couldn't be opened because there is no such file.")
                .arg(nameOf(src)));
    }
    if (exists(dst)) {
        return fail(error, NSFileWriteFileExistsError, dst,
            QStringLiteral("\"%1\" couldn't be copied to \"%2\" because an item with that "
                           "name already exists.")
                .arg(nameOf(src), nameOf(dst)));
    }
    if (!QFileInfo(QFileInfo(dst).absolutePath()).isDir()) {
        return fail(error, NSFileNoSuchFileError, dst,
            QStringLiteral("\"%1\" couldn't be copied to \"%2\" because the folder \"%3\" "
                           "doesn't exist.")
                .arg(nameOf(src), nameOf(dst), nameOf(QFileInfo(dst).absolutePath())));
    }
    QString reason;
    if (injected(Operation::Copy, src) || injected(Operation::Copy, dst))
        reason = QStringLiteral("the file system refused it");
    else if (copyTree(src, dst, &reason))
        return true;
    return fail(error, NSFileWriteUnknownError, dst,
        QStringLiteral("\"%1\" couldn't be copied to \"%2\" (%3).")
            .arg(nameOf(src), nameOf(dst), reason));
}

bool NSFileManager::moveItemAtPathToPathError(
    const QString &src, const QString &dst, NSError *error)
{
    if (!exists(src)) {
        return fail(error, NSFileNoSuchFileError, src,
            QStringLiteral("\"%1\" couldn't be moved because there is no such file.")
                .arg(nameOf(src)));
    }
    if (exists(dst)) {
        return fail(error, NSFileWriteFileExistsError, dst,
            QStringLiteral("\"%1\" couldn't be moved to \"%2\" because an item with that "
                           "name already exists.")
                .arg(nameOf(src), nameOf(dst)));
    }
    QString reason;
    if (injected(Operation::Move, src) || injected(Operation::Move, dst)) {
        reason = QStringLiteral("the file system refused it");
    } else if (isRealDirectory(src)) {
        if (QDir().rename(src, dst))
            return true;
        reason = QStringLiteral("the folder could not be renamed");
    } else {
        QFile file(src);
        if (file.rename(dst)) // falls back to copy and remove across file systems
            return true;
        reason = file.errorString();
    }
    return fail(error, NSFileWriteUnknownError, src,
        QStringLiteral("\"%1\" couldn't be moved to \"%2\" (%3).")
            .arg(nameOf(src), nameOf(dst), reason));
}

// The destination comes first here, the reverse of copy and move. rename() puts src in place of
// dst in one step, so a reader of dst finds the old item or the new one; dst need not exist. It
// does not work across file systems, and a folder with content cannot be replaced.
bool NSFileManager::replaceItemAtPathWithItemAtPathError(
    const QString &dst, const QString &src, NSError *error)
{
    if (!exists(src)) {
        return fail(error, NSFileNoSuchFileError, src,
            QStringLiteral("\"%1\" couldn't be moved because there is no such file.")
                .arg(nameOf(src)));
    }
    QString reason;
    if (injected(Operation::Replace, src) || injected(Operation::Replace, dst)) {
        reason = QStringLiteral("the file system refused it");
    } else if (::rename(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData())
        == 0) {
        return true;
    } else {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    return fail(error, NSFileWriteUnknownError, dst,
        QStringLiteral("\"%1\" couldn't be replaced (%2).").arg(nameOf(dst), reason));
}

bool NSFileManager::removeItemAtPathError(const QString &path, NSError *error)
{
    struct stat st;
    // lstat makes a link removable even when its target is gone, and sends it to unlink() below
    // rather than into the target folder.
    if (!lstatPath(path, &st)) {
        return fail(error, NSFileNoSuchFileError, path,
            QStringLiteral("\"%1\" couldn't be removed because it doesn't exist.")
                .arg(nameOf(path)));
    }
    bool ok = false;
    // Cleared so that a value left by an earlier call cannot pick the permission code below.
    errno = 0;
    if (injected(Operation::Remove, path))
        ok = false;
    else if (S_ISDIR(st.st_mode))
        ok = QDir(path).removeRecursively(); // links inside are removed, not entered
    else
        ok = ::unlink(QFile::encodeName(path).constData()) == 0;
    if (ok)
        return true;
    return fail(error,
        errno == EACCES || errno == EPERM ? NSFileWriteNoPermissionError : NSFileWriteUnknownError,
        path, QStringLiteral("\"%1\" couldn't be removed.").arg(nameOf(path)));
}

// With createIntermediates an existing folder is a success and still receives the attributes;
// without it, an item at the path is an error, and so is a missing parent. A failure to set
// attributes returns false but leaves the new folder standing.
bool NSFileManager::createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
    const QString &path, bool createIntermediates, const QVariantMap &attributes, NSError *error)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (createIntermediates && info.isDir())
            return attributes.isEmpty() || setAttributesOfItemAtPathError(attributes, path, error);
        return fail(error, NSFileWriteFileExistsError, path,
            QStringLiteral("The folder \"%1\" couldn't be created because an item with the "
                           "same name already exists.")
                .arg(nameOf(path)));
    }
    const QString parent = info.absolutePath();
    if (!createIntermediates && !QFileInfo(parent).isDir()) {
        return fail(error, NSFileNoSuchFileError, path,
            QStringLiteral("The folder \"%1\" couldn't be created because the folder \"%2\" "
                           "doesn't exist.")
                .arg(nameOf(path), nameOf(parent)));
    }
    bool ok = false;
    if (!injected(Operation::CreateDirectory, path))
        ok = createIntermediates ? QDir().mkpath(path) : QDir().mkdir(path);
    if (!ok) {
        return fail(error, NSFileWriteUnknownError, path,
            QStringLiteral("The folder \"%1\" couldn't be created.").arg(nameOf(path)));
    }
    return attributes.isEmpty() || setAttributesOfItemAtPathError(attributes, path, error);
}

QVariantMap NSFileManager::attributesOfItemAtPathError(const QString &path, NSError *error) const
{
    struct stat st;
    if (injected(Operation::ReadAttributes, path)) {
        fail(error, NSFileReadUnknownError, path,
            QStringLiteral("The attributes of \"%1\" couldn't be read.").arg(nameOf(path)));
        return {};
    }
    if (!lstatPath(path, &st)) {
        // errno is read at once, before building the message can change it. ENOENT and ENOTDIR
        // both mean that the path leads to nothing.
        const bool missing = isNoSuchFile(errno);
        fail(error, missing ? NSFileReadNoSuchFileError : NSFileReadUnknownError, path,
            missing
                ? QStringLiteral("The file \"%1\" couldn't be opened because there is no such "
                                 "file.")
                      .arg(nameOf(path))
                : QStringLiteral("The attributes of \"%1\" couldn't be read.").arg(nameOf(path)));
        return {};
    }
    QString type = NSFileTypeUnknown;
    if (S_ISREG(st.st_mode))
        type = NSFileTypeRegular;
    else if (S_ISDIR(st.st_mode))
        type = NSFileTypeDirectory;
    else if (S_ISLNK(st.st_mode))
        type = NSFileTypeSymbolicLink;
    // The values describe a link itself, not its target. The mask drops the file type from the
    // mode: octal 100644 becomes 644, decimal 420.
    return {
        { NSFileType, type },
        { NSFileSize, qint64(st.st_size) },
        { NSFileModificationDate,
            QVariant::fromValue(NSDate::dateWithTimeIntervalSince1970(modificationTime(st))) },
        { NSFilePosixPermissions, int(st.st_mode & 07777) },
    };
}

// Only permissions and modification date are looked at, so a map from
// attributesOfItemAtPathError() can be given back with its type and size. Permissions go first; if
// the date is then refused, they stay changed.
bool NSFileManager::setAttributesOfItemAtPathError(
    const QVariantMap &attributes, const QString &path, NSError *error)
{
    const auto refused = [&] {
        return fail(error, NSFileWriteUnknownError, path,
            QStringLiteral("The attributes of \"%1\" couldn't be changed.").arg(nameOf(path)));
    };
    if (!exists(path)) {
        return fail(error, NSFileNoSuchFileError, path,
            QStringLiteral("The attributes of \"%1\" couldn't be changed because there is "
                           "no such file.")
                .arg(nameOf(path)));
    }
    if (injected(Operation::SetAttributes, path))
        return refused();
    if (attributes.contains(NSFilePosixPermissions)) {
        const int mode = attributes.value(NSFilePosixPermissions).toInt() & 07777;
        if (::chmod(QFile::encodeName(path).constData(), mode_t(mode)) != 0)
            return refused();
    }
    if (attributes.contains(NSFileModificationDate)) {
        bool ok = false;
        const NSDate date = dateFromVariant(attributes.value(NSFileModificationDate), &ok);
        if (!ok || !setModificationTime(path, date.timeIntervalSince1970()))
            return refused();
    }
    return true;
}

bool NSFileManager::setModificationDateOfItemAtPath(
    const QString &path, const NSDate &date, NSError *error)
{
    // A null date is refused by dateFromVariant(), so the call then fails and the file keeps its
    // time.
    return setAttributesOfItemAtPathError(
        { { NSFileModificationDate, QVariant::fromValue(date) } }, path, error);
}

NSDate NSFileManager::fileModificationDate(const QVariantMap &attributes)
{
    return attributes.value(NSFileModificationDate).value<NSDate>();
}

qint64 NSFileManager::fileSize(const QVariantMap &attributes)
{
    return attributes.value(NSFileSize).toLongLong();
}

// Gives names, not paths, in name order. An empty folder and a failure both give an empty list;
// only the error tells them apart.
QStringList NSFileManager::contentsOfDirectoryAtPathError(const QString &path, NSError *error) const
{
    if (injected(Operation::ListDirectory, path) || !QFileInfo(path).isDir()) {
        fail(error, NSFileReadNoSuchFileError, path,
            QStringLiteral("The folder \"%1\" couldn't be opened.").arg(nameOf(path)));
        return {};
    }
    return QDir(path).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList NSFileManager::subpathsOfDirectoryAtPathError(const QString &path, NSError *error) const
{
    if (injected(Operation::ListDirectory, path) || !QFileInfo(path).isDir()) {
        fail(error, NSFileReadNoSuchFileError, path,
            QStringLiteral("The folder \"%1\" couldn't be opened.").arg(nameOf(path)));
        return {};
    }
    QStringList out;
    // rel is the path below the start, empty at the top: a folder d holding f adds d, then d/f. A
    // std::function is used because the lambda calls itself by name.
    std::function<void(const QString &)> walk = [&](const QString &rel) {
        const QString dir = rel.isEmpty() ? path : path + u'/' + rel;
        const QStringList names = QDir(dir).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            const QString sub = rel.isEmpty() ? name : rel + u'/' + name;
            out << sub;
            // Links to folders are listed but not entered, so a link back to a parent cannot make
            // the walk endless.
            if (isRealDirectory(path + u'/' + sub))
                walk(sub);
        }
    };
    walk(QString());
    // The walk lists a folder's content right after it, which is not string order: a, a/c, a-b
    // becomes a, a-b, a/c, as - sorts before /.
    out.sort();
    return out;
}

// A null array means a failure or a folder, a non-null empty one an empty file; callers can tell
// them apart with isNull().
QByteArray NSFileManager::contentsAtPath(const QString &path) const
{
    if (injected(Operation::Read, path) || QFileInfo(path).isDir())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = file.readAll();
    if (data.isNull())
        data = QByteArray("", 0); // an empty file is not a missing one
    return data;
}

bool NSFileManager::createFileAtPathContentsAttributes(
    const QString &path, const QByteArray &contents, const QVariantMap &attributes, NSError *error)
{
    const auto refused = [&](const QString &reason) {
        return fail(error, NSFileWriteUnknownError, path,
            QStringLiteral("The file \"%1\" couldn't be saved (%2).").arg(nameOf(path), reason));
    };
    if (injected(Operation::CreateFile, path))
        return refused(QStringLiteral("the file system refused it"));
    if (QFileInfo(path).isDir())
        return refused(QStringLiteral("a folder has that name"));
    // QSaveFile writes beside the target and renames on commit(), so an existing file keeps its
    // old contents until the new ones are complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return refused(file.errorString());
    if (file.write(contents) != contents.size()) {
        // The reason is taken before the clean-up can replace it. commit() after cancelWriting()
        // discards the temporary file and leaves the target as it was.
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return refused(reason);
    }
    if (!file.commit())
        return refused(file.errorString());
    if (!attributes.isEmpty())
        return setAttributesOfItemAtPathError(attributes, path, error);
    // Without attributes, a virtual platform clock also sets the file's time, so that it agrees
    // with NSDate::date(); calls with attributes have returned above.
    if (PlatformClock::isVirtual())
        setModificationTime(path, PlatformClock::now());
    return true;
}
