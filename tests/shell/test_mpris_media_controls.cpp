// The desktop's media controls on the sandbox's session bus, reached the way
// the desktop reaches them: playerctl for the buttons and for what a widget
// shows, a connection of our own for what a widget hears and asks.
#include "shell/mpris/mpris_media_controls.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <utility>

using namespace shell;
using ReadingState = MediaControls::ReadingState;
using Track = MediaControls::Track;

Q_DECLARE_METATYPE(ReadingState)

namespace {

constexpr int kTimeoutMs = 20000;
const QString kPlayerService = QStringLiteral("org.mpris.MediaPlayer2.nuoou_reader");
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The player as playerctl names it: the bus name without MPRIS's prefix.
QString playerName(const MprisMediaControls &controls)
{
    // The name must start with the MPRIS prefix, whose 23 characters are cut off, so
    // "org.mpris.MediaPlayer2.x" gives "x"; an empty bus name gives an empty player name.
    return controls.busName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
}

// The outcome of one playerctl process; exitCode and output mean something only when finished is
// true, which needs the process to end normally within kTimeoutMs.
struct PlayerctlRun {
    bool finished = false;
    int exitCode = -1;
    QString output; // without the line's end
    QString errors;
};

// The event loop turns while playerctl runs: the player answers from it.
PlayerctlRun playerctl(const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    // Connected before the start, so a process that ends at once still quits the loop.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Bounds the wait: a player that never answers ends the loop after kTimeoutMs instead of
    // hanging the test.
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("playerctl"), arguments);
    if (process.waitForStarted(kTimeoutMs))
        loop.exec();
    PlayerctlRun run;
    // A process still running when the timer fired, or one that crashed, counts as not finished.
    run.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        // Killed and waited for, so no process is left running when the QProcess goes out of scope
        // at return.
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    // trimmed() drops the final newline, and any leading blanks, so a one-line answer such as
    // "Playing" compares directly.
    run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// playerctl on the program's player. The plain name stands for every copy's
// player in playerctl, which is why no other copy may run meanwhile.
PlayerctlRun playerctl(const MprisMediaControls &controls, const QStringList &arguments)
{
    // The player option goes first and the caller's words follow, so {"status"} becomes
    // {"--player=<name>", "status"}.
    return playerctl(QStringList{QStringLiteral("--player=") + playerName(controls)} + arguments);
}

// Every request the controls pass on, by name, in order.
void recordRequests(MediaControls &controls, QStringList &heard)
{
    // Each pair links a request signal to the word recorded for it; the words match playerctl's
    // commands, so a button test compares the command it ran with what was heard.
    const std::pair<void (MediaControls::*)(), QString> requests[] = {
        {&MediaControls::playRequested, QStringLiteral("play")},
        {&MediaControls::pauseRequested, QStringLiteral("pause")},
        {&MediaControls::playPauseRequested, QStringLiteral("play-pause")},
        {&MediaControls::stopRequested, QStringLiteral("stop")},
        {&MediaControls::nextRequested, QStringLiteral("next")},
        {&MediaControls::previousRequested, QStringLiteral("previous")},
        {&MediaControls::raiseRequested, QStringLiteral("raise")},
    };
    // The lambda holds heard by reference, so the list must stay alive for as long as the controls
    // may still emit.
    for (const auto &[request, name] : requests)
        QObject::connect(&controls, request, &controls, [&heard, name] { heard << name; });
}

// A map inside a variant comes off the bus still marshalled.
QVariantMap unmarshalledMap(const QVariant &value)
{
    // Values built in this process are already maps, so toMap() serves them; only values read off
    // the bus need qdbus_cast.
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

// "name=value" for each announced property; metadata as "title|album".
QString described(const QVariantMap &changed)
{
    // Parts follow the map's key order, which is sorted, so several properties in one signal come
    // out alphabetically; booleans print as "true" or "false".
    QStringList parts;
    for (auto it = changed.begin(); it != changed.end(); ++it) {
        QString value = it.value().toString();
        if (it.key() == QLatin1String("Metadata")) {
            const QVariantMap metadata = unmarshalledMap(it.value());
            value = metadata.value(QStringLiteral("xesam:title")).toString() + QLatin1Char('|')
                + metadata.value(QStringLiteral("xesam:album")).toString();
        }
        parts << it.key() + QLatin1Char('=') + value;
    }
    return parts.join(QLatin1Char(' '));
}

// A widget's ear: the PropertiesChanged signals of one player, as they come.
class PropertiesListener : public QObject {
    Q_OBJECT
public:
    // One entry per PropertiesChanged signal, so its size counts signals, not properties.
    QStringList heard; // "interface: name=value ..."

public slots:
    void changed(const QString &interface, const QVariantMap &values, const QStringList &invalidated)
    {
        // The invalidated list is added only when it is non-empty, so a signal that only carries
        // values reads "interface: name=value".
        heard << interface + QStringLiteral(": ") + described(values)
                + (invalidated.isEmpty() ? QString() : QStringLiteral(" invalidated ") + invalidated.join(u','));
    }
};

} // namespace

// Each test makes its own MprisMediaControls, which takes its bus name on creation and gives it up
// when destroyed, as second_copy_takes_an_instance_name shows; tests run one after another, so one
// name serves them all.
class MprisMediaControlsTest : public QObject {
    Q_OBJECT

    // The desktop's side: a connection of its own, as a widget has.
    QDBusConnection desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));

    // Calls a method of the player and waits for its answer, the event loop
    // turning meanwhile; what the player did is done once it answered.
    QDBusMessage call(const MprisMediaControls &controls, const QString &interface, const QString &method,
                      const QVariantList &arguments = {})
    {
        // Addressed to the controls' own bus name, so the call reaches the copy under test even
        // when it holds an instance name.
        QDBusMessage message = QDBusMessage::createMethodCall(controls.busName(), kObjectPath, interface, method);
        message.setArguments(arguments);
        // The player runs in this same process and answers from its event loop, so the reply is
        // awaited with qWaitFor, which keeps that loop turning.
        QDBusPendingCall pending = desktop.asyncCall(message, kTimeoutMs);
        // Unanswered, the call gives an invalid message, which the caller's check catches.
        if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, kTimeoutMs))
            return QDBusMessage();
        // This may be an error reply; callers check its type or its arguments.
        return pending.reply();
    }

    QVariantMap allProperties(const MprisMediaControls &controls, const QString &interface)
    {
        // GetAll takes the interface name as its only argument and answers with one a{sv}; an
        // unanswered or empty reply gives an empty map, so a property then reads as an invalid
        // QVariant and its comparison fails.
        const QDBusMessage reply = call(controls, kPropertiesInterface, QStringLiteral("GetAll"), {interface});
        return reply.arguments().isEmpty() ? QVariantMap() : unmarshalledMap(reply.arguments().constFirst());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus (./test starts one)");
        QVERIFY(desktop.isConnected());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty(),
                 "playerctl is missing (scripts/install-deps.sh installs it)");
        // playerctl takes the player's plain name for any copy's.
        if (desktop.interface()->isServiceRegistered(kPlayerService))
            QSKIP("another copy of the program holds the player's name on this bus");
    }

    // Removes the named connection opened by the desktop field, so it does not outlive the test
    // run.
    void cleanupTestCase() { QDBusConnection::disconnectFromBus(QStringLiteral("desktop")); }

    void buttons_reach_the_program_data()
    {
        // In every row the playerctl command and the request heard are the same word; raise has no
        // row because playerctl offers no such command.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("request");
        QTest::newRow("play") << "play"
                              << "play";
        QTest::newRow("pause") << "pause"
                               << "pause";
        QTest::newRow("play-pause") << "play-pause"
                                    << "play-pause";
        QTest::newRow("stop") << "stop"
                              << "stop";
        QTest::newRow("next") << "next"
                              << "next";
        QTest::newRow("previous") << "previous"
                                  << "previous";
    }

    void buttons_reach_the_program()
    {
        QFETCH(QString, command);
        QFETCH(QString, request);
        MprisMediaControls controls;
        QVERIFY(!controls.busName().isEmpty());
        // Next and Previous are refused while these are false, as the rows of calls_of_the_desktop
        // show, so without this the next and previous rows would hear nothing.
        controls.setCanGoNext(true);
        controls.setCanGoPrevious(true);
        QStringList heard;
        recordRequests(controls, heard);

        const PlayerctlRun run = playerctl(controls, {command});
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.exitCode, 0);
        // Exactly one request must arrive: a second one, or none within the timeout, fails.
        QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{request}, kTimeoutMs);
    }

    // Methods playerctl does not offer, and moves the program said it cannot make.
    void calls_of_the_desktop_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("canMove");
        QTest::addColumn<QStringList>("heard");
        // Raise is passed on even with canMove false, since only Next and Previous depend on it;
        // Quit is answered but passes nothing on.
        QTest::newRow("raise") << kRootInterface << "Raise" << false << QStringList{QStringLiteral("raise")};
        QTest::newRow("no next piece") << kPlayerInterface << "Next" << false << QStringList();
        QTest::newRow("no previous piece") << kPlayerInterface << "Previous" << false << QStringList();
        QTest::newRow("next again possible")
            << kPlayerInterface << "Next" << true << QStringList{QStringLiteral("next")};
        QTest::newRow("quit is not ours to do") << kRootInterface << "Quit" << true << QStringList();
    }

    void calls_of_the_desktop()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(bool, canMove);
        QFETCH(QStringList, heard);
        MprisMediaControls controls;
        // Told and taken back: what counts is the last word.
        controls.setCanGoNext(true);
        controls.setCanGoPrevious(true);
        // These last calls set the row's value, so a true row sets everything twice and a false
        // row takes back what was just set.
        controls.setCanGoNext(canMove);
        controls.setCanGoPrevious(canMove);
        QStringList requests;
        recordRequests(controls, requests);

        const QDBusMessage reply = call(controls, interface, method);
        // A refused move still gets a normal reply, not an error; and the requests can be compared
        // at once, because the call returns only after the player answered.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(requests, heard);
    }

    void status_shown_data()
    {
        QTest::addColumn<ReadingState>("state");
        QTest::addColumn<QString>("status");
        // Each reading state maps to one MPRIS PlaybackStatus word.
        QTest::newRow("reading") << ReadingState::Reading << "Playing";
        QTest::newRow("paused") << ReadingState::Paused << "Paused";
        QTest::newRow("stopped after reading") << ReadingState::Stopped << "Stopped";
    }

    void status_shown()
    {
        QFETCH(ReadingState, state);
        QFETCH(QString, status);
        MprisMediaControls controls;
        // Every row starts from Reading, so the reading row sets the same state twice and must
        // still show Playing.
        controls.setReadingState(ReadingState::Reading);
        controls.setReadingState(state);
        const PlayerctlRun run = playerctl(controls, {QStringLiteral("status")});
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.output, status);
    }

    void track_shown_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QString>("shown"); // title|album
        // The chapter shows as title and the book as album; without a chapter the book is both,
        // without a book the album is empty, and with neither the title falls back to a fixed
        // text.
        QTest::newRow("chapter of a book") << "三体"
                                           << "第一章 科学边界"
                                           << "第一章 科学边界|三体";
        QTest::newRow("book without chapters") << "三体"
                                               << ""
                                               << "三体|三体";
        QTest::newRow("chapter of typed text") << ""
                                               << "第二章"
                                               << "第二章|";
        QTest::newRow("typed text") << ""
                                    << ""
                                    << "朗读的文字|";
    }

    void track_shown()
    {
        QFETCH(QString, book);
        QFETCH(QString, chapter);
        QFETCH(QString, shown);
        MprisMediaControls controls;
        // Makes playerctl print title and album joined by '|', the same shape as the shown column.
        const QString format = QStringLiteral("{{xesam:title}}|{{xesam:album}}");
        // Something else first, so the row's track is a change.
        controls.setTrack({QStringLiteral("另一本书"), QStringLiteral("序")});
        // The id of the earlier track; the row's track must get a different one.
        const PlayerctlRun before = playerctl(controls, {QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
        controls.setTrack({book, chapter});

        const PlayerctlRun run = playerctl(controls, {QStringLiteral("metadata"), QStringLiteral("--format"), format});
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.output, shown);
        // A widget takes a track with the same id for the one it knew.
        const PlayerctlRun after = playerctl(controls, {QStringLiteral("metadata"), QStringLiteral("mpris:trackid")});
        QVERIFY(!after.output.isEmpty());
        // Each new track gets a new id, so a widget does not keep showing the old one.
        QVERIFY(after.output != before.output);
    }

    // What the desktop reads of the player, with the types MPRIS gives them:
    // a widget reads a position of another type as none.
    void properties_the_desktop_reads_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("identity") << kRootInterface << "Identity" << QVariant(QStringLiteral("糯鸥语音朗读助手"));
        QTest::newRow("desktop entry") << kRootInterface << "DesktopEntry" << QVariant(QStringLiteral("nuoou-reader"));
        QTest::newRow("can raise") << kRootInterface << "CanRaise" << QVariant(true);
        QTest::newRow("cannot quit") << kRootInterface << "CanQuit" << QVariant(false);
        // Empty lists must still arrive typed as string lists, the a-s signature, not as empty
        // variants.
        QTest::newRow("no track list") << kRootInterface << "HasTrackList" << QVariant(false);
        QTest::newRow("no URI schemes") << kRootInterface << "SupportedUriSchemes" << QVariant(QStringList());
        QTest::newRow("no MIME types") << kRootInterface << "SupportedMimeTypes" << QVariant(QStringList());
        QTest::newRow("stopped at first")
            << kPlayerInterface << "PlaybackStatus" << QVariant(QStringLiteral("Stopped"));
        QTest::newRow("can control") << kPlayerInterface << "CanControl" << QVariant(true);
        QTest::newRow("can play") << kPlayerInterface << "CanPlay" << QVariant(true);
        QTest::newRow("can pause") << kPlayerInterface << "CanPause" << QVariant(true);
        QTest::newRow("no next at first") << kPlayerInterface << "CanGoNext" << QVariant(false);
        QTest::newRow("no previous at first") << kPlayerInterface << "CanGoPrevious" << QVariant(false);
        QTest::newRow("cannot seek") << kPlayerInterface << "CanSeek" << QVariant(false);
        // Rate is compared as a double and Position as a qlonglong, MPRIS's 64-bit type.
        QTest::newRow("rate") << kPlayerInterface << "Rate" << QVariant(1.0);
        QTest::newRow("position") << kPlayerInterface << "Position" << QVariant(qlonglong(0));
    }

    void properties_the_desktop_reads()
    {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        MprisMediaControls controls;
        const QVariant read = allProperties(controls, interface).value(property);
        // Checked first because QVariant equality compares numbers across types, so an int 0 would
        // pass the value check as Position.
        QCOMPARE(read.metaType(), value.metaType());
        QCOMPARE(read, value);
    }

    void track_id_is_an_object_path()
    {
        MprisMediaControls controls;
        const QVariantMap metadata = unmarshalledMap(allProperties(controls, kPlayerInterface).value(u"Metadata"_qs));
        // The id must arrive as a D-Bus object path, not as a string holding a path.
        QCOMPARE(metadata.value(QStringLiteral("mpris:trackid")).metaType(), QMetaType::fromType<QDBusObjectPath>());
    }

    // The desktop hears of each change, once, in the order the program made
    // them: a value told again is no change.
    void changes_are_announced()
    {
        MprisMediaControls controls;
        PropertiesListener listener;
        // The match is on the controls' bus name and object path, so only this player's
        // PropertiesChanged signals reach the listener.
        QVERIFY(desktop.connect(controls.busName(), kObjectPath, kPropertiesInterface,
                                QStringLiteral("PropertiesChanged"), &listener,
                                SLOT(changed(QString, QVariantMap, QStringList))));

        // Of these nine calls, three repeat a value and must stay silent, leaving six
        // announcements, each carrying only its own property.
        controls.setReadingState(ReadingState::Reading);
        controls.setReadingState(ReadingState::Reading);
        controls.setTrack({QStringLiteral("三体"), QStringLiteral("第一章")});
        controls.setTrack({QStringLiteral("三体"), QStringLiteral("第一章")});
        controls.setCanGoNext(true);
        controls.setCanGoNext(true);
        controls.setCanGoPrevious(true);
        controls.setReadingState(ReadingState::Paused);
        controls.setReadingState(ReadingState::Stopped);

        const QString player = kPlayerInterface + QStringLiteral(": ");
        const QStringList expected{
            player + QStringLiteral("PlaybackStatus=Playing"), player + QStringLiteral("Metadata=第一章|三体"),
            player + QStringLiteral("CanGoNext=true"),         player + QStringLiteral("CanGoPrevious=true"),
            player + QStringLiteral("PlaybackStatus=Paused"),  player + QStringLiteral("PlaybackStatus=Stopped"),
        };
        // Waiting for the count first lets every signal arrive; the whole list is then compared,
        // so a merged, missing or reordered signal fails.
        QTRY_COMPARE_WITH_TIMEOUT(listener.heard.size(), expected.size(), kTimeoutMs);
        QCOMPARE(listener.heard, expected);
    }

    // A second copy of the program (here: on a connection of its own) is a
    // player of its own, under MPRIS's name for an instance.
    void second_copy_takes_an_instance_name()
    {
        const QString connectionName = QStringLiteral("second copy");
        {
            // Held by a pointer so the first copy can be destroyed partway through the scope.
            auto first = std::make_unique<MprisMediaControls>();
            QCOMPARE(first->busName(), kPlayerService);
            // The first copy already holds the plain name, so this one, on the "second copy"
            // connection, must take an instance name.
            MprisMediaControls second(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName));
            const QString instance = QStringLiteral("nuoou_reader.instance")
                + QString::number(QCoreApplication::applicationPid());
            QCOMPARE(playerName(second), instance);

            const PlayerctlRun listed = playerctl({QStringLiteral("--list-all")});
            QVERIFY2(listed.finished, qPrintable(listed.errors));
            // playerctl lists one player per line; the output was trimmed, so the last entry has
            // no empty line after it.
            const QStringList players = listed.output.split(u'\n');
            QVERIFY2(players.contains(u"nuoou_reader"_qs) && players.contains(instance), qPrintable(listed.output));

            // Each answers for itself.
            second.setReadingState(ReadingState::Paused);
            // Pausing the second copy leaves the first at the Stopped it starts with.
            QCOMPARE(allProperties(*first, kPlayerInterface).value(u"PlaybackStatus"_qs), QVariant(u"Stopped"_qs));
            QCOMPARE(allProperties(second, kPlayerInterface).value(u"PlaybackStatus"_qs), QVariant(u"Paused"_qs));

            // The first copy gone, its name is free for the next start.
            first.reset();
            QVERIFY(!desktop.interface()->isServiceRegistered(kPlayerService));
        }
        // Removed only after the scope, so the second copy is destroyed before its connection
        // goes.
        QDBusConnection::disconnectFromBus(connectionName);
    }

    void without_a_bus_the_program_runs_on()
    {
        // The socket path lies in a fresh empty directory where nothing listens, so connecting
        // fails.
        QTemporaryDir nowhere;
        QVERIFY(nowhere.isValid());
        const QString connectionName = QStringLiteral("no bus");
        {
            const QDBusConnection none = QDBusConnection::connectToBus(
                QStringLiteral("unix:path=") + nowhere.filePath(u"bus"_qs), connectionName);
            QVERIFY(!none.isConnected());
            const QRegularExpression said(QStringLiteral("媒体控制不可用"));
            // Said once, not at every change.
            QTest::ignoreMessage(QtWarningMsg, said);
            QTest::failOnWarning(said);
            MprisMediaControls controls(none);
            // Without a bus no name is taken, and the setters below must neither fail nor warn
            // again.
            QVERIFY(controls.busName().isEmpty());
            controls.setReadingState(ReadingState::Reading);
            controls.setTrack({QStringLiteral("三体"), QStringLiteral("第一章")});
            controls.setCanGoNext(true);
            controls.setCanGoPrevious(true);
        }
        // Disconnected after the scope, once the controls using this connection are gone.
        QDBusConnection::disconnectFromBus(connectionName);
    }
};

QTEST_GUILESS_MAIN(MprisMediaControlsTest)
#include "test_mpris_media_controls.moc"
