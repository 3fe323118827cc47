#pragma once

#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// When a reading stops by itself for a person falling asleep (定时停止):
// after some minutes of reading, or at the end of this or the next few
// chapters. The choice stays for every reading after it, across restarts,
// until turned off. Minutes count while the voice reads: a pause or a move
// to another sentence holds the count, a stop ends it, and the next start
// after a stop or after the timer's own pause counts afresh. Chapters count
// from the one being read. When it runs out the voice fades out and the
// reading pauses, so going on starts where it stopped; a key or a click
// while it fades keeps it reading.
class SleepTimer final : public QObject {
public:
    struct Choice {
        enum class Kind { Off, Minutes, Chapters };
        Kind kind = Kind::Off;
        int count = 0;

        // "30 分钟", "读完本章", "读完 3 章", "关闭".
        QString caption() const;
        // As the settings file keeps it: "30", "c1", "" for off.
        QString stored() const;
        static Choice fromStored(QStringView text);
        friend bool operator==(const Choice &, const Choice &) = default;
    };
    // What the menu offers, off first.
    static const std::vector<Choice> &choices();

    static constexpr int kFadeMs = 5000;        // at a time's end
    static constexpr int kChapterFadeMs = 1500; // at a chapter's end: the next heading's first words
    static constexpr int kTickMs = 250;         // how often tick() is called

    struct Hooks {
        // Milliseconds from any fixed point, never going back.
        std::function<qint64()> now;
        // A reading is under way, paused or not.
        std::function<bool()> reading;
        // The voice is reading now (not paused, not stopped).
        std::function<bool()> speaking;
        // Where the reading stands in the box.
        std::function<qsizetype()> readingAt;
        // Where the chapter `count` chapters on from the one holding
        // `position` starts (1: the next one); none past the last.
        std::function<std::optional<qsizetype>(qsizetype position, int count)> chapterAfter;
        // The reading volume, from 0 (silent) to 1 (as set).
        std::function<void(double share)> volume;
        std::function<void()> pause;
        // The status line; `announce` also says it to a screen reader.
        std::function<void(const QString &status, bool announce)> report;
        // A choice a person made, to keep for the next run.
        std::function<void(const Choice &choice)> keep;
    };

    explicit SleepTimer(Hooks hooks, QObject *parent = nullptr);

    Choice choice() const { return m_choice; }
    // Takes effect at once for a reading under way, and says so.
    void choose(Choice choice);
    // The choice kept from the last run, without a word.
    void restore(Choice choice) { m_choice = choice; }

    // The voice started, went on after a pause or went on from elsewhere.
    void readingStarted();
    // A word at this box position is being heard.
    void heard(qsizetype position);
    // Every kTickMs while armed; also a stop is noticed here, so a move,
    // which stops and starts again, keeps the count.
    void tick();

    // The choices as a submenu "定时停止", the one in force checked.
    void addMenu(QMenu &menu);

    bool fading() const { return m_fadeStart.has_value(); }
    // A key or a click while fading: the reading goes on, the timer is
    // done with it until the next start.
    void cancelFade();
    // What is left, as the status line shows it; empty when not counting.
    QString remaining() const;

    // Installed on the application: a key or a click anywhere in the
    // program while the voice fades keeps it reading.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arm();
    void runOut(int fadeMs);

    Hooks m_hooks;
    Choice m_choice;
    bool m_armed = false;
    qint64 m_deadline = 0;             // Minutes: when it runs out
    qint64 m_lastTick = 0;             // paused time is not counted
    std::optional<qsizetype> m_stopAt; // Chapters: the heading it stops at
    std::optional<qint64> m_fadeStart;
    int m_fadeMs = kFadeMs;
    int m_minutesShown = -1;
    QTimer m_ticks;
};

} // namespace app
