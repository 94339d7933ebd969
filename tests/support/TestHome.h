#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh, empty home folder for the lifetime of the object: PlatformHome
// points at it and the shared user defaults are dropped, so the next
// NSUserDefaults::standardUserDefaults() reads (and writes) this folder's file.
// At the end both go back to the newest other live TestHome, or to the test
// process's own home (see ProcessHome.cpp), and the folder is removed. Use one
// per test function (made in init(), dropped in cleanup()).
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // Path of a file or folder inside the home folder.
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};
