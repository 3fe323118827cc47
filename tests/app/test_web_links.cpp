// The panel's feedback and home page buttons hand their addresses to the
// default browser.
#include "app/main_window.h"
#include "program_settings.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QDesktopServices>
#include <QtTest>

// Stands in for the desktop's browser.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class WebLinksTest : public QObject {
    Q_OBJECT

private slots:
    void the_panel_opens_its_pages_in_the_browser()
    {
        Browser browser;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        TestPlatform env;
        app::ProcessState state;
        TestPlatform::start(state, std::make_unique<RecordingEngine>(nullptr));
        app::主窗口 window(state, env.platform, env.desktop);
        runtime::loadWindow(window, window);
        window.控件().按钮2->click();

        window.控件().按钮5->click();
        window.控件().按钮8->click();

        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened,
                 (QList<QUrl>{QUrl(QString::fromUtf16(settings::build::kMicroblogPage)),
                              QUrl(QString::fromUtf16(settings::build::kHomePage))}));
    }
};

QTEST_MAIN(WebLinksTest)
#include "test_web_links.moc"
