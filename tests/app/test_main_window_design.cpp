// The main window as it stands before its created event: every control with
// its name, kind, caption, place, start state and accessible name.
#include "app/main_window.h"
#include "support/focus_chain.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

// Each test builds a new window and never sends its created event, so only the design state is
// checked.
class MainWindowDesignTest : public QObject {
    Q_OBJECT

private slots:
    // The platform and the state are members kept across tests; only the window is new each time.
    void init() { window = new app::主窗口(state, env.platform, env.desktop); }
    void cleanup() { delete window; }

    void window_settings()
    {
        QCOMPARE(window->objectName(), QStringLiteral("主窗口"));
        QCOMPARE(window->windowTitle(), QStringLiteral("糯鸥语音朗读助手 1.0"));
        QCOMPARE(window->pos(), QPoint(50, 50));
        const auto sizes = window->windowIcon().availableSizes();
        for (int size : {128, 64, 48, 32, 16})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // Each row's tag is the control's object name; the accessible name equals the caption unless a
    // row gives its own.
    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("accessibleName");

        const auto row = [](const char *name, const char *kind, const QString &caption, QRect rect, bool enabled,
                            QString accessible = {}) {
            QTest::newRow(name) << QString::fromLatin1(kind) << caption << rect << enabled
                                << (accessible.isEmpty() ? caption : accessible);
        };
        row("停止", "QPushButton", "停 止 阅 读", {164, 398, 141, 29}, false);
        row("朗读", "QPushButton", "开 始 阅 读", {12, 397, 141, 29}, true);
        row("暂停", "QPushButton", "暂 停 阅 读", {115, 397, 96, 29}, false);
        // A group box with an empty title still gets a name for the screen reader.
        row("分组框2", "QGroupBox", "", {72, 296, 296, 48}, true, "朗读控制");
        row("按钮9", "QPushButton", "导出文本", {216, 232, 64, 25}, true);
        row("按钮8", "QPushButton", "糯鸥网", {216, 272, 64, 25}, true);
        row("按钮7", "QPushButton", "还原内容", {216, 192, 64, 25}, true);
        row("按钮6", "QPushButton", "清空内容", {216, 152, 64, 25}, true);
        row("按钮5", "QPushButton", "意见反馈", {464, 96, 64, 25}, true);
        row("按钮3", "QPushButton", "小说搜索", {464, 56, 64, 25}, true);
        row("分组框1", "QGroupBox", "附加功能", {368, 72, 80, 128}, true);
        // The caption has two lines, but the accessible name keeps only the words.
        row("按钮2", "QPushButton", "附加功能\n→→→→", {464, 2, 64, 30}, true, "附加功能");
        row("速度", "QSlider", "", {74, 319, 359, 25}, true, "朗读速度");
        row("标签3", "QLabel", "朗读速度：", {17, 322, 59, 19}, true);
        row("导出", "QPushButton", "导出声音文件", {280, 342, 111, 29}, true);
        row("按钮4", "QPushButton", "设  置", {392, 377, 92, 29}, true);
        row("按钮1", "QPushButton", "导 入 TXT 文 本", {11, 363, 142, 29}, true);
        row("标签2", "QLabel", "请选择声音源：", {165, 370, 94, 16}, true);
        row("助手", "QComboBox", "", {261, 368, 266, 20}, true, "声音源");
        row("标签1", "QLabel", "请输入需要阅读的文字", {145, 5, 253, 24}, true);
        // The text box starts slightly left of the window's edge, so its x is negative.
        row("文本", "QPlainTextEdit", "", {-4, 34, 534, 326}, true, "朗读文本");
    }

    void controls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(bool, enabled);
        QFETCH(QString, accessibleName);

        // The control is looked up by the row's tag, which is its object name.
        auto *control = window->findChild<QWidget *>(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(control);
        QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
        // Each control sits directly in the window, not inside a group box.
        QCOMPARE(control->parentWidget(), window);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isEnabled(), enabled);
        QVERIFY(!control->isHidden());
        // What a screen reader hears: a label says its text.
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), accessibleName);
        // Only buttons, labels and group boxes have a caption to compare; the other kinds show an
        // empty one.
        if (auto *button = qobject_cast<QPushButton *>(control))
            QCOMPARE(button->text(), caption);
        if (auto *label = qobject_cast<QLabel *>(control))
            QCOMPARE(label->text(), caption);
        if (auto *group = qobject_cast<QGroupBox *>(control))
            QCOMPARE(group->title(), caption);
    }

    // Counts only the window's direct child widgets that are not windows of their own.
    void exactly_these_controls()
    {
        int count = 0;
        for (auto *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            count += child->isWindow() ? 0 : 1;
        QCOMPARE(count, 22); // the six components are not widgets; the screen reader's notification is
    }

    // The slider's range and start value, the empty voice list and the stopped timers are all as
    // designed before creation.
    void start_states()
    {
        auto &ui = window->控件();
        QCOMPARE(ui.速度->minimum(), 1);
        QCOMPARE(ui.速度->maximum(), 50);
        QCOMPARE(ui.速度->value(), 25);
        QCOMPARE(ui.速度->orientation(), Qt::Horizontal);
        QCOMPARE(ui.助手->count(), 0);
        QCOMPARE(ui.助手->currentIndex(), -1);
        QVERIFY(ui.文本->toPlainText().isEmpty());
        QCOMPARE(ui.文本->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(ui.文本->maximumBlockCount(), 0);
        // Both timers are stopped and have an interval of 0 until something sets them.
        for (QTimer *timer : {&window->时钟1, &window->时钟2}) {
            QVERIFY(!timer->isActive());
            QCOMPARE(timer->interval(), 0);
        }
        QCOMPARE(window->系统音量1->objectName(), QStringLiteral("系统音量1"));
        QVERIFY(!window->系统音量1->isOpen()); // opened by the creation sequence only
        QCOMPARE(window->时钟1.objectName(), QStringLiteral("时钟1"));
        QCOMPARE(window->时钟2.objectName(), QStringLiteral("时钟2"));
    }

    void fonts_and_colours()
    {
        auto &ui = window->控件();
        QCOMPARE(ui.文本->font().pixelSize(), 13);
        QCOMPARE(ui.标签1->font().pixelSize(), 14);
        // Both fonts must be the named family at normal weight, whatever their sizes.
        for (QWidget *w : std::initializer_list<QWidget *>{ui.文本, ui.标签1}) {
            QCOMPARE(w->font().family(), QStringLiteral("微软雅黑"));
            QCOMPARE(w->font().weight(), QFont::Normal);
        }
        // Exact colours of label texts, group box titles and the text box.
        QCOMPARE(ui.标签1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QCOMPARE(ui.标签2->palette().color(QPalette::WindowText), QColor(90, 90, 90));
        QCOMPARE(ui.标签3->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(ui.分组框1->palette().color(QPalette::WindowText), QColor(0, 136, 255));
        QCOMPARE(ui.文本->palette().color(QPalette::Text), QColor(0, 0, 0));
        QCOMPARE(ui.文本->palette().color(QPalette::Base), QColor(255, 255, 255));
    }

    void tab_order_covers_the_tab_controls()
    {
        auto &ui = window->控件();
        // Every control a keyboard can reach, in the order Tab must visit them.
        const QList<QWidget *> tabbed{ui.文本,  ui.助手,  ui.速度,  ui.朗读,  ui.暂停,  ui.停止,  ui.按钮1, ui.导出,
                                      ui.按钮4, ui.按钮2, ui.按钮3, ui.按钮5, ui.按钮7, ui.按钮6, ui.按钮9, ui.按钮8};
        // The focus chain returned by focusChainOf for these widgets must match the list exactly.
        QCOMPARE(focusChainOf(tabbed), tabbed);
        // Tab leaves the box, or a keyboard alone could never get out of it.
        QVERIFY(ui.文本->tabChangesFocus());
        // Each listed control accepts Tab focus.
        for (QWidget *w : std::as_const(tabbed))
            QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
        // Labels and group boxes never take focus.
        for (QWidget *w : std::initializer_list<QWidget *>{ui.标签1, ui.标签2, ui.标签3, ui.分组框1, ui.分组框2})
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }

    // Over a hundred voices, in the style that opens a list over its box,
    // plain and under a skin's style sheet: the open list is a screenful at
    // most, not every voice down to the screen's edges.
    void the_open_voice_list_stays_small_data()
    {
        // The same check with no style sheet and with one for combo boxes.
        QTest::addColumn<QString>("skin");
        QTest::newRow("no skin") << QString();
        QTest::newRow("a skin") << QStringLiteral("QComboBox { color: #202020; background: #f0f0f0; }");
    }

    void the_open_voice_list_stays_small()
    {
        QFETCH(QString, skin);
        // The style sheet applies to the whole application, so the guard clears it when the test
        // ends, even after a failed check.
        qApp->setStyleSheet(skin);
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        QComboBox &voices = *window->控件().助手;
        // 140 voices, more than can fit on one screen.
        for (int i = 0; i < 140; ++i)
            voices.addItem(QStringLiteral("声音 %1").arg(i));
        // A middle item is current, so the list has items both above and below it.
        voices.setCurrentIndex(70);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        voices.showPopup();
        // The popup's own top-level window is what gets measured.
        QWidget &list = *voices.view()->window();
        QTRY_VERIFY(list.isVisible());
        // How many rows fit in the open list: its height divided by one row's height.
        const int rows = list.height() / voices.view()->sizeHintForRow(0);
        voices.hidePopup();
        // One row of slack over the combo's limit on visible items.
        QVERIFY2(rows <= voices.maxVisibleItems() + 1, qPrintable(QString::number(rows)));
    }

    // A filter is a list of name and pattern pairs joined by bars; the extensions give one default
    // per filter in the same order.
    void file_dialogs_data()
    {
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extensions");
        QTest::addColumn<QString>("shown"); // the filter selected as it opens
        const QString texts = QStringLiteral(
            "Ar-vex朗读文本-TXT|*.txt|Ar-vex记录文本-log|*.log|Ar-vex字典文本-dic|*.dic|"
            "Ar-vex批量处理-bat|*.bat|Ar-vex配置文本-ini|*.ini|Ar-vex安装信息-inf|*.inf|"
            "Ar-vex层叠样式表-css|*.css");
        const QString textExtensions = QStringLiteral(".txt|.log|.dic|.bat|.ini|.inf|.css");
        // The import offers the books it reads, and every file as well, and
        // opens on all it reads, text and books.
        const QString books = QStringLiteral(
            "|所有支持的文件|*.txt;*.epub;*.fb2;*.fbz;*.mobi;*.azw3;*.azw;*.pdf;*.html;*.htm;*.xhtml;*.docx;*.odt"
            "|电子书（EPUB、FB2、MOBI、AZW3）|*.epub;*.fb2;*.fbz;*.mobi;*.azw3;*.azw|PDF 文档|*.pdf"
            "|网页（HTML）|*.html;*.htm;*.xhtml|文档（DOCX、ODT）|*.docx;*.odt");
        QTest::newRow("导入文本") << false << QStringLiteral("请选择 Ar-vex朗读助手 TXT文件位置：")
                                  << texts + books + QStringLiteral("|所有文件|*")
                                  << textExtensions + QStringLiteral("||||||") << QStringLiteral("所有支持的文件");
        QTest::newRow("导出文本") << true << QStringLiteral("请选择 Ar-vex朗读助手 文本保存位置：") << texts
                                  << textExtensions << QStringLiteral("Ar-vex朗读文本-TXT");
        QTest::newRow("声音") << true << QStringLiteral("请选择 Ar-vex朗读声音文件 保存目录：")
                              << QStringLiteral("Ar-vex朗读声音文件|*.wav|MP3 声音文件|*.mp3|Opus 声音文件|*.opus")
                              << QStringLiteral(".wav|.mp3|.opus") << QStringLiteral("Ar-vex朗读声音文件");
    }

    void file_dialogs()
    {
        // Rows are made before the window of each row exists, so they name the dialog.
        const QString name = QString::fromUtf8(QTest::currentDataTag());
        // The tag picks the dialog because the window of the row does not exist yet when the rows
        // are made.
        const runtime::FileDialog *dialog = name == u"导入文本" ? &window->导入文本
            : name == u"导出文本"                               ? &window->导出文本
                                                                : &window->声音;
        QFETCH(bool, saves);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, extensions);
        QCOMPARE(dialog->design().mode == runtime::FileDialogDesign::Mode::Save, saves);
        QCOMPARE(dialog->design().title, title);
        QCOMPARE(dialog->design().filter, filter);
        QCOMPARE(dialog->design().defaultExtensions, extensions);
        QFETCH(QString, shown);
        // shownFilter is the index of a pair, so its name sits at twice that index: for the
        // import, seven text pairs make index 7 point to part 14, the first books filter.
        QCOMPARE(QString(filter).split(u'|').value(2 * dialog->design().shownFilter), shown);
        // No file has been chosen before any dialog runs.
        QVERIFY(dialog->fileName().isEmpty());
    }

private:
    // Built once for the test object and shared by every window the tests create.
    TestPlatform env;
    app::ProcessState state;
    app::主窗口 *window = nullptr;
};

QTEST_MAIN(MainWindowDesignTest)
#include "test_main_window_design.moc"
