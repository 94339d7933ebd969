// Compiled into every program that links the test support library: before
// main() runs, the process's home folder becomes a fresh temporary folder, so
// no test ever reads or writes the user's own application data, also when it
// uses no TestHome. The folder is removed when the process ends.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct ProcessHome
{
    QTemporaryDir dir { QDir::tempPath() + QStringLiteral("/tavrelo-test-XXXXXX") };
    ProcessHome()
    {
        if (dir.isValid())
            qputenv("TAVRELO_HOME", dir.path().toLocal8Bit());
    }
};

const ProcessHome processHome;

} // namespace
