#include "FuzzApplication.h"

#include "PlatformClock.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0";
}

const QTemporaryDir &FuzzApplication::start(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TAVRELO_BUNDLE"))
        qputenv("TAVRELO_BUNDLE", TAVRELO_BUNDLE_DIR);
    static QTemporaryDir home;
    qputenv("TAVRELO_HOME", QDir::toNativeSeparators(home.path()).toUtf8());
    // Never destroyed: the process ends under libFuzzer's exit, where a
    // static application object would be torn down after the GUI's own
    // thread data.
    new QApplication(*argc, *argv);
    PlatformClock::useVirtualTime(1700000000);
    return home;
}
