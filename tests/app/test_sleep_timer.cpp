// The sleep timer on a clock the test moves: at a time's end and at a
// chapter's end the voice fades, then the reading pauses; a key while it
// fades keeps it reading; pauses and moves hold the minutes, a stop ends
// them.
#include "app/sleep_timer.h"

#include <QtTest>

using Choice = app::SleepTimer::Choice;
using Kind = Choice::Kind;
Q_DECLARE_METATYPE(app::SleepTimer::Choice)

class SleepTimerTest : public QObject {
    Q_OBJECT

    qint64 m_now = 0;
    bool m_reading = false;
    bool m_speaking = false;
    qsizetype m_at = 0;
    std::optional<qsizetype> m_nextChapter;
    QList<double> m_volumes;
    int m_pauses = 0;
    QStringList m_said;
    QStringList m_kept;
    std::unique_ptr<app::SleepTimer> m_timer;

    // The reading under way, as the window starts one.
    void startReading()
    {
        m_reading = m_speaking = true;
        goOn();
    }
    // The voice starts, or goes on; what the timer says comes after the
    // reading's own status.
    void goOn()
    {
        m_timer->readingStarted();
        QCoreApplication::processEvents();
    }
    // Moves the clock on in the steps the program ticks in.
    void wait(qint64 ms)
    {
        for (qint64 end = m_now + ms; m_now < end;) {
            m_now = std::min(end, m_now + app::SleepTimer::kTickMs);
            m_timer->tick();
        }
    }

private slots:
    void init()
    {
        m_now = 1'000'000;
        m_reading = m_speaking = false;
        m_at = 0;
        m_nextChapter.reset();
        m_volumes.clear();
        m_pauses = 0;
        m_said.clear();
        m_kept.clear();
        m_timer = std::make_unique<app::SleepTimer>(app::SleepTimer::Hooks{
            .now = [this] { return m_now; },
            .reading = [this] { return m_reading; },
            .speaking = [this] { return m_speaking; },
            .readingAt = [this] { return m_at; },
            .chapterAfter = [this](qsizetype, int) { return m_nextChapter; },
            .volume = [this](double share) { m_volumes << share; },
            .pause =
                [this] {
                    ++m_pauses;
                    m_speaking = false;
                },
            .report = [this](const QString &status, bool) { m_said << status; },
            .keep = [this](const Choice &choice) { m_kept << choice.stored(); },
        });
    }

    void runs_out_after_its_minutes_with_a_fade_then_a_pause()
    {
        m_timer->choose({Kind::Minutes, 15});
        QCOMPARE(m_said.value(0), QStringLiteral("定时停止：15 分钟，下次朗读时开始"));
        startReading();
        QCOMPARE(m_said.last(), QStringLiteral("正在朗读，15 分钟后停止"));
        wait(14 * 60'000 + 59'000);
        QCOMPARE(m_said.last(), QStringLiteral("正在朗读，1 分钟后停止"));
        QVERIFY(!m_timer->fading());
        wait(1000);
        QVERIFY(m_timer->fading());
        wait(app::SleepTimer::kFadeMs / 2);
        QVERIFY(!m_volumes.isEmpty());
        QVERIFY(m_volumes.last() < 0.6 && m_volumes.last() > 0.4);
        QCOMPARE(m_pauses, 0);
        wait(app::SleepTimer::kFadeMs / 2);
        QCOMPARE(m_pauses, 1);
        QCOMPARE(m_volumes.last(), 1.0); // the next resume is heard as loud as before
        QCOMPARE(m_said.last(), QStringLiteral("定时停止：已暂停，按 F6 继续"));
        // The fade went down step by step, never up.
        QVERIFY(std::is_sorted(m_volumes.begin(), m_volumes.end() - 1, std::greater<>()));

        // Going on after the timer's pause counts the minutes afresh.
        m_speaking = true;
        goOn();
        QCOMPARE(m_said.last(), QStringLiteral("正在朗读，15 分钟后停止"));
        wait(15 * 60'000 + app::SleepTimer::kFadeMs);
        QCOMPARE(m_pauses, 2);
    }

    // A person's pause and a move hold the minutes; a stop ends them, and
    // the next start counts afresh.
    void pauses_and_moves_hold_the_count_a_stop_ends_it()
    {
        m_timer->choose({Kind::Minutes, 15});
        startReading();
        wait(10 * 60'000);
        m_speaking = false; // paused for an hour
        wait(60 * 60'000);
        m_speaking = true;
        m_timer->readingStarted();
        wait(4 * 60'000);
        m_timer->readingStarted(); // a move: stopped and started at once
        QVERIFY(!m_timer->fading());
        wait(60'000);
        QVERIFY(m_timer->fading());

        m_reading = m_speaking = false; // stopped while fading
        wait(app::SleepTimer::kTickMs);
        QVERIFY(!m_timer->fading());
        QCOMPARE(m_volumes.last(), 1.0);
        QCOMPARE(m_pauses, 0);
        QVERIFY(m_timer->remaining().isEmpty());
        startReading();
        QCOMPARE(m_said.last(), QStringLiteral("正在朗读，15 分钟后停止"));
    }

    // Any key or click in the program, with the timer on the application.
    void a_key_while_it_fades_keeps_it_reading()
    {
        QWidget somewhere;
        qApp->installEventFilter(m_timer.get());
        m_timer->choose({Kind::Minutes, 15});
        startReading();
        QTest::keyClick(&somewhere, Qt::Key_A); // not fading: nothing to cancel
        wait(15 * 60'000 + 1000);
        QVERIFY(m_timer->fading());
        QTest::keyClick(&somewhere, Qt::Key_A);
        QVERIFY(!m_timer->fading());
        QCOMPARE(m_volumes.last(), 1.0);
        wait(app::SleepTimer::kFadeMs * 2);
        QCOMPARE(m_pauses, 0);
        QVERIFY(m_timer->remaining().isEmpty()); // done until the next start
    }

    // At the chapter's end: the first word of the next one heard starts a
    // short fade. Without a chapter after this one the reading's own end
    // comes first.
    void runs_out_at_the_next_chapter()
    {
        m_nextChapter = 100;
        m_at = 40;
        m_timer->choose({Kind::Chapters, 1});
        startReading();
        QCOMPARE(m_said.last(), QStringLiteral("正在朗读，读完本章后停止"));
        m_timer->heard(99);
        wait(60 * 60'000);
        QVERIFY(!m_timer->fading());
        m_timer->heard(100);
        QVERIFY(m_timer->fading());
        wait(app::SleepTimer::kChapterFadeMs);
        QCOMPARE(m_pauses, 1);

        m_nextChapter.reset();
        m_speaking = true;
        m_timer->readingStarted();
        QVERIFY(m_timer->remaining().isEmpty());
        m_timer->heard(1'000'000);
        QVERIFY(!m_timer->fading());
    }

    // The menu offers every choice, checks the one in force, and a choice
    // made there is kept and takes effect.
    void the_menu_offers_and_keeps_a_choice()
    {
        m_timer->restore({Kind::Chapters, 1});
        QMenu menu;
        m_timer->addMenu(menu);
        QMenu *offered = menu.actions().value(0)->menu();
        QVERIFY(offered);
        QStringList entries;
        for (QAction *action : offered->actions())
            entries << action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString());
        QCOMPARE(entries,
                 QStringList({"关闭", "15 分钟", "30 分钟", "45 分钟", "60 分钟", "90 分钟", "读完本章 ✓", "读完 2 章",
                              "读完 3 章"}));
        offered->actions().value(7)->trigger();
        QCOMPARE(m_kept, QStringList{QStringLiteral("c2")});
        QCOMPARE(m_timer->choice(), (Choice{Kind::Chapters, 2}));
    }

    // Kept in the settings file as the menu offers it; anything else is off.
    void the_choice_is_kept_as_the_menu_offers_it_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Choice>("choice");
        QTest::newRow("minutes") << QStringLiteral("45") << Choice{Kind::Minutes, 45};
        QTest::newRow("this chapter") << QStringLiteral("c1") << Choice{Kind::Chapters, 1};
        QTest::newRow("three chapters") << QStringLiteral("c3") << Choice{Kind::Chapters, 3};
        QTest::newRow("off") << QString() << Choice{};
        QTest::newRow("minutes not offered") << QStringLiteral("7") << Choice{};
        QTest::newRow("no chapter") << QStringLiteral("c0") << Choice{};
        QTest::newRow("junk") << QStringLiteral("c1x") << Choice{};
    }
    void the_choice_is_kept_as_the_menu_offers_it()
    {
        QFETCH(QString, stored);
        QFETCH(Choice, choice);
        QCOMPARE(Choice::fromStored(stored), choice);
        if (choice.kind != Kind::Off)
            QCOMPARE(choice.stored(), stored);
    }
};

QTEST_MAIN(SleepTimerTest)
#include "test_sleep_timer.moc"
