// The desktop shell under the main window: procedures in front of a
// window's own event handling, registered messages, the icon handle a window
// answers with, its last message, and texts copied into the record's arrays.
#include "base/ansi_codec.h"
#include "shell/shell.h"
#include "support/recording_shell.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <cstring>

namespace {

using Message = WindowMessage;

// A window that counts the events of one type its own handling got.
class CountingWindow final : public QWidget {
public:
    int userEvents = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            ++userEvents;
        return QWidget::event(e);
    }
};

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

    RecordingNotificationArea *area = nullptr;
    std::unique_ptr<shell::Shell> desktop;

    // A procedure that notes each message and then does as `handOn` says.
    shell::WindowProcedure noting(std::vector<Message> &seen, shell::WindowProcedure &previous, bool handOn = true)
    {
        return [&seen, &previous, handOn](quintptr w, quint32 m, quintptr wp, qintptr lp) -> qintptr {
            seen.push_back({w, m, wp, lp});
            return handOn ? previous(w, m, wp, lp) : 42;
        };
    }

private slots:
    void init()
    {
        area = new RecordingNotificationArea;
        desktop = std::make_unique<shell::Shell>(std::unique_ptr<shell::NotificationArea>(area));
    }
    void cleanup() { desktop.reset(); }

    void texts_are_copied_whole_or_cut_at_a_character_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("held");
        QTest::newRow("fits") << 128 << QStringLiteral("Ar-vex") << QStringLiteral("Ar-vex");
        QTest::newRow("exactly fits with its zero") << 7 << QStringLiteral("Ar-vex") << QStringLiteral("Ar-vex");
        QTest::newRow("one byte too long") << 6 << QStringLiteral("Ar-vex") << QStringLiteral("Ar-ve");
        QTest::newRow("two-byte characters") << 6 << QStringLiteral("糯鸥语音") << QStringLiteral("糯鸥");
        QTest::newRow("after an odd ASCII run") << 6 << QStringLiteral("a糯鸥语") << QStringLiteral("a糯鸥");
        QTest::newRow("four-byte character") << 5 << QStringLiteral("a😀b") << QStringLiteral("a");
        QTest::newRow("empty") << 64 << QString() << QString();
    }
    void texts_are_copied_whole_or_cut_at_a_character()
    {
        QFETCH(int, size);
        QFETCH(QString, text);
        QFETCH(QString, held);
        // Guard bytes on both sides catch a write outside the array.
        std::vector<char> memory(size + 2, '#');
        char *array = memory.data() + 1;
        shell::复制到数组(array, size, text);
        QCOMPARE(shell::数组文本(array, size), held);
        QCOMPARE(array[ansi::encode(held).size()], '\0');
        QCOMPARE(memory.front(), '#');
        QCOMPARE(memory.back(), '#');
    }

    void a_new_record_is_zero_with_zeroed_arrays()
    {
        auto record = shell::新建托盘图标记录();
        QCOMPARE(record->uFlags, 0u);
        const char zeros[256] = {};
        QCOMPARE(std::memcmp(record->szTip.get(), zeros, 128), 0);
        QCOMPARE(std::memcmp(record->szInfo.get(), zeros, 256), 0);
        QCOMPARE(std::memcmp(record->szInfoTitle.get(), zeros, 64), 0);
        shell::释放托盘图标记录(record);
        QVERIFY(!record);
    }

    // What a procedure does not hand on never reaches the window; what it
    // hands on arrives as it was sent.
    void procedures_stand_in_front_of_the_window_in_order()
    {
        // The procedures outlive the window: its destruction is a message too.
        std::vector<Message> first, second, keeping;
        shell::WindowProcedure own, previousOfSecond, unused;
        CountingWindow window;
        const quintptr handle = window.winId();
        own = desktop->setWindowProcedure(handle, noting(first, own));
        QVERIFY(own);
        previousOfSecond = desktop->setWindowProcedure(handle, noting(second, previousOfSecond));

        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&window, &event);
        const Message expected{handle, shell::kFirstEventMessage + QEvent::User, 0, reinterpret_cast<qintptr>(&event)};
        QCOMPARE(second.back(), expected); // the last one installed sees it first
        QCOMPARE(first.back(), expected);  // and hands it on unchanged
        QCOMPARE(window.userEvents, 1);

        QCOMPARE(desktop->sendMessage(handle, 0x1234, 7, -9), qintptr(0));
        QCOMPARE(first.back(), (Message{handle, 0x1234, 7, -9}));

        // A procedure that keeps a message to itself answers for the window.
        desktop->setWindowProcedure(handle, noting(keeping, unused, false));
        QCoreApplication::sendEvent(&window, &event);
        QCOMPARE(window.userEvents, 1);
        QCOMPARE(desktop->sendMessage(handle, 0x1234, 0, 0), qintptr(42));
    }

    void unknown_windows_get_no_procedure_and_answer_nothing()
    {
        QVERIFY(!desktop->setWindowProcedure(0x7fffffff, [](quintptr, quint32, quintptr, qintptr) { return 1; }));
        QCOMPARE(desktop->sendMessage(0x7fffffff, shell::kGetIconMessage, 0, 0), qintptr(0));
    }

    void registered_messages_keep_their_number()
    {
        const quint32 taskbar = desktop->registerWindowMessage("TaskbarCreated");
        QVERIFY(taskbar >= shell::kFirstRegisteredMessage);
        QCOMPARE(desktop->registerWindowMessage("taskbarcreated"), taskbar);
        QVERIFY(desktop->registerWindowMessage("Another") != taskbar);
    }

    // The window answers with a handle for its icon, which the notification
    // area receives as that image.
    void a_window_answers_with_its_icon()
    {
        QWidget window;
        QPixmap image(16, 16);
        image.fill(Qt::red);
        window.setWindowIcon(QIcon(image));
        const auto icon = quintptr(desktop->sendMessage(window.winId(), shell::kGetIconMessage, shell::kSmallIcon, 0));
        QVERIFY(icon != 0);
        auto record = shell::新建托盘图标记录();
        record->hIcon = icon;
        QVERIFY(desktop->notifyIcon(shell::kAddIcon, *record));
        QVERIFY(area->calls.back().iconKnown);

        QWidget plain;
        QCOMPARE(desktop->sendMessage(plain.winId(), shell::kGetIconMessage, shell::kSmallIcon, 0), qintptr(0));
    }

    void a_tray_that_appears_is_told_to_every_window()
    {
        std::vector<Message> seenOne, seenTwo;
        shell::WindowProcedure previousOne, previousTwo;
        QWidget one, two;
        previousOne = desktop->setWindowProcedure(one.winId(), noting(seenOne, previousOne));
        previousTwo = desktop->setWindowProcedure(two.winId(), noting(seenTwo, previousTwo));
        const quint32 taskbar = desktop->registerWindowMessage("TaskbarCreated");

        emit area->appeared();

        QCOMPARE(seenOne.back(), (Message{one.winId(), taskbar, 0, 0}));
        QCOMPARE(seenTwo.back(), (Message{two.winId(), taskbar, 0, 0}));
    }

    void a_destroyed_window_gets_its_last_message_once()
    {
        auto *window = new QWidget;
        const quintptr handle = window->winId();
        std::vector<Message> seen;
        shell::WindowProcedure previous;
        previous = desktop->setWindowProcedure(handle, noting(seen, previous));

        delete window;

        const auto destroys = std::count_if(seen.begin(), seen.end(),
                                            [](const Message &m) { return m.message == shell::kDestroyMessage; });
        QCOMPARE(destroys, 1);
        QCOMPARE(seen.back(), (Message{handle, shell::kDestroyMessage, 0, 0}));
        QCOMPARE(desktop->sendMessage(handle, 0x1234, 0, 0), qintptr(0));
    }
};

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
