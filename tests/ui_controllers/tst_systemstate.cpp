#include "UIApplication.h"
#include "UIApplicationDelegate.h"
#include "UIWindow.h"

#include <QGraphicsView>
#include <QGuiApplication>
#include <QtTest>

class StateDelegate : public UIApplicationDelegate
{
public:
    QStringList calls;
    void applicationDidBecomeActive(UIApplication *) override { calls << QStringLiteral("active"); }
    void applicationWillResignActive(UIApplication *) override { calls << QStringLiteral("resign"); }
    void applicationWillTerminate(UIApplication *) override { calls << QStringLiteral("terminate"); }
};

// The application's state follows Qt's: the activation of its window and
// the end of the event loop.
class TestSystemState : public QObject
{
    Q_OBJECT
private slots:
    void followsWindowActivationAndTheEndOfTheLoop()
    {
        StateDelegate d;
        UIApplication *app = UIApplication::sharedApplication();
        app->setDelegate(&d);
        app->followSystemState();
        app->launchWithOptions();
        // Interrupted before any window is up; Qt's first activation of a
        // window makes the application active again.
        app->simulateResignActive();
        QVERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
        UIWindow window;
        window.makeKeyAndVisible();
        window.hostView()->activateWindow();
        QTRY_COMPARE(app->applicationState(), UIApplication::Active);
        QCOMPARE(d.calls, (QStringList{"active", "resign", "active"}));

        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(app->applicationState(), UIApplication::Terminated);
        QCOMPARE(d.calls, (QStringList{"active", "resign", "active", "resign", "terminate"}));
        app->setDelegate(nullptr);
    }
};

QTEST_MAIN(TestSystemState)
#include "tst_systemstate.moc"
