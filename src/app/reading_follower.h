#pragma once

#include <QObject>
#include <QPlainTextEdit>

namespace app {

// The sentence being heard, highlighted in the box and kept near the middle
// of the view. The caret goes to the sentence's start, so a screen reader
// follows it too.
// Once the person scrolls away by hand the view stays where they put it,
// until they scroll the highlight back into view or a new reading starts.
// The highlight takes the colours of the skin in use, and a new skin
// repaints it at once. When the box's text changes, the highlight goes: the
// positions it stood at name other characters now.
class ReadingFollower final : public QObject {
public:
    explicit ReadingFollower(QPlainTextEdit &box);

    // The word at `position` of the box is being heard.
    void heardAt(qsizetype position);
    // A new reading starts: the view follows again.
    void restart();
    // Reading stopped or ended: no highlight.
    void clear();

    bool following() const { return m_following; }
    // The highlighted sentence, [begin, end) in the box; empty when none.
    qsizetype sentenceBegin() const { return m_begin; }
    qsizetype sentenceEnd() const { return m_end; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void highlight();
    void keepNearMiddle();
    void paintHighlight();
    void textChanged();
    void scrolled();
    bool highlightInView() const;

    QPlainTextEdit &m_box;
    qsizetype m_begin = 0;
    qsizetype m_end = 0;
    bool m_following = true;
    bool m_moving = false; // the view moves because of us, not the person
};

} // namespace app
