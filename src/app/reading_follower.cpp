#include "app/reading_follower.h"

#include "text/sentence.h"

#include <QScrollBar>
#include <QTextBlock>

namespace app {

ReadingFollower::ReadingFollower(QPlainTextEdit &box)
    : QObject(&box)
    , m_box(box)
{
    connect(m_box.verticalScrollBar(), &QScrollBar::valueChanged, this, &ReadingFollower::scrolled);
    connect(m_box.horizontalScrollBar(), &QScrollBar::valueChanged, this, &ReadingFollower::scrolled);
    connect(m_box.document(), &QTextDocument::contentsChange, this, &ReadingFollower::textChanged);
    // A skin is a style sheet on the whole application: the box hears of it
    // as a new style and a new palette.
    m_box.installEventFilter(this);
}

void ReadingFollower::heardAt(qsizetype position)
{
    QTextDocument &document = *m_box.document();
    if (position < 0 || position >= document.characterCount())
        return;
    // Only the paragraph around the word is looked at: a book's box has
    // thousands of them.
    const QTextBlock paragraph = document.findBlock(int(position));
    const qsizetype start = paragraph.position();
    const auto [begin, end] = text::sentenceAround(paragraph.text(), position - start);
    if (start + begin == m_begin && start + end == m_end)
        return;
    m_begin = start + begin;
    m_end = start + end;
    highlight();
}

void ReadingFollower::paintHighlight()
{
    QTextEdit::ExtraSelection sentence;
    sentence.cursor = QTextCursor(m_box.document());
    sentence.cursor.setPosition(int(m_begin));
    sentence.cursor.setPosition(int(m_end), QTextCursor::KeepAnchor);
    sentence.format.setBackground(m_box.palette().color(QPalette::Highlight));
    sentence.format.setForeground(m_box.palette().color(QPalette::HighlightedText));
    m_box.setExtraSelections({sentence});
}

void ReadingFollower::highlight()
{
    paintHighlight();

    // Setting the caret scrolls to it; the view is put back, and then moved
    // from where the person saw it, if it follows.
    m_moving = true;
    const int top = m_box.verticalScrollBar()->value();
    const int left = m_box.horizontalScrollBar()->value();
    QTextCursor caret(m_box.document());
    caret.setPosition(int(m_begin));
    m_box.setTextCursor(caret);
    m_box.verticalScrollBar()->setValue(top);
    m_box.horizontalScrollBar()->setValue(left);
    if (m_following)
        keepNearMiddle();
    m_moving = false;
}

// The sentence stays in the middle half of the view, with what went before
// above it and what comes next below. Read on past the middle half, it goes
// up to the top of that half: the text moves half a view at a time rather
// than under the eyes at every sentence. Out of sight or above the middle
// (a jump, a new reading), it is put in the middle.
void ReadingFollower::keepNearMiddle()
{
    const int height = m_box.viewport()->height();
    const QRect caret = m_box.cursorRect();
    const bool inView = caret.bottom() > 0 && caret.top() < height;
    if (inView && caret.top() >= height / 4 && caret.bottom() <= height * 3 / 4) {
        // where it should be
    } else if (inView && caret.top() > height / 4) {
        QScrollBar &bar = *m_box.verticalScrollBar(); // a line a step
        while (m_box.cursorRect().top() > height / 4 && bar.value() < bar.maximum())
            bar.setValue(bar.value() + 1);
        if (m_box.cursorRect().top() < height / 4)
            bar.setValue(bar.value() - 1); // a line too far
    } else {
        m_box.centerCursor();
    }
    m_box.ensureCursorVisible(); // across, for a box that does not wrap
}

void ReadingFollower::restart() { m_following = true; }

void ReadingFollower::clear()
{
    m_box.setExtraSelections({});
    m_begin = m_end = 0;
    m_following = true;
}

bool ReadingFollower::eventFilter(QObject *watched, QEvent *event)
{
    const bool newLook = event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
    if (watched == &m_box && newLook && m_begin != m_end)
        paintHighlight();
    return QObject::eventFilter(watched, event);
}

// Any edit, even one after the sentence, may have left its end beyond the
// text; the next word heard highlights its sentence again.
void ReadingFollower::textChanged()
{
    if (m_begin == m_end)
        return;
    m_box.setExtraSelections({});
    m_begin = m_end = 0;
}

void ReadingFollower::scrolled()
{
    if (m_moving || m_begin == m_end)
        return;
    m_following = highlightInView();
}

bool ReadingFollower::highlightInView() const
{
    QTextCursor start(m_box.document());
    start.setPosition(int(m_begin));
    return m_box.viewport()->rect().intersects(m_box.cursorRect(start));
}

} // namespace app
