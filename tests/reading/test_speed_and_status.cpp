// The speed table over every slider position, and the status line's refresh
// rules as a table of situations.
#include "speech/reading/speed.h"
#include "speech/reading/status_rules.h"

#include <QtTest>

namespace {

// The five captions the status line can hold; the rules recognise them by exact text.
const QString 请输入 = QStringLiteral("请输入需要阅读的文字");
const QString 可以朗读 = QStringLiteral("点击 开始朗读 即可开始朗读内容");
const QString 正在朗读 = QStringLiteral("正在朗读中……");
const QString 已终止 = QStringLiteral("朗读已终止！");
const QString 正常速度 = QStringLiteral("朗读速度：正常速度");

// Implements reading::状态来源 with plain fields, so each test can set the buttons, the text box and
// the slider, and then read back the caption.
struct Controls final : reading::状态来源 {
    QString caption;
    bool readEnabled = true;
    bool stopEnabled = false;
    bool empty = true;
    // 25 is the slider position shown as 正常速度.
    int position = 25;
    int writes = 0;

    QString 标题() const override { return caption; }
    void 设置标题(const QString &c) override
    {
        caption = c;
        // Counted on every call, even when the same text is written again, so a self-overwrite
        // shows up.
        ++writes;
    }
    bool 朗读可用() const override { return readEnabled; }
    bool 停止可用() const override { return stopEnabled; }
    bool 文本为空() const override { return empty; }
    int 速度位置() const override { return position; }
};

// refresh_rules maps Idle to read on and stop off, Reading to read off and stop on, and Neither to
// both on.
enum State { Idle, Reading, Neither };

} // namespace

class SpeedAndStatusTest : public QObject {
    Q_OBJECT

private slots:
    void every_slider_position()
    {
        // The rate table, position by position.
        const int rates[51] = {0,  -12, -11, -11, -10, -10, -9, -9, -8, -8, -7, -7, -6, -6, -5, -5, -4,
                               -4, -3,  -3,  -2,  -2,  -1,  -1, 0,  0,  0,  0,  1,  1,  1,  2,  2,  2,
                               3,  3,   3,   4,   4,   4,   5,  5,  5,  6,  6,  6,  7,  7,  7,  8,  8};
        // rates[0] is never read: the slider runs from 1 to 50.
        for (int position = 1; position <= 50; ++position) {
            QCOMPARE(reading::朗读速率(position), rates[position]);
            // The caption shows position − 25, so 30 gives "朗读速度：5", and only 25 gets the 正常速度
            // wording.
            const QString expected = position == 25 ? 正常速度 : QStringLiteral("朗读速度：%1").arg(position - 25);
            QCOMPARE(reading::速度标题(position), expected);
        }
        QCOMPARE(reading::速度标题(1), QStringLiteral("朗读速度：-24"));
        QCOMPARE(reading::速度标题(50), QStringLiteral("朗读速度：25"));
        // The status text for 25 uses the number 0, not the normal-speed wording the caption uses.
        QCOMPARE(reading::速度状态文本(25), QStringLiteral("朗读速度：0"));
    }

    void refresh_rules_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<QString>("expected");

        const QString speed30 = QStringLiteral("朗读速度：5");
        const QString speed20 = QStringLiteral("朗读速度：-5");
        // Speed captions: both events clear them.
        QTest::newRow("1 reading, speed") << speed20 << int(Reading) << false << 20 << true << 正在朗读;
        QTest::newRow("2 idle empty, speed") << speed30 << int(Idle) << true << 30 << true << 请输入;
        QTest::newRow("3 idle text, speed") << speed30 << int(Idle) << false << 30 << true << 可以朗读;
        QTest::newRow("3 on an edit") << speed30 << int(Idle) << false << 30 << false << 可以朗读;
        // The caption says 5 but the slider sits at 31, which is 6, so it is not the current speed
        // caption and stays.
        QTest::newRow("stale speed caption stays") << speed30 << int(Idle) << false << 31 << true << speed30;
        QTest::newRow("4 reading, normal") << 正常速度 << int(Reading) << false << 25 << true << 正在朗读;
        QTest::newRow("5 idle empty, normal") << 正常速度 << int(Idle) << true << 25 << true << 请输入;
        QTest::newRow("6 idle text, normal") << 正常速度 << int(Idle) << false << 25 << false << 可以朗读;
        QTest::newRow("6 on the mouse") << 正常速度 << int(Idle) << false << 25 << true << 可以朗读;
        // The mouse leaves the other captions alone …
        QTest::newRow("mouse: prompt stays") << 请输入 << int(Idle) << false << 25 << true << 请输入;
        QTest::newRow("mouse: stopped stays") << 已终止 << int(Idle) << false << 25 << true << 已终止;
        QTest::newRow("mouse: stopped, empty") << 已终止 << int(Idle) << true << 25 << true << 已终止;
        // With the three above, each of rules 7 … 12 meets the mouse once:
        // none of them may be among the first six, the only ones it runs.
        QTest::newRow("mouse: prompt while reading") << 请输入 << int(Reading) << false << 25 << true << 请输入;
        QTest::newRow("mouse: prompt, empty") << 请输入 << int(Idle) << true << 25 << true << 请输入;
        QTest::newRow("mouse: stopped while reading") << 已终止 << int(Reading) << false << 25 << true << 已终止;
        // … while an edit moves on from them.
        QTest::newRow("7 reading, prompt") << 请输入 << int(Reading) << false << 25 << false << 正在朗读;
        QTest::newRow("8 idle empty, prompt") << 请输入 << int(Idle) << true << 25 << false << 请输入;
        QTest::newRow("9 idle text, prompt") << 请输入 << int(Idle) << false << 25 << false << 可以朗读;
        QTest::newRow("10 reading, stopped") << 已终止 << int(Reading) << false << 25 << false << 正在朗读;
        QTest::newRow("11 idle empty, stopped") << 已终止 << int(Idle) << true << 25 << false << 请输入;
        QTest::newRow("12 idle text, stopped") << 已终止 << int(Idle) << false << 25 << false << 可以朗读;
        // No rule applies.
        QTest::newRow("ready, text deleted") << 可以朗读 << int(Idle) << true << 25 << false << 可以朗读;
        QTest::newRow("reading, box emptied") << 正在朗读 << int(Reading) << true << 25 << false << 正在朗读;
        QTest::newRow("reading, speed, box emptied") << speed20 << int(Reading) << true << 20 << true << speed20;
        // With both buttons enabled, the state is neither reading nor idle.
        QTest::newRow("both buttons on") << 已终止 << int(Neither) << false << 25 << false << 已终止;
        QTest::newRow("unknown caption") << QStringLiteral("别的") << int(Idle) << true << 25 << false
                                         << QStringLiteral("别的");
    }
    void refresh_rules()
    {
        QFETCH(QString, caption);
        QFETCH(int, state);
        QFETCH(bool, empty);
        QFETCH(int, position);
        QFETCH(bool, mouse);
        QFETCH(QString, expected);

        Controls controls;
        controls.caption = caption;
        // The state column sets both buttons through the mapping on State.
        controls.readEnabled = state != Reading;
        controls.stopEnabled = state != Idle;
        controls.empty = empty;
        controls.position = position;
        reading::刷新状态行(controls, mouse ? reading::刷新事件::鼠标移动 : reading::刷新事件::文本改变);
        QCOMPARE(controls.caption, expected);
        // The mouse only clears a speed caption, with one write; rule 8 would
        // write the prompt over itself, seen only in the count.
        if (mouse)
            QCOMPARE(controls.writes, expected == caption ? 0 : 1);
    }

    void later_rules_see_what_earlier_rules_wrote()
    {
        // Idle and empty under a speed caption: rule 2 writes the prompt, and
        // on an edit rule 8 then finds it and writes it once more.
        Controls controls;
        controls.caption = QStringLiteral("朗读速度：5");
        controls.position = 30;
        reading::刷新状态行(controls, reading::刷新事件::文本改变);
        QCOMPARE(controls.caption, 请输入);
        // Rule 2 writes the prompt, and rule 8 then matches that new caption and writes it again:
        // two writes for one edit.
        QCOMPARE(controls.writes, 2);

        controls.writes = 0;
        controls.caption = QStringLiteral("朗读速度：5");
        reading::刷新状态行(controls, reading::刷新事件::鼠标移动);
        // The mouse runs only the first six rules, so rule 8 never adds its second write.
        QCOMPARE(controls.writes, 1);
    }
};

QTEST_GUILESS_MAIN(SpeedAndStatusTest)
#include "test_speed_and_status.moc"
