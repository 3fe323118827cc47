#pragma once

#include "runtime/window_ops.h"

#include <QWidget>

#include <memory>

namespace Ui {
class 小说搜索窗口设计;
}

namespace web {

// The small window where a person types a novel's title and sees what the
// search engine finds, in a web view of its own. It deletes itself when
// closed.
class 小说搜索窗口 final : public QWidget, public runtime::Window {
public:
    // `prefix` is the start of every search address; the program's own
    // search engine unless a test points the window elsewhere.
    explicit 小说搜索窗口(QString prefix);
    ~小说搜索窗口() override;

    Ui::小说搜索窗口设计 &控件() { return *m_ui; }

private:
    void 按钮1_被单击(); // "搜 索"

    const QString m_prefix;
    std::unique_ptr<Ui::小说搜索窗口设计> m_ui;
};

// Before the application object exists: the web view's Chromium wants a
// shared GL context, its pages are to reach screen readers, and its sandbox
// cannot run for root; a process running as root (tests, CI) turns it off
// and says so.
void prepareWebEngine();

} // namespace web
