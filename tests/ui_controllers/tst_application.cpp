/*
 * Tests the application object, the device information and the lock that allows one instance per
 * home folder. The life cycle test stands first because Qt Test runs the slots in their declared
 * order: it needs an application not yet launched and leaves it terminated, the state in which the
 * URL and status bar tests then use it. The device test writes an information file and reads it
 * back through UIDevice. The lock tests work in temporary folders and wait for asynchronous
 * answers.
 */
#include "UIApplication.h"
#include "UIApplicationDelegate.h"
#include "UIDevice.h"
#include "UIWindow.h"
#include "NSBundle.h"
#include "SingleInstance.h"

#include <QTemporaryDir>

#include <QtTest>

#include <memory>
#include <optional>

// Records the delegate callbacks by short name.
class RecordingDelegate : public UIApplicationDelegate
{
public:
    QStringList calls;
    QVariantMap launchOptions;
    bool answer = true;

    bool applicationDidFinishLaunchingWithOptions(UIApplication *, const QVariantMap &options) override
    {
        calls << QStringLiteral("launch");
        launchOptions = options;
        return answer;
    }
    void applicationDidBecomeActive(UIApplication *) override { calls << QStringLiteral("active"); }
    void applicationWillResignActive(UIApplication *) override { calls << QStringLiteral("resign"); }
    void applicationDidEnterBackground(UIApplication *) override { calls << QStringLiteral("background"); }
    void applicationWillEnterForeground(UIApplication *) override { calls << QStringLiteral("foreground"); }
    void applicationWillTerminate(UIApplication *) override { calls << QStringLiteral("terminate"); }
    void applicationDidReceiveMemoryWarning(UIApplication *) override { calls << QStringLiteral("memory"); }
};

// The shared application is one per process and cannot be launched twice,
// so the whole life cycle is one ordered test.
class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    // Calls that do not fit the current state are mixed with those that do. The former have no
    // entry in the expected list, so a stray callback shows up as a difference.
    void lifecycleReachesTheDelegateInThePhonesOrder()
    {
        UIApplication *app = UIApplication::sharedApplication();
        QCOMPARE(app, UIApplication::sharedApplication());
        RecordingDelegate d;
        app->setDelegate(&d);
        QCOMPARE(app->applicationState(), UIApplication::NotLaunched);

        // Nothing moves before the launch.
        app->simulateEnterBackground();
        QVERIFY(d.calls.isEmpty());

        QSignalSpy memory(app, &UIApplication::memoryWarning);
        QVERIFY(app->launchWithOptions({{QStringLiteral("k"), 1}}));
        QCOMPARE(d.launchOptions.value(QStringLiteral("k")).toInt(), 1);
        QVERIFY(!app->launchWithOptions()); // once only
        app->simulateBecomeActive();        // already active: nothing
        // Only the first of the two calls finds the application active, so the pair gives a single
        // "resign".
        app->simulateResignActive();
        app->simulateResignActive();
        app->simulateBecomeActive();
        app->simulateEnterBackground();     // passes through inactive
        app->simulateResignActive();        // not active: nothing
        app->simulateEnterForeground();     // back through inactive
        app->simulateMemoryWarning();
        app->simulateEnterBackground();
        app->simulateEnterForeground();
        app->simulateTerminate();           // resigns first
        app->simulateTerminate();
        app->simulateBecomeActive();        // nothing after the end

        // Each row is one step from above. A move to the background from the active state gives
        // two callbacks, "resign" and "background", and the way back gives two as well.
        const QStringList expected = {
            "launch", "active",
            "resign", "active",
            "resign", "background",
            "foreground", "active",
            "memory",
            "resign", "background", "foreground", "active",
            "resign", "terminate",
        };
        QCOMPARE(d.calls, expected);
        // One warning reaches both the delegate, as "memory", and the signal.
        QCOMPARE(memory.count(), 1);
        QCOMPARE(app->applicationState(), UIApplication::Terminated);
        // The delegate is local to this test, while the shared application lives on into the next
        // ones.
        app->setDelegate(nullptr);
    }

    void openURL_data()
    {
        // Only web and mail addresses open, and only with something behind the scheme: a host for
        // the web, a recipient for mail.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("web page") << "http://www.example.com/" << true;
        QTest::newRow("secure web page") << "https://itunes.apple.com/app/id1" << true;
        // QUrl turns the scheme into lower case when it parses the text.
        QTest::newRow("upper-case scheme") << "HTTPS://example.com" << true;
        QTest::newRow("mail") << "mailto:info@example.com" << true;
        QTest::newRow("telephone") << "tel:+390212345678" << false;
        QTest::newRow("message") << "sms:12345" << false;
        QTest::newRow("store application") << "itms-apps://apps.apple.com/x" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("web without host") << "http:" << false;
        QTest::newRow("empty mail") << "mailto:" << false;
        // QUrl reads this as a relative path, so the scheme is empty.
        QTest::newRow("no scheme") << "www.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void openURL()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        UIApplication *app = UIApplication::sharedApplication();
        // Recording has to be on before openURL(), or the accepted rows would go to the platform.
        UIApplication::setRecordsOpenURLRequests(true);
        UIApplication::clearRecordedOpenURLRequests();
        const QUrl u(url);
        QCOMPARE(app->canOpenURL(u), opens);
        QCOMPARE(app->openURL(u), opens);
        // Every request is recorded, refused ones included, and none opened.
        QCOMPARE(UIApplication::recordedOpenURLRequests(), QList<QUrl>{u});
    }

    // Without a program to take the address (offscreen: none at all), the
    // hand-off answers false and the platform's warning goes nowhere.
    void openURLWithoutBrowserFailsQuietly()
    {
        // Recording is switched off because the real hand-off is tested here.
        UIApplication::setRecordsOpenURLRequests(false);
        // Static because the handler must be a plain function pointer, which a lambda becomes only
        // if it captures nothing.
        static QStringList seen;
        seen.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { seen << text; });
        // Both variables belong to the whole process, so their values are kept for restoring.
        const QByteArray path = qgetenv("PATH");
        const QByteArray browser = qgetenv("BROWSER");
        qputenv("PATH", "/nonexistent");
        qunsetenv("BROWSER");
        const QUrl page("http://127.0.0.1:9/");
        const bool opened = UIApplication::sharedApplication()->openURL(page);
        // Everything is put back before the first check, since a failing QVERIFY returns at once
        // and would leave the path and the message handler changed.
        qputenv("PATH", path);
        // A null value means that the variable was not set at all, unlike one set to an empty
        // text. In that case it stays unset.
        if (!browser.isNull())
            qputenv("BROWSER", browser);
        qInstallMessageHandler(previous);
        QVERIFY(!opened);
        QCOMPARE(seen, QStringList());
    }

    void statusBarFlagsAreKeptAndAnnounced()
    {
        UIApplication *app = UIApplication::sharedApplication();
        UIWindow window;
        window.makeKeyWindow();
        QCOMPARE(app->keyWindow(), &window);
        QSignalSpy activity(app, &UIApplication::networkActivityIndicatorVisibleChanged);
        QSignalSpy hidden(app, &UIApplication::statusBarHiddenChanged);
        app->setNetworkActivityIndicatorVisible(true);
        // Setting the same value again announces nothing: true, true and false give the 2 changes
        // counted below.
        app->setNetworkActivityIndicatorVisible(true);
        QVERIFY(app->isNetworkActivityIndicatorVisible());
        QVERIFY(window.isNetworkActivityIndicatorVisible()); // shown on the key window
        app->setNetworkActivityIndicatorVisible(false);
        QVERIFY(!window.isNetworkActivityIndicatorVisible());
        app->setStatusBarHiddenAnimated(true, true);
        QVERIFY(app->isStatusBarHidden());
        QVERIFY(window.isStatusBarHidden());
        QCOMPARE(activity.count(), 2);
        QCOMPARE(hidden.count(), 1);
        // The application is shared, so the flag does not stay set for later tests. This comes
        // after the count, which it would otherwise raise.
        app->setStatusBarHidden(false);
    }

    void deviceReadsTheInformationFile_data()
    {
        QTest::addColumn<QString>("infoModel");   // empty: not in the file
        QTest::addColumn<QString>("infoVersion"); // empty: not in the file
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("atLeast3_2");
        QTest::newRow("phone") << "iPhone3,1" << "4.3" << "iPhone3,1" << "4.3" << true;
        QTest::newRow("old system") << "iPod4,1" << "3.1.3" << "iPod4,1" << "3.1.3" << false;
        // The parts are compared as numbers: 10 is at least 2, so 3.10 passes. As text, "3.10"
        // would come before "3.2".
        QTest::newRow("number by number") << "" << "3.10" << "Desktop" << "3.10" << true;
        QTest::newRow("exactly") << "" << "3.2" << "Desktop" << "3.2" << true;
        QTest::newRow("defaults") << "" << "" << "Desktop" << "4.0" << true;
    }
    void deviceReadsTheInformationFile()
    {
        QFETCH(QString, infoModel);
        QFETCH(QString, infoVersion);
        QTemporaryDir dir;
        QFile f(dir.filePath("Info.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The quotes keep a value such as iPhone3,1 whole for an INI reader like QSettings, to
        // which a bare comma separates list entries. Empty columns write no key, which leads to
        // the defaults.
        if (!infoModel.isEmpty())
            f.write("DeviceModel=\"" + infoModel.toUtf8() + "\"\n");
        if (!infoVersion.isEmpty())
            f.write("SystemVersion=" + infoVersion.toUtf8() + "\n");
        f.close();
        NSBundle::setInfoFilePath(f.fileName());
        const UIDevice *device = UIDevice::currentDevice();
        // QTEST compares with the named column of the current row, so these three need no QFETCH.
        QTEST(device->model(), "model");
        QTEST(device->systemVersion(), "version");
        QTEST(device->systemVersionIsAtLeast(QStringLiteral("3.2")), "atLeast3_2");
        NSBundle::resetInfoFilePath();
    }

    // One process per home folder: a second one finds the folder taken and
    // asks the first to come to the front; another folder is free; the lock
    // goes with its holder.
    void oneInstancePerHomeFolder()
    {
        QTemporaryDir home;
        QTemporaryDir otherHome;
        // Held by pointer so that the holder can be ended in the middle of the test.
        auto first = std::make_unique<SingleInstance>(home.path());
        QVERIFY(first->acquire());
        QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

        SingleInstance second(home.path());
        // Both objects live in this one process, so the lock must hold between instances and not
        // only between processes.
        QVERIFY(!second.acquire());
        QVERIFY(SingleInstance(otherHome.path()).acquire());

        // Empty until the callback has run, so "no answer yet" cannot be taken for a refusal.
        std::optional<bool> delivered;
        second.requestActivation([&](bool ok) { delivered = ok; });
        // The QTRY macros run the event loop while they wait, which lets the request and its
        // answer pass between two objects in the same thread.
        QTRY_VERIFY(delivered.has_value());
        QVERIFY(*delivered);
        QTRY_COMPARE(activations.count(), 1);

        first.reset();
        // The instance that was refused before can try again and gets the lock once the holder is
        // destroyed.
        QVERIFY(second.acquire());
    }

    void aLockWithoutItsProcess_data()
    {
        QTest::addColumn<bool>("ownerAlive");
        QTest::newRow("owner died: taken over") << false;
        QTest::newRow("owner alive but not answering") << true;
    }

    void aLockWithoutItsProcess()
    {
        QFETCH(bool, ownerAlive);
        QTemporaryDir home;
        SingleInstance instance(home.path());
        QFile lock(instance.lockFilePath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock file's own format: process id, program name, host name.
        const qint64 pid = ownerAlive ? QCoreApplication::applicationPid() : 2147483000;
        // Both rows write this program's own name and host, so only the process id differs. The id
        // for the dead owner lies just below the 32-bit signed limit of 2147483647, far above the
        // ids normally given out.
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8()
            + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
        lock.close();

        // The lock is taken over when its owner is dead, and respected when the owner lives.
        QCOMPARE(instance.acquire(), !ownerAlive);
        if (!ownerAlive)
            return;
        std::optional<bool> delivered;
        instance.requestActivation([&](bool ok) { delivered = ok; });
        // No instance holds this folder and listens, so the request must end with false and not
        // leave its caller waiting.
        QTRY_VERIFY(delivered.has_value());
        QVERIFY(!*delivered);
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
