#pragma once

#include "text/chapters.h"

#include <QListWidget>
#include <QWidget>

#include <functional>
#include <vector>

namespace app {

// The small modeless "章节目录" window: the chapters of the box's text by
// title. Choosing one puts the box's cursor there; Enter or a double-click
// reads from there. The chapter being read is marked. It stays beside the
// main window and goes with it.
class 章节目录窗口 final : public QWidget {
public:
    explicit 章节目录窗口(QWidget *owner);

    void 显示章节(const std::vector<text::Chapter> &chapters);
    // The chapter holding this box position is the one being read; none
    // with a negative position.
    void 标记正在朗读(qsizetype position);

    QListWidget &列表() { return *m_list; }

    std::function<void(qsizetype position)> 定位; // a chapter chosen
    std::function<void(qsizetype position)> 朗读; // Enter or a double-click

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    qsizetype 所选位置() const;

    QListWidget *m_list;
    std::vector<qsizetype> m_positions;
    int m_reading = -1;
};

} // namespace app
