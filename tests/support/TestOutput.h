#pragma once

// The folder a suite writes the pictures it reads back into:
// $TAVRELO_TEST_OUTPUT, or one under the temporary folder when the suite runs
// outside CTest; made when missing. Header only (the tavrelo_test_output
// target), for the suites that need nothing else of the test support.

#include <QDir>
#include <QString>

inline QString testOutputDir()
{
    QString dir = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/tavrelo-test-output");
    QDir().mkpath(dir);
    return dir;
}
