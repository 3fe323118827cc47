// The desktop's notification area on the sandbox's X display, with a real
// tray (trayer) that the test starts and stops itself: whether the icon
// really lands in the tray and leaves it, what a tray that comes back tells,
// and what a balloon shows.
#include "shell/notify_icon_record.h"
#include "shell/system_tray/system_tray_area.h"
#include "support/tray_host.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

using namespace shell;

namespace {

constexpr int kTimeoutMs = 10000;

std::unique_ptr<托盘图标记录> recordWith(quint32 flags)
{
    auto record = 新建托盘图标记录();
    record->cbSize = kRecordBytes;
    record->uFlags = flags;
    return record;
}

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
        // What the area shows for a record whose icon is not known.
        QApplication::setWindowIcon(programIcon);
    }

    void without_a_tray_nothing_is_shown()
    {
        SystemTrayArea area;
        const auto record = recordWith(kMessageMember | kIconMember | kTipMember);
        QVERIFY(!area.notifyIcon(kAddIcon, *record, QIcon()));
        QVERIFY(!area.notifyIcon(kModifyIcon, *record, QIcon()));
        QVERIFY(!area.notifyIcon(kDeleteIcon, *record, QIcon()));
        QVERIFY(!area.findChild<QSystemTrayIcon *>());
    }

    void icon_docks_comes_back_with_the_tray_and_leaves()
    {
        TrayHost tray(display);
        QVERIFY(tray.start());
        SystemTrayArea area;
        QSignalSpy appeared(&area, &NotificationArea::appeared);

        const auto record = recordWith(kMessageMember | kIconMember | kTipMember);
        复制到数组(record->szTip.get(), 托盘图标记录::kTipBytes, u"糯鸥语音朗读助手");
        QVERIFY(area.notifyIcon(kAddIcon, *record, QIcon()));
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 1, kTimeoutMs);
        const QPointer icon = area.findChild<QSystemTrayIcon *>();
        QVERIFY(icon);
        QCOMPARE(icon->toolTip(), QStringLiteral("糯鸥语音朗读助手"));
        QCOMPARE(icon->icon().cacheKey(), programIcon.cacheKey());
        QVERIFY(!icon->contextMenu());

        const QIcon reading = filledIcon(Qt::darkRed);
        const auto change = recordWith(kIconMember | kTipMember);
        复制到数组(change->szTip.get(), 托盘图标记录::kTipBytes, u"正在朗读");
        QVERIFY(area.notifyIcon(kModifyIcon, *change, reading));
        QCOMPARE(icon->toolTip(), QStringLiteral("正在朗读"));
        QCOMPARE(icon->icon().cacheKey(), reading.cacheKey());
        QCOMPARE(appeared.size(), 0); // the tray that ran before the area is no news

        // The panel restarts: the area tells once, when the new tray is
        // there, and the program adds its icon again, as the shell says.
        QVERIFY(tray.stop());
        QVERIFY(tray.start());
        QTRY_VERIFY_WITH_TIMEOUT(!appeared.isEmpty(), kTimeoutMs);
        QVERIFY(area.notifyIcon(kAddIcon, *record, QIcon()));
        QCOMPARE(area.findChildren<QSystemTrayIcon *>(), {icon}); // the same icon, not a second one
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 1, kTimeoutMs);
        QCOMPARE(appeared.size(), 1);

        QVERIFY(area.notifyIcon(kDeleteIcon, *record, QIcon()));
        QVERIFY(!area.findChild<QSystemTrayIcon *>());
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 0, kTimeoutMs);
        QVERIFY(!area.notifyIcon(kModifyIcon, *change, reading));
        QVERIFY(!area.notifyIcon(kDeleteIcon, *record, QIcon()));
    }

    // A change carries only the members its flags name: the icon stays when
    // only the tip changes, and the other way round.
    void a_change_touches_only_what_its_flags_name_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("newIcon");
        QTest::addColumn<bool>("newTip");
        QTest::newRow("icon") << kIconMember << true << false;
        QTest::newRow("tip") << kTipMember << false << true;
        QTest::newRow("icon and tip") << (kIconMember | kTipMember) << true << true;
        QTest::newRow("neither") << kMessageMember << false << false;
    }
    void a_change_touches_only_what_its_flags_name()
    {
        QFETCH(quint32, flags);
        QFETCH(bool, newIcon);
        QFETCH(bool, newTip);
        TrayHost tray(display);
        QVERIFY(tray.start());
        SystemTrayArea area;
        const auto record = recordWith(kMessageMember | kIconMember | kTipMember);
        复制到数组(record->szTip.get(), 托盘图标记录::kTipBytes, u"糯鸥语音朗读助手");
        QVERIFY(area.notifyIcon(kAddIcon, *record, programIcon));
        const QPointer icon = area.findChild<QSystemTrayIcon *>();
        QVERIFY(icon);

        const QIcon reading = filledIcon(Qt::darkRed);
        const auto change = recordWith(flags);
        复制到数组(change->szTip.get(), 托盘图标记录::kTipBytes, u"正在朗读");
        QVERIFY(area.notifyIcon(kModifyIcon, *change, reading));
        QCOMPARE(icon->icon().cacheKey(), (newIcon ? reading : programIcon).cacheKey());
        QCOMPARE(icon->toolTip(), newTip ? QStringLiteral("正在朗读") : QStringLiteral("糯鸥语音朗读助手"));
    }

    void balloon_data()
    {
        QTest::addColumn<quint32>("infoFlags");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("withIcon");
        // 𠮷 takes four bytes in GB18030: a decoder for GBK alone loses it.
        QTest::newRow("information") << kInformationIcon << QStringLiteral("全文已读完，共 𠮷 字。") << true << true;
        QTest::newRow("no icon") << quint32(0) << QStringLiteral("朗读已终止") << true << false;
        QTest::newRow("empty text") << kInformationIcon << QString() << false << false;
    }

    void balloon()
    {
        QFETCH(quint32, infoFlags);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(bool, withIcon);
        TrayHost tray(display);
        QVERIFY(tray.start());
        SystemTrayArea area;
        QVERIFY(area.notifyIcon(kAddIcon, *recordWith(kIconMember), programIcon));
        QTRY_COMPARE_WITH_TIMEOUT(display.dockedIcons(QCoreApplication::applicationPid()), 1, kTimeoutMs);

        const auto record = recordWith(kBalloonMembers);
        复制到数组(record->szInfoTitle.get(), 托盘图标记录::kInfoTitleBytes, u"糯鸥语音朗读助手");
        复制到数组(record->szInfo.get(), 托盘图标记录::kInfoBytes, text);
        record->dwInfoFlags = infoFlags;
        QVERIFY(area.notifyIcon(kModifyIcon, *record, QIcon()));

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
        QCOMPARE(hasIcon, withIcon);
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
