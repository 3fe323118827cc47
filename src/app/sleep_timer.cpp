/*
 * Drives the timer from a 250 ms QTimer and its owner's hooks. arm() sets a deadline from now()
 * for minutes, or asks chapterAfter() for a stop position. tick() or heard() then calls runOut().
 * After that, tick() lowers the volume share over the fade, then pauses and restores full volume.
 * cancelFade() ends a fade early and disarms.
 */
#include "app/sleep_timer.h"

#include <QActionGroup>

#include <algorithm>

namespace app {

QString SleepTimer::Choice::caption() const
{
    switch (kind) {
    case Kind::Off: return QStringLiteral("关闭");
    case Kind::Minutes: return QStringLiteral("%1 分钟").arg(count);
    case Kind::Chapters: return count == 1 ? QStringLiteral("读完本章") : QStringLiteral("读完 %1 章").arg(count);
    }
    return {};
}

QString SleepTimer::Choice::stored() const
{
    switch (kind) {
    case Kind::Off: return {};
    case Kind::Minutes: return QString::number(count);
    case Kind::Chapters: return u'c' + QString::number(count);
    }
    return {};
}

// Only what the menu offers: a hand-edited "c0" or "99999" is off.
SleepTimer::Choice SleepTimer::Choice::fromStored(QStringView text)
{
    // Off is skipped, so empty text, which Off stores, falls through to the default Off too.
    for (const Choice &choice : choices())
        if (choice.kind != Kind::Off && choice.stored() == text)
            return choice;
    return {};
}

const std::vector<SleepTimer::Choice> &SleepTimer::choices()
{
    using Kind = Choice::Kind;
    static const std::vector<Choice> offered{
        {Kind::Off, 0},      {Kind::Minutes, 15}, {Kind::Minutes, 30}, {Kind::Minutes, 45}, {Kind::Minutes, 60},
        {Kind::Minutes, 90}, {Kind::Chapters, 1}, {Kind::Chapters, 2}, {Kind::Chapters, 3},
    };
    return offered;
}

SleepTimer::SleepTimer(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    m_ticks.setInterval(kTickMs);
    connect(&m_ticks, &QTimer::timeout, this, &SleepTimer::tick);
}

void SleepTimer::choose(Choice choice)
{
    // A new choice during a fade first brings the volume back.
    if (fading())
        cancelFade();
    m_choice = choice;
    // Dropped so an old deadline or stop position is not used unless arm() runs again.
    m_armed = false;
    if (choice.kind == Choice::Kind::Off)
        m_hooks.report(QStringLiteral("已关闭定时停止"), true);
    else if (m_hooks.reading())
        arm();
    else
        m_hooks.report(QStringLiteral("定时停止：%1，下次朗读时开始").arg(choice.caption()), true);
}

void SleepTimer::addMenu(QMenu &menu)
{
    QMenu *offered = menu.addMenu(QStringLiteral("定时停止"));
    auto *group = new QActionGroup(offered);
    for (const Choice &choice : choices()) {
        QAction *action = offered->addAction(choice.caption());
        action->setCheckable(true);
        action->setChecked(choice == m_choice);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice] {
            // keep may be unset, so it is checked; the choice is kept before it takes effect.
            if (m_hooks.keep)
                m_hooks.keep(choice);
            choose(choice);
        });
    }
}

bool SleepTimer::eventFilter(QObject *watched, QEvent *event)
{
    // The event is never swallowed: the key or click still reaches its target after cancelling.
    if (fading() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        cancelFade();
    return QObject::eventFilter(watched, event);
}

void SleepTimer::readingStarted()
{
    if (fading())
        cancelFade();
    // A move or a resume holds the minutes; chapters count from where the
    // voice now is.
    if (m_armed && m_choice.kind == Choice::Kind::Minutes)
        return;
    arm();
}

void SleepTimer::arm()
{
    // Off stays disarmed; a tick() already running stops the timer itself.
    m_armed = m_choice.kind != Choice::Kind::Off;
    if (!m_armed)
        return;
    m_ticks.start();
    m_lastTick = m_hooks.now();
    m_minutesShown = -1;
    m_stopAt.reset();
    if (m_choice.kind == Choice::Kind::Minutes) {
        // E.g. count 30 with now() at 1,000 gives a deadline of 1,801,000 ms.
        m_deadline = m_lastTick + qint64(m_choice.count) * 60'000;
    } else {
        m_stopAt = m_hooks.chapterAfter(m_hooks.readingAt(), m_choice.count);
        // Without a chapter after it, the reading's own end comes first.
        if (!m_stopAt)
            m_armed = false;
    }
    // After the reading's own "正在朗读" that comes with the same start.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because m_armed may be cleared before the queued call runs.
            if (m_armed)
                m_hooks.report(remaining(), true);
        },
        Qt::QueuedConnection);
}

QString SleepTimer::remaining() const
{
    if (!m_armed)
        return {};
    if (m_choice.kind == Choice::Kind::Chapters)
        return m_choice.count == 1 ? QStringLiteral("正在朗读，读完本章后停止")
                                   : QStringLiteral("正在朗读，读完 %1 章后停止").arg(m_choice.count);
    const qint64 left = std::max<qint64>(0, m_deadline - m_lastTick);
    // Rounds up: 61,000 ms left shows 2 minutes, and 0 ms shows 0.
    return QStringLiteral("正在朗读，%1 分钟后停止").arg((left + 59'999) / 60'000);
}

void SleepTimer::heard(qsizetype position)
{
    // The fade starts once, because fading() keeps later words from restarting it.
    if (m_armed && !fading() && m_stopAt && position >= *m_stopAt)
        runOut(kChapterFadeMs);
}

void SleepTimer::tick()
{
    const qint64 now = m_hooks.now();
    // A stop ends both a fade, at full volume, and the count; the next readingStarted() arms
    // afresh.
    if (!m_hooks.reading()) {
        if (fading())
            m_hooks.volume(1);
        m_fadeStart.reset();
        m_armed = false;
    }
    if (!m_armed && !fading()) {
        m_ticks.stop();
        return;
    }
    if (fading()) {
        // E.g. 2,000 ms into a 5,000 ms fade gives done 0.4 and volume 0.6.
        const double done = double(now - *m_fadeStart) / m_fadeMs;
        if (done < 1) {
            m_hooks.volume(1 - done);
            return;
        }
        m_fadeStart.reset();
        m_armed = false;
        // Pausing comes before the volume goes back to 1, so nothing is heard at full volume
        // first.
        m_hooks.pause();
        m_hooks.volume(1);
        m_hooks.report(QStringLiteral("定时停止：已暂停，按 F6 继续"), true);
        return;
    }
    if (!m_armed || m_choice.kind != Choice::Kind::Minutes)
        return;
    // Time paused does not count: the deadline moves on with it.
    if (!m_hooks.speaking())
        m_deadline += now - m_lastTick;
    m_lastTick = now;
    if (now >= m_deadline) {
        runOut(kFadeMs);
        return;
    }
    // Rounds up as remaining() does; only a change seen while speaking is reported, and without
    // announcing it.
    const int minutes = int((m_deadline - now + 59'999) / 60'000);
    if (minutes != m_minutesShown && m_hooks.speaking()) {
        m_minutesShown = minutes;
        m_hooks.report(remaining(), false);
    }
}

void SleepTimer::runOut(int fadeMs)
{
    // Starting the ticks makes sure tick() runs, since only tick() moves the fade on.
    m_fadeMs = fadeMs;
    m_fadeStart = m_hooks.now();
    m_ticks.start();
    m_hooks.report(QStringLiteral("定时停止：即将暂停，按任意键继续朗读"), true);
}

void SleepTimer::cancelFade()
{
    if (!fading())
        return;
    m_fadeStart.reset();
    // Disarmed until the next start, so the same deadline or stop position cannot fire again.
    m_armed = false;
    m_hooks.volume(1);
    m_hooks.report(QStringLiteral("已取消这次定时停止"), true);
}

} // namespace app
