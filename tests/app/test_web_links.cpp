// The panel's feedback and home page buttons hand their addresses to the
// default browser; without one, the person may copy the address instead.
#include "app/main_window.h"
#include "app/settings_window.h"
#include "program_settings.h"
#include "runtime/browser.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"
#include "ui_settings_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QtTest>

// Stands in for the desktop's browser.
class Browser : public QObject {
    Q_OBJECT
public:
    // Every address the desktop services handed to this object, in arrival order. The test
    // compares the whole list, so an extra, missing or repeated open fails it.
    QList<QUrl> opened;
public slots:
    // Declared as a slot because QDesktopServices::setUrlHandler calls its handler by the name
    // "open" with a single QUrl argument.
    void open(const QUrl &url) { opened << url; }
};

// A desktop whose browser opens or not, as the test says.
class ScriptedBrowser final : public runtime::Browser {
public:
    explicit ScriptedBrowser(bool opens)
        : m_opens(opens)
    {}
    // The address is recorded before the scripted result is returned, so the test can check that
    // it was tried even when the browser is scripted not to open.
    bool open(const QUrl &address) override
    {
        asked << address;
        return m_opens;
    }
    QList<QUrl> asked;

private:
    bool m_opens;
    // Declared last, so it is constructed after asked and m_opens and destroyed before them. It
    // lives exactly as long as this object.
    runtime::BrowserOverride m_override{*this};
};

class WebLinksTest : public QObject {
    Q_OBJECT

private slots:
    void the_panel_opens_its_pages_in_the_browser()
    {
        Browser browser;
        // Both schemes go to the same handler, so either page address reaches the recorder
        // whatever its scheme.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        TestPlatform env;
        app::ProcessState state;
        TestPlatform::start(state, std::make_unique<RecordingEngine>(nullptr));
        app::主窗口 window(state, env.platform, env.desktop);
        runtime::loadWindow(window, window);
        // Opens the panel first: the layout tests show that 按钮5 and 按钮8 are only visible while the
        // panel is open.
        window.控件().按钮2->click();

        // The click order fixes the expected order: the feedback page, then the home page.
        window.控件().按钮5->click();
        window.控件().按钮8->click();

        // The handlers are removed before the check. A failing QCOMPARE returns from the function,
        // and this order keeps the handlers from being left pointing at the local Browser after it
        // is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened,
                 (QList<QUrl>{QUrl(QString::fromUtf16(settings::build::kMicroblogPage)),
                              QUrl(QString::fromUtf16(settings::build::kHomePage))}));
    }

    // Rows that cannot open vary the scripted answer. Rows with a working browser expect no
    // question, so their answer is never used and nothing is copied.
    void without_a_browser_the_address_may_be_copied_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<runtime::Answer>("answer");
        QTest::addColumn<bool>("copied");
        const QString feedback = QString::fromUtf16(settings::build::kMicroblogPage);
        const QString home = QString::fromUtf16(settings::build::kHomePage);
        QTest::newRow("意见反馈, no browser, copy") << "按钮5" << feedback << false << runtime::Answer::Yes << true;
        QTest::newRow("意见反馈, no browser, no copy") << "按钮5" << feedback << false << runtime::Answer::No << false;
        QTest::newRow("糯鸥网, no browser, copy") << "按钮8" << home << false << runtime::Answer::Yes << true;
        QTest::newRow("糯鸥网, no browser, no copy") << "按钮8" << home << false << runtime::Answer::No << false;
        QTest::newRow("设置's link, no browser, copy")
            << "超级链接框1" << home << false << runtime::Answer::Yes << true;
        QTest::newRow("意见反馈, a browser") << "按钮5" << feedback << true << runtime::Answer::Yes << false;
        QTest::newRow("糯鸥网, a browser") << "按钮8" << home << true << runtime::Answer::Yes << false;
        QTest::newRow("设置's link, a browser") << "超级链接框1" << home << true << runtime::Answer::Yes << false;
    }
    void without_a_browser_the_address_may_be_copied()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QFETCH(runtime::Answer, answer);
        QFETCH(bool, copied);
        ScriptedBrowser browser(opens);
        ScriptedPrompts prompts;
        // One scripted answer for the single question expected when the browser fails.
        prompts.messageAnswers = {answer};
        TestPlatform env;
        app::ProcessState state;
        TestPlatform::start(state, std::make_unique<RecordingEngine>(nullptr));
        app::主窗口 window(state, env.platform, env.desktop);
        runtime::loadWindow(window, window);
        window.控件().按钮2->click();
        // Known text is put on the clipboard so that "not copied" can be told apart from "copied".
        const QString before = QStringLiteral("剪贴板上原有的内容");
        QGuiApplication::clipboard()->setText(before);

        // The settings link lives in the window that 按钮4 opens. It is found as the visible 设置窗口
        // among the top-level widgets.
        if (button == u"超级链接框1") { // in the settings window
            window.控件().按钮4->click();
            app::设置窗口 *settings = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *found = dynamic_cast<app::设置窗口 *>(w); found && found->isVisible())
                    settings = found;
            QVERIFY(settings);
            // The signal is emitted directly with the address, as a click on the link would emit
            // it.
            emit settings->控件().超级链接框1->linkActivated(address);
            delete settings;
        } else {
            // Found by object name, so each row's button string must match that widget's
            // objectName.
            window.findChild<QPushButton *>(button)->click();
        }

        // Exactly one attempt with the row's address, whether or not the browser opens.
        QCOMPARE(browser.asked, QList<QUrl>{QUrl(address)});
        if (opens) {
            QVERIFY(prompts.messages.empty());
        } else {
            QCOMPARE(prompts.messages.size(), 1u);
            QCOMPARE(prompts.messages[0].text, QStringLiteral("无法打开浏览器。要复制网址吗？"));
            QCOMPARE(prompts.messages[0].kind, runtime::MessageKind::Question);
        }
        // The clipboard holds the address only when the person answered Yes to the question.
        // Otherwise the primed text must survive.
        QCOMPARE(QGuiApplication::clipboard()->text(), copied ? address : before);
        QVERIFY(window.isVisible()); // the program goes on
    }
};

QTEST_MAIN(WebLinksTest)
#include "test_web_links.moc"
