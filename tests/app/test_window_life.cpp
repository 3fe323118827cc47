// The main window's life as a person sees it: what start-up puts in place
// and in which order, the fade in and out, closing, the layout at every
// size and the extra-functions panel. The notification icon: test_shell.
#include "app/main_window.h"
#include "app/startup.h"
#include "program_settings.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

using Calls = std::vector<RecordingEngine::Call>;

namespace {

const QString 面板关闭标题 = QStringLiteral("附加功能\n→→→→");
const QString 面板打开标题 = QStringLiteral("附加功能\n←←←←");

// Every placement the window's layout promises for a client area of cw × ch
// in a window `outerWidth` wide, frame included.
QHash<QString, QRect> placements(int cw, int ch, int outerWidth, bool panelOpen)
{
    QHash<QString, QRect> at{
        {"文本", {3, 34, cw - (panelOpen ? 91 : 6), ch - 150}},
        {"按钮1", {11, ch - 107, 142, 29}},
        {"按钮2", {cw - 75, 2, 66, 30}},
        {"朗读", {11, ch - 40, 98, 29}},
        {"暂停", {115, ch - 40, 96, 29}},
        {"停止", {217, ch - 40, 98, 29}},
        {"按钮4", {cw - 105, ch - 40, 92, 29}},
        {"导出", {cw - 105, ch - 70, 92, 20}},
        {"标签3", {10, ch - 70, 92, 20}},
        {"速度", {69, ch - 71, cw - 175, 25}},
        {"分组框2", {4, ch - 48, 318, 43}},
    };
    if (outerWidth <= 550) {
        at["标签2"] = {165, ch - 100, 94, 16};
        at["助手"] = {261, ch - 102, cw - 270, 20};
    } else {
        at["标签2"] = {cw - 372, ch - 100, 94, 16};
        at["助手"] = {cw - 275, ch - 102, 266, 20};
    }
    if (panelOpen) {
        at["分组框1"] = {cw - 83, ch - 382, 80, 260};
        at["按钮3"] = {cw - 76, ch - 363, 66, 25};
        at["按钮5"] = {cw - 76, ch - 323, 66, 25};
        at["按钮7"] = {cw - 76, ch - 283, 66, 25};
        at["按钮6"] = {cw - 76, ch - 243, 66, 25};
        at["按钮9"] = {cw - 76, ch - 203, 66, 25};
        at["按钮8"] = {cw - 76, ch - 163, 66, 25};
    }
    return at;
}

const QStringList kPanel{"按钮3", "按钮5", "按钮7", "按钮6", "按钮9", "按钮8", "分组框1"};

// Boxes that may lie on one another: a group box and what it frames, and
// the speed label, whose box reaches under the slider beside its text.
bool mayOverlap(const QString &a, const QString &b)
{
    const auto either = [&](const QString &x, const QString &y) { return (a == x && b == y) || (a == y && b == x); };
    if (either("标签3", "速度") || either("分组框2", "速度")) // the slider's foot on the frame's top line
        return true;
    if (a == "分组框1" || b == "分组框1")
        return kPanel.contains(a) && kPanel.contains(b);
    return either("分组框2", "朗读") || either("分组框2", "暂停") || either("分组框2", "停止");
}

} // namespace

class WindowLifeTest : public QObject {
    Q_OBJECT

    Calls calls;
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<TestPlatform> env;
    app::ProcessState state;
    QPointer<app::主窗口> window;

    Ui::主窗口设计 &ui() { return window->控件(); }
    RecordingNotificationArea &area() { return env->notificationArea; }

    void make()
    {
        TestPlatform::start(state, std::make_unique<RecordingEngine>(&calls, QStringList{QStringLiteral("普通话")}));
        window = new app::主窗口(state, env->platform, env->desktop);
    }
    void start()
    {
        make();
        runtime::loadWindow(*window, *window);
    }
    QSize outerSize() const { return window->frameGeometry().size(); }
    // Sizes are outer sizes, the frame included, as a person sees them.
    void resizeTo(int width, int height)
    {
        const QSize frame = outerSize() - window->size();
        window->resize(width - frame.width(), height - frame.height());
        QTRY_COMPARE(outerSize(), QSize(width, height));
    }
    // Opacity levels the window shows, one per change, as `timer` ticks.
    void noteLevels(QTimer &timer, QList<int> &levels)
    {
        connect(&timer, &QTimer::timeout, window, [this, &levels] {
            const int level = runtime::opacityLevel(*window);
            if (levels.isEmpty() || levels.back() != level)
                levels << level;
        });
    }
    static QList<int> countFrom(int first, int last, int step)
    {
        QList<int> levels;
        for (int level = first; step > 0 ? level <= last : level >= last; level += step)
            levels << level;
        return levels;
    }

private slots:
    void init()
    {
        calls.clear();
        prompts = std::make_unique<ScriptedPrompts>();
        env = std::make_unique<TestPlatform>();
        state = app::ProcessState();
    }
    void cleanup()
    {
        delete window;
        env.reset();
    }

    // The steps run in their order: when the icon comes, the voices are
    // listed, the fade has begun and the welcome is in the box; the speed
    // comes back last.
    void start_up_runs_its_steps_in_order()
    {
        make();
        bool checkedAtIcon = false;
        area().onCall = [&] {
            if (checkedAtIcon)
                return;
            checkedAtIcon = true;
            QCOMPARE(ui().助手->count(), 1);
            QVERIFY(window->时钟1.isActive());
            QCOMPARE(window->透明度, 0);
            QCOMPARE(runtime::opacityLevel(*window), 0);
            QVERIFY(window->文本内容().startsWith(QStringLiteral("欢迎使用糯鸥语音朗读助手！")));
            QVERIFY(std::none_of(calls.begin(), calls.end(), [](const auto &c) { return c.operation == "setRate"; }));
        };
        runtime::loadWindow(*window, *window);
        area().onCall = {}; // the icon's last call comes after this function

        QVERIFY(checkedAtIcon);
        QCOMPARE(calls.back().operation, QStringLiteral("setRate"));
        QCOMPARE(window->文本内容(),
                 QStringLiteral("欢迎使用糯鸥语音朗读助手！\n\n您使用的当前版本为 V1.1版\n\n请登录")
                     + QString::fromUtf16(settings::build::kHomeHost)
                     + QStringLiteral("下载最新版本\n\n谢谢您的使用！"));
        QVERIFY(!ui().文本->document()->isUndoAvailable()); // Ctrl+Z does not empty the box
    }

    void the_window_fades_in_over_128_levels()
    {
        start();
        QCOMPARE(runtime::opacityLevel(*window), 0);
        QList<int> levels;
        noteLevels(window->时钟1, levels);
        QTRY_VERIFY_WITH_TIMEOUT(!window->时钟1.isActive(), 20000);
        QCOMPARE(levels, countFrom(2, 254, 2) << 255);
        QCOMPARE(window->透明度, 256);
    }

    // Speech stops at the close, the window fades out inside the wait and
    // is gone after it; a second close meanwhile changes nothing.
    void closing_fades_out_inside_the_wait()
    {
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!window->时钟1.isActive(), 20000);
        QList<int> levels;
        bool stoppedBeforeFading = false;
        connect(&window->时钟2, &QTimer::timeout, window, [&] {
            if (levels.isEmpty())
                stoppedBeforeFading = calls.back().operation == "stop";
        });
        noteLevels(window->时钟2, levels);
        QTimer::singleShot(0, window, [this] { window->close(); });
        QTimer::singleShot(300, window, [this] { window->close(); });

        runtime::runMessageLoop(*window);

        QVERIFY(!window);
        QVERIFY(stoppedBeforeFading);
        QCOMPARE(std::count_if(calls.begin(), calls.end(), [](const auto &c) { return c.operation == "stop"; }), 1);
        QCOMPARE(levels, countFrom(253, 1, -2) << 0);
    }

    // A message box's own loop is ended first; the close comes again after
    // it and ends the window as usual.
    void closing_with_a_modal_dialog_open()
    {
        start();
        bool boxReturned = false;
        QTimer::singleShot(0, [&] {
            QMessageBox box;
            box.setText(QStringLiteral("还在吗？"));
            box.exec();
            boxReturned = true;
        });
        QTimer::singleShot(100, window, [this] { window->close(); });
        runtime::runMessageLoop(*window);
        QVERIFY(!window);
        QVERIFY(boxReturned);
    }

    // Both timers run; the fade-in stops at the first tick that finds the
    // count at the top, and the window still goes.
    void closing_during_the_fade_in()
    {
        start();
        QTRY_VERIFY(window->透明度 >= 20);
        bool fadeInStopped = false;
        QList<int> levels;
        noteLevels(window->时钟2, levels);
        connect(&window->时钟2, &QTimer::timeout, window, [&] { fadeInStopped = !window->时钟1.isActive(); });
        QTimer::singleShot(0, window, [this] { window->close(); });
        runtime::runMessageLoop(*window);
        QVERIFY(!window);
        QVERIFY(fadeInStopped);
        QVERIFY(!levels.isEmpty() && levels.front() >= 251); // from the top, not from where the fade-in was
    }

    void the_layout_follows_every_size_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        for (bool open : {false, true})
            for (int width : {450, 535, 550, 551, 800})
                for (int height : {220, 600})
                    QTest::addRow("%s %d×%d", open ? "open" : "closed", width, height) << open << width << height;
    }
    void the_layout_follows_every_size()
    {
        QFETCH(bool, panelOpen);
        QFETCH(int, width);
        QFETCH(int, height);
        start();
        if (panelOpen)
            ui().按钮2->click();
        resizeTo(width, height);

        const auto expected = placements(window->width(), window->height(), width, panelOpen);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const auto *control = window->findChild<QWidget *>(it.key());
            QVERIFY2(control->isVisible(), qPrintable(it.key()));
            QCOMPARE(control->geometry(), it.value());
        }
        for (const QString &name : kPanel)
            QCOMPARE(window->findChild<QWidget *>(name)->isVisible(), panelOpen);
        QCOMPARE(ui().标签1->x(), (width - ui().标签1->width()) / 2);

        // At 220 pixels the open panel reaches above the window's top, as
        // its placements are counted from the bottom edge.
        if (panelOpen && height < 600)
            return;
        const QStringList names = expected.keys();
        for (const QString &a : names)
            for (const QString &b : names)
                if (a < b && !mayOverlap(a, b))
                    QVERIFY2(!expected[a].intersects(expected[b]), qPrintable(a + QStringLiteral(" / ") + b));
    }

    void the_panel_opens_and_closes_by_85_pixels()
    {
        start();
        resizeTo(600, 400);
        const int editWidth = ui().文本->width();

        ui().按钮2->click();
        QTRY_COMPARE(outerSize().width(), 685);
        QCOMPARE(ui().按钮2->text(), 面板打开标题);
        QCOMPARE(ui().文本->width(), editWidth);
        QVERIFY(ui().按钮3->isVisible());

        ui().按钮2->click();
        QTRY_COMPARE(outerSize().width(), 600);
        QCOMPARE(ui().按钮2->text(), 面板关闭标题);
        QCOMPARE(ui().文本->width(), editWidth);
        QVERIFY(!ui().按钮3->isVisible());
    }

    // Shrunk below 535 with the panel open, closing it meets the minimum
    // width, and the edit box gains what the window could not lose.
    void closing_the_panel_of_a_narrow_window_meets_the_minimum()
    {
        start();
        ui().按钮2->click();
        resizeTo(500, 400);
        const int editWidth = ui().文本->width();
        ui().按钮2->click();
        QTRY_COMPARE(outerSize().width(), 450);
        QCOMPARE(ui().文本->width(), editWidth + (535 - 500));
    }

    void the_window_keeps_its_minimum_size_unless_minimized()
    {
        start();
        window->resize(300, 100);
        QTRY_COMPARE(outerSize(), QSize(450, 220));

        // Minimized, a size change lays nothing out: the panel the caption
        // asks for stays folded.
        window->setWindowState(Qt::WindowMinimized);
        QVERIFY(window->isMinimized());
        ui().按钮2->setText(面板打开标题);
        QResizeEvent resized(QSize(0, 0), window->size());
        QCoreApplication::sendEvent(window, &resized);
        QVERIFY(!ui().按钮3->isVisibleTo(window));
    }

    // A click lands on the control under the pointer: the frames and the
    // speed label, stacked above their neighbours, let it through.
    void clicks_reach_the_controls_under_frames_and_labels()
    {
        start();
        ui().按钮2->click();
        resizeTo(800, 600);
        for (QWidget *control : std::initializer_list<QWidget *>{ui().按钮3, ui().按钮5, ui().按钮7, ui().按钮6,
                                                                 ui().按钮9, ui().按钮8, ui().朗读, ui().停止})
            QCOMPARE(window->childAt(control->geometry().center()), control);
        const QPoint sliderStart(ui().速度->x() + 5, ui().速度->geometry().center().y());
        QCOMPARE(window->childAt(sliderStart), ui().速度);
    }

    // Tab walks the panel's buttons in their column order only while the
    // panel is open.
    void the_panel_is_in_the_tab_order_only_when_open_data()
    {
        QTest::addColumn<bool>("panelOpen");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("closed") << false << QStringList{"文本"};
        QTest::newRow("open") << true << QStringList{"按钮3", "按钮5", "按钮7", "按钮6", "按钮9", "按钮8", "文本"};
    }
    void the_panel_is_in_the_tab_order_only_when_open()
    {
        QFETCH(bool, panelOpen);
        QFETCH(QStringList, after);
        start();
        if (panelOpen)
            ui().按钮2->click();
        QTRY_COMPARE(ui().按钮3->isVisible(), panelOpen);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        ui().按钮2->setFocus();
        QStringList walked;
        for (qsizetype i = 0; i < after.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, after);
    }
};

QTEST_MAIN(WindowLifeTest)
#include "test_window_life.moc"
