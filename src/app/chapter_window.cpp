#include "app/chapter_window.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

章节目录窗口::章节目录窗口(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("章节目录窗口"));
    setWindowTitle(QStringLiteral("章节目录"));
    m_list->setObjectName(QStringLiteral("章节列表"));
    m_list->setAccessibleName(QStringLiteral("章节目录"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    resize(300, 420);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) {
        if (定位 && 所选位置() >= 0)
            定位(所选位置());
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *) {
        if (朗读 && 所选位置() >= 0)
            朗读(所选位置());
    });
}

qsizetype 章节目录窗口::所选位置() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_positions.size()) ? m_positions[std::size_t(row)] : -1;
}

void 章节目录窗口::显示章节(const std::vector<text::Chapter> &chapters)
{
    const QSignalBlocker quiet(m_list); // a new list moves no cursor
    const int row = m_list->currentRow();
    m_list->clear();
    m_positions.clear();
    for (const text::Chapter &chapter : chapters) {
        m_list->addItem(chapter.title);
        m_positions.push_back(chapter.position);
    }
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    const int reading = m_reading;
    m_reading = -1;
    if (reading >= 0 && reading < m_list->count())
        标记正在朗读(m_positions[std::size_t(reading)]);
}

void 章节目录窗口::标记正在朗读(qsizetype position)
{
    const auto after = std::upper_bound(m_positions.begin(), m_positions.end(), position);
    const int row = position < 0 || after == m_positions.begin() ? -1 : int(after - m_positions.begin()) - 1;
    if (row == m_reading)
        return;
    if (QListWidgetItem *old = m_list->item(m_reading)) {
        QFont font = old->font();
        font.setBold(false);
        old->setFont(font);
        old->setData(Qt::AccessibleDescriptionRole, QVariant());
    }
    m_reading = row;
    if (QListWidgetItem *now = m_list->item(row)) {
        QFont font = now->font();
        font.setBold(true);
        now->setFont(font);
        now->setData(Qt::AccessibleDescriptionRole, QStringLiteral("正在朗读"));
    }
}

// Enter reads from the chosen chapter, as a double-click does; Escape
// closes the window.
bool 章节目录窗口::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
