// The desktop's notification area on the sandbox's X display, with a real
// tray (trayer) that the test starts and stops itself: whether the icon
// really lands in the tray and leaves it, what a tray that comes back tells,
// and what a balloon shows.
#include "shell/system_tray/system_tray_area.h"
#include "support/tray_host.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

using namespace shell;

namespace {

constexpr int kTimeoutMs = 10000;

QIcon filledIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The balloon Qt shows beside an icon in an X11 tray; null when none shows.
QWidget *shownBalloon()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QBalloonTip") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class SystemTrayAreaTest : public QObject {
    Q_OBJECT

    TrayDisplay display;
    const QIcon programIcon = filledIcon(Qt::darkCyan);

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X display (QT_QPA_PLATFORM=xcb)");
        QVERIFY(display.isOpen());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty(),
                 "trayer is missing (scripts/install-deps.sh installs it)");
        if (display.trayOwner() != XCB_NONE)
            QSKIP("a tray runs on this display already; the test needs the only one");
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")))
            QSKIP("a tray host runs on the session bus; the test needs the only one");
        // What the area shows for an icon without an image.
        QApplication::setWindowIcon(programIcon);
    }

    void without_a_tray_nothing_is_shown()
    {
        SystemTrayArea area;
        QVERIFY(!area.show(programIcon, QStringLiteral("Ar-vex")));
        QVERIFY(!area.showMessage(QStringLiteral("糯鸥语音朗读助手"), QStringLiteral("欢迎")));
        area.hide();
        QVERIFY(!area.findChild<QSystemTrayIcon *>());
    }

    void icon_docks_comes_back_with_the_tray_and_leaves()
    {
        TrayHost tray(display);
        QVERIFY(tray.start());
        SystemTrayArea area;
        QSignalSpy appeared(&area, &NotificationArea::appeared);

        QVERIFY(area.show(QIcon(), QStringLiteral("糯鸥语音朗读助手")));
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 1, kTimeoutMs);
        const QPointer icon = area.findChild<QSystemTrayIcon *>();
        QVERIFY(icon);
        QCOMPARE(icon->toolTip(), QStringLiteral("糯鸥语音朗读助手"));
        QCOMPARE(icon->icon().cacheKey(), programIcon.cacheKey());
        QVERIFY(!icon->contextMenu());

        // Shown again: the same icon, changed. A tip far longer than any
        // fixed field stays whole.
        const QIcon reading = filledIcon(Qt::darkRed);
        const QString longTip = QStringLiteral("正在朗读：") + QString(2000, QChar(u'糯')) + QStringLiteral("𠮷");
        QVERIFY(area.show(reading, longTip));
        QCOMPARE(area.findChildren<QSystemTrayIcon *>(), {icon});
        QCOMPARE(icon->toolTip(), longTip);
        QCOMPARE(icon->icon().cacheKey(), reading.cacheKey());
        QCOMPARE(appeared.size(), 0); // the tray that ran before the area is no news

        // The panel restarts: the area tells once, when the new tray is
        // there, and the program shows its icon again.
        QVERIFY(tray.stop());
        QVERIFY(tray.start());
        QTRY_VERIFY_WITH_TIMEOUT(!appeared.isEmpty(), kTimeoutMs);
        QVERIFY(area.show(programIcon, QStringLiteral("糯鸥语音朗读助手")));
        QCOMPARE(area.findChildren<QSystemTrayIcon *>(), {icon}); // the same icon, not a second one
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 1, kTimeoutMs);
        QCOMPARE(appeared.size(), 1);

        area.hide();
        QVERIFY(!area.findChild<QSystemTrayIcon *>());
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 0, kTimeoutMs);
        QVERIFY(!area.showMessage(QStringLiteral("糯鸥语音朗读助手"), QStringLiteral("欢迎")));
        area.hide(); // nothing left to take away
    }

    void balloon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("short") << QStringLiteral("全文已读完，共 𠮷 字。") << true;
        QTest::newRow("line breaks") << QStringLiteral("欢迎使用糯鸥语音朗读助手！\n\nE-mail：") << true;
        // Far past any fixed field, with a character outside the BMP at the end.
        QTest::newRow("long") << QString(300, QChar(u'读')) + QStringLiteral("𠮷") << true;
        QTest::newRow("empty text") << QString() << false;
    }

    void balloon()
    {
        QFETCH(QString, text);
        QFETCH(bool, shown);
        TrayHost tray(display);
        QVERIFY(tray.start());
        SystemTrayArea area;
        QVERIFY(area.show(programIcon, QStringLiteral("Ar-vex")));
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 1, kTimeoutMs);

        QCOMPARE(area.showMessage(QStringLiteral("糯鸥语音朗读助手"), text), shown);

        QWidget *balloon = shownBalloon();
        QCOMPARE(balloon != nullptr, shown);
        if (!balloon)
            return;
        QStringList texts;
        bool hasIcon = false;
        for (const QLabel *label : balloon->findChildren<QLabel *>()) {
            texts << label->text();
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        QVERIFY2(texts.contains(QStringLiteral("糯鸥语音朗读助手")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(text), qPrintable(texts.join(u'|')));
        QVERIFY(hasIcon); // the information icon
        // A long text wraps instead of running off the screen.
        QVERIFY(balloon->width() <= balloon->screen()->geometry().width());
    }

    // A StatusNotifierItem host that starts is news; one that leaves is not.
    void tray_host_on_the_session_bus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("needs a session bus");
        SystemTrayArea area;
        QSignalSpy appeared(&area, &NotificationArea::appeared);
        // The host's name, taken on a connection of its own as another process would.
        const QString name = QStringLiteral("org.kde.StatusNotifierWatcher");
        QDBusConnection host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
        QVERIFY(host.registerService(name));
        QTRY_COMPARE_WITH_TIMEOUT(appeared.size(), 1, kTimeoutMs);
        QVERIFY(host.unregisterService(name));
        // The bus answers this after it has told the area's connection of the leave.
        QVERIFY(!bus.interface()->isServiceRegistered(name));
        QCoreApplication::processEvents();
        QCOMPARE(appeared.size(), 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("host"));
    }
};

QTEST_MAIN(SystemTrayAreaTest)
#include "test_system_tray_area.moc"
