// The novel search window on the real display, with its web view pointed at
// a page this test serves on 127.0.0.1: the view really loads and shows it,
// searches replace each other, a screen reader reads the page, a page that
// cannot load shows the view's own error page, and the main window opens one
// search window at a time.
#include "app/main_window.h"
#include "support/test_platform.h"
#include "ui_main_window.h"
#include "ui_novel_search_window.h"
#include "web/novel_search_window.h"
#include "web/search_address.h"

#include <QAccessible>
#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

namespace {

constexpr int kLoadTimeout = 30000;

// Answers every request with one small page and keeps the paths asked for.
class LocalSite : public QObject {
public:
    LocalSite()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    requests << request.left(request.indexOf("\r\n"));
                    const QByteArray page = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>本地书页</title>"
                                                           "</head><body><h1>红楼梦</h1></body></html>")
                                                .toUtf8();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                                  + QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // A results page here, as the program's search engine has one.
    QString searchPage() const { return QStringLiteral("http://127.0.0.1:%1/s?wd=").arg(m_server.serverPort()); }
    QByteArrayList requests;

private:
    QTcpServer m_server;
};

// Every text a screen reader finds under `node`: names, values and the text
// of text nodes.
// The web engine's interfaces come from a library built without type
// information, which UBSan's check of virtual calls cannot see through.
__attribute__((no_sanitize("vptr"))) QStringList accessibleTexts(QAccessibleInterface *node, int depth = 0)
{
    QStringList texts;
    if (!node || !node->isValid() || depth > 40)
        return texts;
    texts << node->text(QAccessible::Name) << node->text(QAccessible::Value);
    // Asked here, not through the header's inline textInterface(), which
    // the attribute above does not cover.
    if (auto *text = static_cast<QAccessibleTextInterface *>(node->interface_cast(QAccessible::TextInterface)))
        texts << text->text(0, text->characterCount());
    for (int i = 0; i < node->childCount(); ++i)
        texts << accessibleTexts(node->child(i), depth + 1);
    texts.removeAll(QString());
    return texts;
}

} // namespace

class NovelSearchWindowTest : public QObject {
    Q_OBJECT

    LocalSite site;

    // Types the words and searches, by Enter in the box or by the button.
    static void search(web::小说搜索窗口 &window, const QString &words, bool byEnter = false)
    {
        auto &ui = window.控件();
        ui.小说_编辑框->setText(words);
        if (byEnter)
            QTest::keyClick(ui.小说_编辑框, Qt::Key_Return);
        else
            ui.按钮1->click();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the web view needs the X display (QT_QPA_PLATFORM=xcb)");
    }

    void the_view_shows_the_page_found()
    {
        web::小说搜索窗口 window(site.searchPage());
        window.show();
        auto &view = *window.控件().超文本浏览框1;
        search(window, QStringLiteral("红楼梦"), true); // Enter in the box searches
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), QStringLiteral("本地书页"), kLoadTimeout);
        // The words as the engine gets them, then perhaps the page's icon.
        QCOMPARE(site.requests.first(), QByteArray("GET /s?wd=%E7%BA%A2%E6%A5%BC%E6%A2%A6 HTTP/1.1"));
        const auto words = [&view] {
            return QUrlQuery(view.url()).queryItemValue(QStringLiteral("wd"), QUrl::FullyDecoded);
        };
        QCOMPARE(words(), QStringLiteral("红楼梦"));

        // The next search replaces the first; an empty one goes to the page alone.
        search(window, QStringLiteral("西游记 & 水浒"));
        QTRY_COMPARE_WITH_TIMEOUT(words(), QStringLiteral("西游记 & 水浒"), kLoadTimeout);
        search(window, QString());
        QTRY_COMPARE_WITH_TIMEOUT(view.url(), QUrl(site.searchPage()), kLoadTimeout);
    }

    // What the search found reaches a screen reader: the page's heading is
    // in the accessibility tree under the view, not an empty document.
    void a_screen_reader_reads_the_page_found()
    {
        // The accessibility bridge comes up once it has reached the bus.
        if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000))
            QSKIP("no accessibility bus to be active on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 and AT-SPI)");
        web::小说搜索窗口 window(site.searchPage());
        window.show();
        auto &view = *window.控件().超文本浏览框1;
        search(window, QStringLiteral("红楼梦"));
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), QStringLiteral("本地书页"), kLoadTimeout);
        QStringList texts;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (texts = accessibleTexts(QAccessible::queryAccessibleInterface(&view))).contains(QStringLiteral("红楼梦")),
            qPrintable(texts.join(u'|')), kLoadTimeout);
    }

    // No network: the view's own error page, never a blank window.
    void a_page_that_cannot_load_shows_the_error_page()
    {
        web::小说搜索窗口 window(QStringLiteral("http://127.0.0.1:1/s?wd="));
        window.show();
        search(window, QStringLiteral("三国演义"));
        // The page answers later, and once more (empty) when it goes away:
        // the answer lives as long as the last callback.
        const auto html = std::make_shared<QString>();
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                window.控件().超文本浏览框1->page()->toHtml([html](const QString &page) {
                    if (!page.isEmpty())
                        *html = page;
                });
                return html->size() > 200;
            }(),
            kLoadTimeout);
    }

    void the_window_as_designed()
    {
        web::小说搜索窗口 window(web::小说搜索地址前缀());
        auto &ui = window.控件();
        QCOMPARE(window.windowTitle(), QStringLiteral("TXT小说搜索"));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(ui.小说_编辑框->geometry(), QRect(88, 16, 248, 32));
        QCOMPARE(ui.超文本浏览框1->geometry(), QRect(8, 64, 504, 288));
        QCOMPARE(ui.标签1->buddy(), ui.小说_编辑框); // the box is named by its label
        const QList<QWidget *> tabbed{ui.小说_编辑框, ui.按钮1, ui.超文本浏览框1};
        for (QWidget *w : tabbed)
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
        QCOMPARE(ui.小说_编辑框->nextInFocusChain(), ui.按钮1);
    }

    void the_main_window_opens_one_search_window()
    {
        TestPlatform env;
        env.platform.openNovelSearch = [] {
            auto *search = new web::小说搜索窗口(web::小说搜索地址前缀());
            runtime::loadWindow(*search, *search);
            return search;
        };
        app::ProcessState state;
        TestPlatform::start(state, std::make_unique<RecordingEngine>(nullptr));
        auto *main = new app::主窗口(state, env.platform, env.desktop);
        runtime::loadWindow(*main, *main);
        main->控件().按钮2->click();
        main->控件().按钮3->click();
        main->控件().按钮3->click();
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            open += dynamic_cast<web::小说搜索窗口 *>(w) != nullptr && w->isVisible();
        QCOMPARE(open, 1);
        delete main; // takes the search window with it
        QTRY_VERIFY(std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                                 [](QWidget *w) { return dynamic_cast<web::小说搜索窗口 *>(w) != nullptr; }));
    }
};

int main(int argc, char **argv)
{
    web::prepareWebEngine();
    QApplication application(argc, argv);
    NovelSearchWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_novel_search_window.moc"
