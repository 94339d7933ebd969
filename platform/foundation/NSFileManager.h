#pragma once

#include "NSDate.h"
#include "NSError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// Keys and values of file attributes.
inline const QString NSFileModificationDate = QStringLiteral("NSFileModificationDate"); // NSDate
inline const QString NSFileSize = QStringLiteral("NSFileSize"); // qint64
inline const QString NSFileType = QStringLiteral("NSFileType"); // text below
inline const QString NSFilePosixPermissions = QStringLiteral("NSFilePosixPermissions"); // int
inline const QString NSFileTypeRegular = QStringLiteral("NSFileTypeRegular");
inline const QString NSFileTypeDirectory = QStringLiteral("NSFileTypeDirectory");
inline const QString NSFileTypeSymbolicLink = QStringLiteral("NSFileTypeSymbolicLink");
inline const QString NSFileTypeUnknown = QStringLiteral("NSFileTypeUnknown");

// The file system as the phone's file manager offers it. Operations that can
// fail answer false (or an empty result) and fill `error`, when given, with an
// NSCocoaErrorDomain error whose description names the file and whose
// NSFilePathErrorKey holds the failing path. Symbolic links are never
// followed by the removal, the copy or the listings.
//
// While the process runs on virtual time (PlatformClock), written files get
// the virtual "now" as their modification date, so that ages measured against
// the clock make sense in tests.
class NSFileManager
{
public:
    enum class Operation {
        Copy, // asked for the source and for the destination
        Move, // likewise
        Replace, // likewise
        Remove,
        CreateDirectory,
        CreateFile,
        Read, // contentsAtPath
        ReadAttributes,
        SetAttributes,
        ListDirectory,
    };
    // Answers true to make the operation fail on that path as if the file
    // system had refused it (tests: running as root, permissions stop nothing).
    using FailureInjector = std::function<bool(Operation op, const QString &path)>;

    static NSFileManager *defaultManager();
    // An empty injector stops injecting.
    static void setFailureInjector(FailureInjector injector);

    bool fileExistsAtPath(const QString &path) const;
    bool fileExistsAtPathIsDirectory(const QString &path, bool *isDirectory) const;

    // Copies a file, a symbolic link or a whole folder, keeping modification
    // dates. Fails when the destination exists (nothing is overwritten), when
    // the source is missing or when the destination's folder is missing. A file
    // appears at the destination complete or not at all.
    bool copyItemAtPathToPathError(
        const QString &src, const QString &dst, NSError *error = nullptr);
    // Moves (renames) an item; fails when the destination exists.
    bool moveItemAtPathToPathError(
        const QString &src, const QString &dst, NSError *error = nullptr);
    // Puts the item at `src` in the place of the one at `dst` in one atomic
    // step: `dst` then holds the new item and `src` is gone. When `dst` does
    // not exist this is a move.
    bool replaceItemAtPathWithItemAtPathError(
        const QString &dst, const QString &src, NSError *error = nullptr);
    // Removes a file, a link or a folder with everything in it. Removing a
    // missing item is an error (NSFileNoSuchFileError).
    bool removeItemAtPathError(const QString &path, NSError *error = nullptr);
    // Without intermediates the parent must exist and the folder must not;
    // with them an existing folder is success. Attributes as in
    // setAttributesOfItemAtPathError.
    bool createDirectoryAtPathWithIntermediateDirectoriesAttributesError(const QString &path,
        bool createIntermediates, const QVariantMap &attributes = {}, NSError *error = nullptr);

    // NSFileType, NSFileSize, NSFileModificationDate (NSDate) and
    // NSFilePosixPermissions of the item itself; empty when it is missing.
    QVariantMap attributesOfItemAtPathError(const QString &path, NSError *error = nullptr) const;
    // Sets NSFileModificationDate (NSDate or QDateTime) and
    // NSFilePosixPermissions; other keys are ignored.
    bool setAttributesOfItemAtPathError(
        const QVariantMap &attributes, const QString &path, NSError *error = nullptr);
    bool setModificationDateOfItemAtPath(
        const QString &path, const NSDate &date, NSError *error = nullptr);
    static NSDate fileModificationDate(const QVariantMap &attributes);
    static qint64 fileSize(const QVariantMap &attributes);

    // Names of the entries of a folder (no "." or ".."), sorted.
    QStringList contentsOfDirectoryAtPathError(const QString &path, NSError *error = nullptr) const;
    // Relative paths ("a", "a/b.txt") of everything below a folder, sorted;
    // linked folders are listed but not entered.
    QStringList subpathsOfDirectoryAtPathError(const QString &path, NSError *error = nullptr) const;

    // The bytes of a file; a null QByteArray when it is missing or unreadable
    // (an empty file gives an empty, non-null one).
    QByteArray contentsAtPath(const QString &path) const;
    // Writes a file, replacing one of that name atomically: readers see the
    // old contents or the new, never a mix. The folder must exist. Attributes
    // as in setAttributesOfItemAtPathError.
    bool createFileAtPathContentsAttributes(const QString &path, const QByteArray &contents,
        const QVariantMap &attributes = {}, NSError *error = nullptr);

private:
    NSFileManager() = default;
};
