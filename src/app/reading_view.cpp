#include "app/reading_view.h"
#include "app/find_window.h"
#include "runtime/window_ops.h"

#include <QActionGroup>
#include <QPlainTextDocumentLayout>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace app {

// QPlainTextEdit puts a block's lines right below each other and ignores
// the line height of block formats; giving every block of a book such a
// format would also be an edit of the book (a step to undo, the book marked
// changed). This layout spreads each block's lines itself, the letters in
// the middle of their line: a new spacing costs nothing up front, and each
// block is spread when the view next looks at it, so a book of megabytes
// takes it as fast as a page.
class SpacedLineLayout final : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    int percent() const { return m_percent; }
    void setPercent(int percent)
    {
        if (percent == m_percent)
            return;
        m_percent = percent;
        emit documentSizeChanged(documentSize()); // the view's scroll bars
        requestUpdate();
    }

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block); // lays the block out if need be
        if (!block.isVisible() || !block.layout() || block.layout()->lineCount() == 0)
            return rect;
        QTextLayout &lines = *block.layout();
        qreal top = 0;
        qreal below = 0; // the last line's room under its letters
        bool moved = false;
        for (int i = 0; i < lines.lineCount(); ++i) {
            QTextLine line = lines.lineAt(i);
            // As the base class steps from line to line.
            const qreal height = line.height() + (line.leading() < 0 ? qCeil(line.leading()) : 0);
            const qreal room = height * m_percent / 100;
            const qreal y = top + (room - height) / 2;
            if (line.y() != y) {
                line.setPosition(QPointF(line.x(), y));
                moved = true;
            }
            top += room;
            below = (room - height) / 2;
        }
        if (moved)
            rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        rect.adjust(0, 0, 0, below);
        return rect;
    }

private:
    int m_percent = 100;
};

namespace {

bool isLineSpacing(int percent)
{
    return std::find(ReadingView::kLineSpacings.begin(), ReadingView::kLineSpacings.end(), percent)
        != ReadingView::kLineSpacings.end();
}

// Longer selections are no words to find.
constexpr int kLongestWords = 100;

} // namespace

ReadingView::ReadingView(QWidget &window, QPlainTextEdit &box, QLabel &statusLine, const settings::配置文件 &settings)
    : QObject(&box)
    , m_window(window)
    , m_box(box)
    , m_statusLine(statusLine)
    , m_settings(settings)
{
    QTextDocument &document = *box.document();
    m_layout = new SpacedLineLayout(&document);
    m_layout->setPaintDevice(box.viewport());
    document.setDocumentLayout(m_layout); // the box's text control follows it
    m_viewport = box.viewport();
    m_viewport->installEventFilter(this);

    m_larger = runtime::addWindowAction(
        m_window, QStringLiteral("放大字号"),
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    m_smaller = runtime::addWindowAction(m_window, QStringLiteral("缩小字号"),
                                         {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    m_designSize = runtime::addWindowAction(m_window, QStringLiteral("默认字号"), {QKeySequence(Qt::CTRL | Qt::Key_0)});
    m_spacing = runtime::addWindowAction(m_window, QStringLiteral("换一种行距"),
                                         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)});
    m_find = runtime::addWindowAction(m_window, QStringLiteral("查找…"), {QKeySequence(Qt::CTRL | Qt::Key_F)});
    m_findNext = runtime::addWindowAction(m_window, QStringLiteral("查找下一个"), {QKeySequence(Qt::Key_F3)});
    m_findPrevious = runtime::addWindowAction(m_window, QStringLiteral("查找上一个"),
                                              {QKeySequence(Qt::SHIFT | Qt::Key_F3)});
    connect(m_larger, &QAction::triggered, this, [this] { setFontSize(fontSize() + 1); });
    connect(m_smaller, &QAction::triggered, this, [this] { setFontSize(fontSize() - 1); });
    connect(m_designSize, &QAction::triggered, this, [this] { setFontSize(kDesignFontSize); });
    connect(m_spacing, &QAction::triggered, this, &ReadingView::nextLineSpacing);
    connect(m_find, &QAction::triggered, this, &ReadingView::openFind);
    connect(m_findNext, &QAction::triggered, this, [this] { find(false); });
    connect(m_findPrevious, &QAction::triggered, this, [this] { find(true); });

    // What was chosen in the last run; anything else leaves the design's look.
    const int size = m_settings.读数值设置(settings::字号项);
    if (size >= kSmallestFontSize && size <= kLargestFontSize)
        applyFontSize(size);
    const int spacing = m_settings.读数值设置(settings::行距项);
    if (isLineSpacing(spacing))
        applyLineSpacing(spacing);
}

int ReadingView::fontSize() const
{
    const int pixels = m_box.font().pixelSize();
    return pixels > 0 ? pixels : kDesignFontSize;
}

void ReadingView::applyFontSize(int pixels)
{
    QFont font = m_box.font();
    font.setPixelSize(pixels);
    m_box.setFont(font);
}

void ReadingView::setFontSize(int pixels)
{
    const int size = std::clamp(pixels, kSmallestFontSize, kLargestFontSize);
    if (size != pixels && size == fontSize()) {
        say(size == kLargestFontSize ? QStringLiteral("字已经最大了") : QStringLiteral("字已经最小了"));
        return;
    }
    applyFontSize(size);
    m_settings.写设置(settings::字号项, size);
    say(size == kDesignFontSize ? QStringLiteral("字号已恢复为默认的 %1 像素").arg(size)
                                : QStringLiteral("字号：%1 像素").arg(size));
}

void ReadingView::applyLineSpacing(int percent)
{
    m_lineSpacing = percent;
    m_layout->setPercent(percent);
}

void ReadingView::setLineSpacing(int percent)
{
    if (!isLineSpacing(percent))
        return;
    applyLineSpacing(percent);
    m_settings.写设置(settings::行距项, percent);
    say(QStringLiteral("行距：%1%").arg(percent));
}

// Ctrl+Shift+L: the next of the spacings, round from the widest to the
// narrowest.
void ReadingView::nextLineSpacing()
{
    const auto now = std::find(kLineSpacings.begin(), kLineSpacings.end(), m_lineSpacing);
    const auto next = now == kLineSpacings.end() || now + 1 == kLineSpacings.end() ? kLineSpacings.begin() : now + 1;
    setLineSpacing(*next);
}

void ReadingView::addToMenu(QMenu &menu)
{
    menu.addSeparator();
    menu.addAction(m_find);
    QMenu *size = menu.addMenu(QStringLiteral("字号"));
    size->addActions({m_larger, m_smaller, m_designSize});
    QMenu *spacing = menu.addMenu(QStringLiteral("行距"));
    auto *choices = new QActionGroup(spacing);
    for (const int percent : kLineSpacings) {
        QAction *choice = spacing->addAction(QStringLiteral("%1%").arg(percent));
        choice->setCheckable(true);
        choice->setChecked(percent == m_lineSpacing);
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, percent] { setLineSpacing(percent); });
    }
    spacing->addSeparator();
    spacing->addAction(m_spacing);
}

// Ctrl and the wheel over the box change the letter size, a size a step.
bool ReadingView::eventFilter(QObject *watched, QEvent *event)
{
    // The box's own pointer, kept: while the box is destroyed its viewport
    // still hears events, and the box is no longer a scroll area to ask.
    if (watched == m_viewport && event->type() == QEvent::Wheel) {
        const auto &wheel = static_cast<const QWheelEvent &>(*event);
        if (wheel.modifiers() & Qt::ControlModifier) {
            m_wheel += wheel.angleDelta().y();
            const int steps = m_wheel / QWheelEvent::DefaultDeltasPerStep;
            m_wheel %= QWheelEvent::DefaultDeltasPerStep;
            if (steps != 0)
                setFontSize(fontSize() + steps);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ReadingView::openFind()
{
    if (!m_findWindow) {
        m_findWindow = new 查找窗口(&m_window);
        runtime::announceAsWindow(*m_findWindow);
        m_findWindow->查找 = [this](bool backwards) { find(backwards); };
        m_findWindow->已关闭 = [this] {
            m_window.activateWindow();
            m_box.setFocus();
        };
        m_findWindow->adjustSize();
        // Under the main window's title, over its buttons rather than the text.
        const QRect screen = m_window.screen()->availableGeometry();
        const QRect main = m_window.frameGeometry();
        QPoint at(main.left(), main.bottom() + 8);
        if (at.y() + m_findWindow->frameGeometry().height() > screen.bottom())
            at.setY(std::max(screen.top(), main.top() - 8 - m_findWindow->frameGeometry().height()));
        m_findWindow->move(at);
    }
    const QTextCursor cursor = m_box.textCursor();
    if (cursor.hasSelection() && cursor.selectionEnd() - cursor.selectionStart() <= kLongestWords) {
        const QString selected = cursor.selectedText();
        if (!selected.contains(QChar::ParagraphSeparator))
            m_findWindow->查找内容().setText(selected);
    }
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->查找内容().setFocus();
    m_findWindow->查找内容().selectAll();
}

// A copy of the box's text is searched: for a book of megabytes, far
// quicker than the document's own search, which goes block by block.
void ReadingView::find(bool backwards)
{
    const QString words = m_findWindow ? m_findWindow->查找内容().text() : QString();
    if (words.isEmpty()) {
        openFind();
        return;
    }
    const QString text = m_box.toPlainText();
    const QTextCursor cursor = m_box.textCursor();
    qsizetype at = -1;
    if (backwards) {
        const qsizetype before = cursor.selectionStart() - 1;
        if (before >= 0)
            at = text.lastIndexOf(words, before, Qt::CaseInsensitive);
    } else {
        at = text.indexOf(words, cursor.selectionEnd(), Qt::CaseInsensitive);
    }
    QString result;
    if (at < 0) {
        at = backwards ? text.lastIndexOf(words, -1, Qt::CaseInsensitive) : text.indexOf(words, 0, Qt::CaseInsensitive);
        result = backwards ? QStringLiteral("已查到开头，从末尾继续查找")
                           : QStringLiteral("已查到末尾，从开头继续查找");
    }
    if (at < 0) {
        result = QStringLiteral("找不到“%1”").arg(words);
    } else {
        QTextCursor found(m_box.document());
        found.setPosition(int(at));
        found.setPosition(int(at + words.size()), QTextCursor::KeepAnchor);
        m_box.setTextCursor(found);
        m_box.centerCursor();
    }
    m_findWindow->显示结果(result);
    if (!m_findWindow->isVisible() && !result.isEmpty())
        say(result);
}

void ReadingView::say(const QString &text) { m_statusLine.setText(text); }

} // namespace app
