/*
 * Checks the file manager's copy, move, remove, replace, create, attribute and listing calls on
 * real files in a temporary folder. Each test or table row starts from a new folder holding src.db
 * and old.db, and the folder is deleted afterwards. Refusals by the file system are simulated with
 * a failure injector, which like the virtual clock is shared by the process and is cleared after
 * every run. Most failure checks look at two things: the error's code and path, and that the files
 * already there are unchanged.
 */
#include "NSFileManager.h"
#include "PlatformClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The file is flushed and closed when f goes out of scope, so its contents are on disk when this
// returns. A failed QVERIFY marks the test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as an empty array, which lets copyFailures() compare a
// destination before and after even when it does not exist.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFileManager : public QObject
{
    Q_OBJECT
private:
    // Owned by the test: made in init() and deleted in cleanup(), which also removes the folder
    // with everything in it.
    QTemporaryDir *m_dir = nullptr;
    NSFileManager *fm() { return NSFileManager::defaultManager(); }
    QString path(const QString &rel) const { return m_dir->filePath(rel); }

    // The error must carry the path exactly as it was passed in, and its message must mention the
    // last part of that path.
    void checkError(const NSError &error, int code, const QString &failingPath)
    {
        QCOMPARE(error.domain(), NSCocoaErrorDomain);
        QCOMPARE(error.code(), code);
        QCOMPARE(error.filePath(), failingPath);
        QVERIFY2(error.localizedDescription().contains(QFileInfo(failingPath).fileName()),
            qPrintable(error.localizedDescription()));
    }

private slots:
    // Runs before each test and each table row. Later file counts build on these two files, so
    // adding a third here means changing those counts.
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        writeFile(path("src.db"), "shipped");
        writeFile(path("old.db"), "working copy");
    }
    // Runs after failed checks too, so an injector or virtual clock set by one test does not reach
    // the next.
    void cleanup()
    {
        NSFileManager::setFailureInjector({});
        PlatformClock::useRealTime();
        delete m_dir;
    }

    void copyFailures_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("dst");
        QTest::addColumn<bool>("inject");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("failingPath");
        // The reported path depends on the failure: the source when the source is missing,
        // otherwise the destination. For a missing folder it is the full destination path, not the
        // folder.
        QTest::newRow("onto an existing file")
            << "src.db"
            << "old.db" << false << int(NSFileWriteFileExistsError) << "old.db";
        QTest::newRow("missing source")
            << "none.db"
            << "new.db" << false << int(NSFileReadNoSuchFileError) << "none.db";
        QTest::newRow("missing destination folder")
            << "src.db"
            << "nodir/new.db" << false << int(NSFileNoSuchFileError) << "nodir/new.db";
        // The injector matches on the source path, yet the error is expected to name the
        // destination.
        QTest::newRow("file system refuses")
            << "src.db"
            << "new.db" << true << int(NSFileWriteUnknownError) << "new.db";
    }
    void copyFailures()
    {
        QFETCH(QString, src);
        QFETCH(QString, dst);
        QFETCH(bool, inject);
        QFETCH(int, code);
        QFETCH(QString, failingPath);
        if (inject) {
            // The lambda holds references to this call's locals, so it must not be called after
            // the function returns; cleanup() takes it away before the next row.
            NSFileManager::setFailureInjector([&](NSFileManager::Operation op, const QString &p) {
                return op == NSFileManager::Operation::Copy && p == path(src);
            });
        }
        const QByteArray before = readFile(path(dst));
        NSError error;
        QVERIFY(!fm()->copyItemAtPathToPathError(path(src), path(dst), &error));
        checkError(error, code, path(failingPath));
        QCOMPARE(readFile(path(dst)), before); // nothing overwritten, nothing half-written
        // Only src.db and old.db may remain, so a partial new.db left by a failed copy would be
        // counted.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
        QVERIFY(!fm()->copyItemAtPathToPathError(path(src), path(dst), nullptr)); // no error wanted
    }

    void copyKeepsContentsAndDateAndCopiesFolders()
    {
        // The quarter second checks that the copy keeps the date's fraction and not just whole
        // seconds.
        const NSDate old = NSDate::dateWithTimeIntervalSince1970(1262304000.25);
        QVERIFY(fm()->setModificationDateOfItemAtPath(path("src.db"), old));
        QVERIFY(fm()->copyItemAtPathToPathError(path("src.db"), path("copy.db")));
        QCOMPARE(readFile(path("copy.db")), QByteArray("shipped"));
        QCOMPARE(
            NSFileManager::fileModificationDate(fm()->attributesOfItemAtPathError(path("copy.db"))),
            old);

        QVERIFY(QDir().mkpath(path("tree/a/b")));
        writeFile(path("tree/a/b/f.txt"), "leaf");
        QVERIFY(fm()->copyItemAtPathToPathError(path("tree"), path("tree2")));
        QCOMPARE(readFile(path("tree2/a/b/f.txt")), QByteArray("leaf"));
    }

    void removeAndMove()
    {
        NSError error;
        // Removing a missing item reports NSFileNoSuchFileError, while copying from a missing
        // source reports NSFileReadNoSuchFileError.
        QVERIFY(!fm()->removeItemAtPathError(path("gone"), &error));
        checkError(error, NSFileNoSuchFileError, path("gone"));

        // A folder goes with its contents; a link to a folder goes alone.
        QVERIFY(QDir().mkpath(path("cache/sub")));
        writeFile(path("cache/sub/cachedData_1_0"), "x");
        QVERIFY(QDir().mkpath(path("keep")));
        writeFile(path("keep/precious"), "p");
        QVERIFY(QFile::link(path("keep"), path("cache/link")));
        QVERIFY(fm()->removeItemAtPathError(path("cache"), &error));
        QVERIFY(!fm()->fileExistsAtPath(path("cache")));
        QCOMPARE(readFile(path("keep/precious")), QByteArray("p"));

        NSFileManager::setFailureInjector([](NSFileManager::Operation op, const QString &) {
            return op == NSFileManager::Operation::Remove;
        });
        QVERIFY(!fm()->removeItemAtPathError(path("old.db"), &error));
        checkError(error, NSFileWriteUnknownError, path("old.db"));
        QVERIFY(fm()->fileExistsAtPath(path("old.db")));
        NSFileManager::setFailureInjector({});

        // A move does not overwrite: the existing target keeps its contents, and the same source
        // can then be moved to a free name.
        QVERIFY(!fm()->moveItemAtPathToPathError(path("src.db"), path("old.db"), &error));
        checkError(error, NSFileWriteFileExistsError, path("old.db"));
        QCOMPARE(readFile(path("old.db")), QByteArray("working copy"));
        QVERIFY(fm()->moveItemAtPathToPathError(path("src.db"), path("moved.db"), &error));
        QVERIFY(!fm()->fileExistsAtPath(path("src.db")));
        QCOMPARE(readFile(path("moved.db")), QByteArray("shipped"));
    }

    // The first path is the item replaced and the second the one that takes its place and
    // disappears. The second call therefore finds no src.db, and must fail without harming old.db.
    void replaceSwapsInOneStep()
    {
        NSError error;
        QVERIFY(fm()->replaceItemAtPathWithItemAtPathError(path("old.db"), path("src.db"), &error));
        QCOMPARE(readFile(path("old.db")), QByteArray("shipped"));
        QVERIFY(!fm()->fileExistsAtPath(path("src.db")));
        QVERIFY(
            !fm()->replaceItemAtPathWithItemAtPathError(path("old.db"), path("src.db"), &error));
        checkError(error, NSFileNoSuchFileError, path("src.db"));
        QCOMPARE(readFile(path("old.db")), QByteArray("shipped"));
    }

    void createDirectory_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("intermediates");
        QTest::addColumn<int>("code"); // 0: success
        QTest::newRow("new folder") << "cache" << false << 0;
        QTest::newRow("missing parent") << "a/cache" << false << int(NSFileNoSuchFileError);
        QTest::newRow("missing parent, intermediates") << "a/b/cache" << true << 0;
        // An existing folder counts as success when intermediates are allowed and as an error when
        // they are not. A file of that name is an error even with intermediates.
        QTest::newRow("existing, intermediates") << "." << true << 0;
        QTest::newRow("existing folder") << "." << false << int(NSFileWriteFileExistsError);
        QTest::newRow("a file is in the way")
            << "old.db" << true << int(NSFileWriteFileExistsError);
    }
    void createDirectory()
    {
        QFETCH(QString, dir);
        QFETCH(bool, intermediates);
        QFETCH(int, code);
        // path(".") would end in "/.", leaving checkError() to look for a mere dot in the message,
        // so the folder's own path is used.
        const QString p = dir == "." ? m_dir->path() : path(dir);
        NSError error;
        const bool ok = fm()->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
            p, intermediates, {}, &error);
        QCOMPARE(ok, code == 0);
        if (ok) {
            bool isDir = false;
            QVERIFY(fm()->fileExistsAtPathIsDirectory(p, &isDir));
            QVERIFY(isDir);
        } else {
            checkError(error, code, p);
        }
    }

    void attributesAgeAndVirtualTimeStamps()
    {
        NSError error;
        QVERIFY(fm()->attributesOfItemAtPathError(path("none"), &error).isEmpty());
        checkError(error, NSFileReadNoSuchFileError, path("none"));

        QVariantMap attrs = fm()->attributesOfItemAtPathError(path("old.db"), &error);
        QCOMPARE(attrs.value(NSFileType).toString(), NSFileTypeRegular);
        // "working copy" is 12 bytes long.
        QCOMPARE(NSFileManager::fileSize(attrs), qint64(12));
        const NSDate aged = NSDate::dateWithTimeIntervalSince1970(1700000000 - 49 * 3600);
        QVERIFY(fm()->setModificationDateOfItemAtPath(path("old.db"), aged));
        attrs = fm()->attributesOfItemAtPathError(path("old.db"));
        QCOMPARE(NSFileManager::fileModificationDate(attrs), aged);
        QVERIFY(!fm()->setModificationDateOfItemAtPath(path("none"), aged, &error));

        // A file written on virtual time is dated by the virtual clock.
        PlatformClock::useVirtualTime(1700000000.5);
        QVERIFY(fm()->createFileAtPathContentsAttributes(path("cachedData_5_0"), "<xml/>"));
        // The clock moves on after the write, so the file must keep the time of writing,
        // 1700000000.5. Its age is then 180 seconds, or 3.0 minutes; the sign is turned because
        // the interval since now is negative for past dates.
        PlatformClock::advance(180);
        const NSDate written = NSFileManager::fileModificationDate(
            fm()->attributesOfItemAtPathError(path("cachedData_5_0")));
        QCOMPARE(written.timeIntervalSince1970(), 1700000000.5);
        QCOMPARE(-written.timeIntervalSinceNow() / 60.0, 3.0);
    }

    void createFileReplacesAtomically()
    {
        QVERIFY(fm()->createFileAtPathContentsAttributes(path("old.db"), "new contents"));
        QCOMPARE(fm()->contentsAtPath(path("old.db")), QByteArray("new contents"));

        // With creation refused, old.db must still hold the contents of the earlier successful
        // write, so a failed write may not truncate the target first.
        NSFileManager::setFailureInjector([](NSFileManager::Operation op, const QString &) {
            return op == NSFileManager::Operation::CreateFile;
        });
        NSError error;
        QVERIFY(!fm()->createFileAtPathContentsAttributes(path("old.db"), "lost", {}, &error));
        checkError(error, NSFileWriteUnknownError, path("old.db"));
        QCOMPARE(fm()->contentsAtPath(path("old.db")), QByteArray("new contents"));
        NSFileManager::setFailureInjector({});

        QVERIFY(!fm()->createFileAtPathContentsAttributes(path("nodir/f"), "x", {}, &error));
        // A null array still creates a file, which reads back as empty but not null. Null is kept
        // for a file that cannot be read, so callers can tell the two apart.
        QVERIFY(fm()->createFileAtPathContentsAttributes(path("empty"), QByteArray()));
        QVERIFY(!fm()->contentsAtPath(path("empty")).isNull());
        QVERIFY(fm()->contentsAtPath(path("empty")).isEmpty());
        QVERIFY(fm()->contentsAtPath(path("none")).isNull());
        // The three are src.db, old.db and empty. Hidden files are counted too, so a leftover
        // temporary with a leading dot would show.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(),
            3); // no temporaries left
    }

    void listings()
    {
        QVERIFY(QDir().mkpath(path("cache/h")));
        // b is written before a, so the expected lists show sorting by name and not the order of
        // creation.
        writeFile(path("cache/b"), "");
        writeFile(path("cache/a"), "");
        writeFile(path("cache/h/c"), "");
        QVERIFY(QDir().mkpath(path("elsewhere")));
        writeFile(path("elsewhere/x"), "");
        QVERIFY(QFile::link(path("elsewhere"), path("cache/l")));
        NSError error;
        QCOMPARE(fm()->contentsOfDirectoryAtPathError(path("cache"), &error),
            (QStringList { "a", "b", "h", "l" }));
        // Paths are relative to the folder listed, and a subfolder comes right before its
        // contents. The link l is listed but not followed, or l/x would appear as well.
        QCOMPARE(fm()->subpathsOfDirectoryAtPathError(path("cache"), &error),
            (QStringList { "a", "b", "h", "h/c", "l" }));
        QVERIFY(fm()->contentsOfDirectoryAtPathError(path("nodir"), &error).isEmpty());
        checkError(error, NSFileReadNoSuchFileError, path("nodir"));
    }
};

QTEST_GUILESS_MAIN(TestFileManager)
#include "tst_filemanager.moc"
