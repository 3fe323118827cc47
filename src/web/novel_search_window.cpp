#include "web/novel_search_window.h"

#include "ui_novel_search_window.h"
#include "web/search_address.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace web {

小说搜索窗口::小说搜索窗口(QString prefix)
    : m_prefix(std::move(prefix))
    , m_ui(std::make_unique<Ui::小说搜索窗口设计>())
{
    m_ui->setupUi(this);
    runtime::setUpSmallWindow(*this);
    connect(m_ui->按钮1, &QPushButton::clicked, this, &小说搜索窗口::按钮1_被单击);
    // Enter in the box searches, as the button does.
    connect(m_ui->小说_编辑框, &QLineEdit::returnPressed, this, &小说搜索窗口::按钮1_被单击);
}

小说搜索窗口::~小说搜索窗口() = default;

void 小说搜索窗口::按钮1_被单击() { m_ui->超文本浏览框1->setUrl(搜索地址(m_prefix, m_ui->小说_编辑框->text())); }

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt WebEngine leaves the page out of the accessibility tree on Linux
    // unless told otherwise: a screen reader would meet an empty document.
    // Told so, Chromium builds the page's tree only while a screen reader
    // (or anything else on the accessibility bus) listens. A value the
    // environment already has stays.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("nuoou-reader: running as root, so the web view's sandbox is off\n", stderr);
    }
}

} // namespace web
