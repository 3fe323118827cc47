#pragma once

#include "runtime/window_ops.h"
#include "text/chapters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

namespace app {

// The small modeless "章节目录" window: the chapters of the box's text by
// title. Choosing one puts the box's cursor there; Enter or a double-click
// reads from there. The chapter being read is marked. It stays beside the
// main window and goes with it.
//
// Above the list, "目录规则" (Alt+R) chooses how the chapters are found;
// "自定义…" opens a line for a person's own pattern below it, applied with
// Enter or "应用". What the list found, or why a pattern was refused, is
// said to a screen reader.
class 章节目录窗口 final : public QWidget {
public:
    explicit 章节目录窗口(QWidget *owner);

    // Shows `rule` as the one in force, without choosing it.
    void showRule(const text::ChapterRule &rule);
    // Why the rule last chosen was refused; empty once one is taken.
    void showRuleProblem(const QString &problem);
    void announce(const QString &text) { m_announcer.announce(text); }

    QComboBox &ruleBox() { return *m_rules; }
    QLineEdit &patternEdit() { return *m_pattern; }
    QPushButton &applyButton() { return *m_apply; }
    const QLabel &problemLabel() const { return *m_problem; }

    std::function<void(const text::ChapterRule &rule)> ruleChosen;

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
    void ruleActivated(int index);
    void showPatternLine(bool shown);

    QComboBox *m_rules;
    QWidget *m_patternLine;
    QLineEdit *m_pattern;
    QPushButton *m_apply;
    QLabel *m_problem;
    QListWidget *m_list;
    runtime::Announcer m_announcer{*this};
    std::vector<qsizetype> m_positions;
    int m_reading = -1;
};

} // namespace app
