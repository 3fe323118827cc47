// The chapter list of the main window, with an engine that records every
// call: Ctrl+L opens one "章节目录" window and brings it to the front again,
// choosing a chapter moves the cursor, Enter reads from it, the chapter
// being read is marked, and the list follows the box's changes. The chapter
// export makes one tagged file a chapter, a title line before the first
// chapter heard with it. The rule chosen in the list lists again, is kept
// with the book for the export and the next start, and a wrong pattern is
// refused. On its own, beside a plain window, the list stands where it
// leaves that window in view, searches once a while after a run of changes,
// searches a book on a worker, never shows a search the text has moved on
// from, and refuses a pattern too slow for the book.
#include "app/chapter_list.h"
#include "support/focus_chain.h"
#include "support/main_window_fixture.h"
#include "support/two_fixtures.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

namespace {
const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
const QString 小说 = QStringLiteral("红楼梦\n"
                                    "第一回　甄士隐梦幻识通灵　贾雨村风尘怀闺秀\n"
                                    "此开卷第一回也。第四回中所说的事，这里不提。\n"
                                    "第二回　贾夫人仙逝扬州城　冷子兴演说荣国府\n"
                                    "却说封肃因听见公差传唤。\n"
                                    "第3回 托内兄如海荐西宾\n"
                                    "且说雨村。");
const QStringList 小说章节{QStringLiteral("红楼梦"), QStringLiteral("第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀"),
                           QStringLiteral("第二回 贾夫人仙逝扬州城 冷子兴演说荣国府"),
                           QStringLiteral("第3回 托内兄如海荐西宾")};

// One heading of each kind the rules take.
const QString 各种标题 = QStringLiteral("书名\n"
                                        "【一】 开端\n"
                                        "正文。\n"
                                        "1. 小节\n"
                                        "正文。\n"
                                        "第3节 插曲\n"
                                        "正文。\n"
                                        "第二章 结局\n"
                                        "完。");

QStringList titlesIn(app::章节目录窗口 &window)
{
    QStringList found;
    for (int i = 0; i < window.列表().count(); ++i)
        found << window.列表().item(i)->text();
    return found;
}
} // namespace

class ChapterListTest : public QObject, MainWindowFixture {
    Q_OBJECT

    // The window has no meta-object of its own: found by its name.
    app::章节目录窗口 *chapters()
    {
        return static_cast<app::章节目录窗口 *>(window->findChild<QWidget *>(QStringLiteral("章节目录窗口")));
    }
    QStringList titles() { return titlesIn(*chapters()); }
    // "按章节导出声音…" from the box's menu, into `folder` as the type of
    // filter `type`; `meanwhile` runs while the export is under way.
    void exportChapters(const QString &folder, int type, std::function<void()> meanwhile = {})
    {
        prompts->fileAnswers.push_back(runtime::FileChoice{folder, type});
        chooseFromMenu(QStringLiteral("按章节导出声音…"), std::move(meanwhile));
    }
    Calls renders() const { return callsNamed("startExport"); }

    void ctrlL() { key(Qt::CTRL | Qt::Key_L); }

    static constexpr int kCustom = 5; // "自定义…"
    // The rule at `row` of "目录规则", chosen as the keyboard does: the
    // window's Alt+R, then arrows or End.
    void chooseRule(int row)
    {
        QComboBox &rules = chapters()->ruleBox();
        chapters()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), chapters());
        QTest::keyClick(chapters(), Qt::Key_R, Qt::AltModifier);
        QVERIFY(rules.hasFocus());
        if (row == kCustom) // straight there: each rule passed on the way is chosen
            QTest::keyClick(&rules, Qt::Key_End);
        while (rules.currentIndex() != row)
            QTest::keyClick(&rules, rules.currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    }
    void applyPattern(const QString &pattern)
    {
        QLineEdit &edit = chapters()->patternEdit();
        QVERIFY(edit.isVisible());
        edit.setFocus();
        edit.setText(pattern); // typed through an input method
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    // Imports a file of this text, as 导入 does.
    void importBook(const QString &name, const QString &text)
    {
        const QString path = env->directory().file(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
        file.close();
        prompts->fileAnswers.push_back(runtime::FileChoice{path, 0});
        ui().按钮1->click();
        QCOMPARE(window->文本内容(), text);
    }

    // Steps taken while an export's loop runs, each once its condition
    // holds (the loop must keep running, so nothing here waits); at the end,
    // or after five seconds, every render still open ends, so the export
    // returns.
    struct Step {
        std::function<bool()> when;
        std::function<void()> then;
    };
    std::function<void()> stepsThrough(std::vector<Step> steps)
    {
        return [this, steps = std::move(steps)] {
            auto *timer = new QTimer(window);
            auto next = std::make_shared<std::size_t>(0);
            auto clock = std::make_shared<QElapsedTimer>();
            clock->start();
            QObject::connect(timer, &QTimer::timeout, timer, [this, timer, steps, next, clock] {
                while (*next < steps.size() && steps[*next].when())
                    steps[(*next)++].then();
                if (*next < steps.size() && clock->elapsed() < 5000)
                    return;
                for (const auto &ticket : engine().openRenders)
                    ticket->complete(false, "cancelled");
                timer->deleteLater();
                timer->stop();
            });
            timer->start(10);
        };
    }
    QString progressLabel() const
    {
        auto *dialog = window->findChild<QProgressDialog *>();
        return dialog ? dialog->labelText() : QString();
    }

private slots:
    void init()
    {
        setUp();
        open();
        window->设置文本内容(小说);
    }
    void cleanup() { tearDown(); }

    void lists_the_chapters_and_opens_once()
    {
        QVERIFY(!chapters());
        ctrlL();
        QVERIFY(chapters() && chapters()->isVisible());
        QCOMPARE(chapters()->windowTitle(), QStringLiteral("章节目录"));
        QCOMPARE(titles(), 小说章节);
        app::章节目录窗口 *first = chapters();
        ctrlL();
        QCOMPARE(window->findChildren<QWidget *>(QStringLiteral("章节目录窗口")).size(), 1);
        QCOMPARE(chapters(), first);
        QVERIFY(QTest::qWaitForWindowActive(first));
    }

    // Arrow keys move the box's cursor to each chapter; Enter reads from the
    // chosen one, without the welcome words; the chapter heard is marked.
    void moves_reads_and_marks()
    {
        ctrlL();
        QListWidget &list = chapters()->列表();
        list.setFocus();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentRow(), 2);
        const int second = int(小说.indexOf(QStringLiteral("第二回")));
        QCOMPARE(ui().文本->textCursor().position(), second);

        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(spoken(), QStringList{小说.mid(second)});
        QVERIFY(ui().停止->isEnabled());
        engine().reach(小说.mid(second).indexOf(QStringLiteral("且说")), 2); // in the last chapter
        QVERIFY(list.item(3)->font().bold());
        QVERIFY(!list.item(2)->font().bold());
        QCOMPARE(list.item(3)->data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("正在朗读"));
    }

    // Every chapter becomes a file of its own, numbered and named by its
    // title, of the chosen type, in a folder made for them; the title line
    // is heard with the first chapter and makes no file. Each file is tagged
    // with its chapter, the book, the voice chosen and its place.
    void exports_each_chapter_to_a_file_of_its_own()
    {
        window->设置文本内容(小说 + QStringLiteral("\n第4回 问/答:什么*是?\n完。"));
        ui().助手->setCurrentIndex(1);
        const QString folder = env->directory().file(u"有声书");
        exportChapters(folder, 1);
        const auto made = renders();
        QCOMPARE(made.size(), 4u);
        const QStringList titles{"第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀", "第二回 贾夫人仙逝扬州城 冷子兴演说荣国府",
                                 "第3回 托内兄如海荐西宾", "第4回 问/答:什么*是?"};
        const QStringList names{"001 第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀.mp3",
                                "002 第二回 贾夫人仙逝扬州城 冷子兴演说荣国府.mp3", "003 第3回 托内兄如海荐西宾.mp3",
                                "004 第4回 问_答_什么_是_.mp3"};
        for (int i = 0; i < 4; ++i) {
            const QStringList &arguments = made[std::size_t(i)].arguments;
            QCOMPARE(arguments.mid(1),
                     (QStringList{QDir(folder).filePath(names[i]), titles[i], "红楼梦", "粤语",
                                  QStringLiteral("%1/4").arg(i + 1)}));
        }
        QCOMPARE(made[0].arguments.value(0),
                 QStringLiteral("红楼梦\n"
                                "第一回　甄士隐梦幻识通灵　贾雨村风尘怀闺秀\n"
                                "此开卷第一回也。第四回中所说的事，这里不提。\n"));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY2(ui().标签1->text().startsWith(
                     QStringLiteral("已按章节导出 4 个声音文件到 %1，用时 ").arg(env->directory().file(u"有声书"))),
                 qPrintable(ui().标签1->text()));
        QVERIFY(prompts->messages.empty());
    }

    // The album is the book's title line, in 《》 or not; without one, the
    // name of the file the text was imported from; without that, the name of
    // the folder. A preface long enough is a file of its own.
    void names_the_album_and_keeps_a_long_preface_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("imported"); // the file's name, when the text was imported
        QTest::addColumn<QString>("album");
        QTest::addColumn<QStringList>("titles");
        const QString chapters = QStringLiteral("第一回 开端\n正文。\n第二回 结局\n正文。\n");
        const QStringList two{"第一回 开端", "第二回 结局"};
        QTest::newRow("title in 《》") << "《红楼梦》\n" + chapters << QString() << "红楼梦" << two;
        QTest::newRow("title line beats the file's name") << "石头记\n" + chapters << "红楼梦.txt"
                                                          << "石头记" << two;
        QTest::newRow("the imported file's name") << chapters << "红楼梦.txt"
                                                  << "红楼梦" << two;
        QTest::newRow("the folder's name") << "却说那日，天色已晚。\n" + chapters << QString() << "有声书" << two;
        const QString preface = QStringLiteral("\u3000\u3000这是一篇很长的序言。").repeated(40) + u'\n';
        QTest::newRow("a long preface has its own file") << "《红楼梦》\n" + preface + chapters << QString() << "红楼梦"
                                                         << QStringList{"《红楼梦》", "第一回 开端", "第二回 结局"};
    }
    void names_the_album_and_keeps_a_long_preface()
    {
        QFETCH(QString, text);
        QFETCH(QString, imported);
        QFETCH(QString, album);
        QFETCH(QStringList, titles);
        if (imported.isEmpty()) {
            window->设置文本内容(text);
        } else {
            const QString path = env->directory().file(imported);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
            file.close();
            prompts->fileAnswers.push_back(runtime::FileChoice{path, 0});
            ui().按钮1->click();
            QCOMPARE(window->文本内容(), text);
        }
        exportChapters(env->directory().file(u"有声书"), 0);
        QStringList made;
        for (const RecordingEngine::Call &render : renders()) {
            QCOMPARE(render.arguments.value(3), album);
            made << render.arguments.value(2);
        }
        QCOMPARE(made, titles);
    }

    // The types of the list, WAV first; a failed chapter stops the export
    // and says which.
    void stops_at_a_failed_chapter()
    {
        engine().renderOk = false;
        const QString folder = env->directory().file(u"有声书");
        exportChapters(folder, 2);
        QCOMPARE(prompts->dialogFilters.back(),
                 (QStringList{"WAV 声音文件 (*.wav)", "MP3 声音文件 (*.mp3)", "Opus 声音文件 (*.opus)"}));
        QCOMPARE(renders().size(), 1u);
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text,
                 "保存失败：" + QDir(folder).filePath("001 第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀.opus")
                     + "\nrender failed");
    }

    // 取消 ends the export with the chapter under way: no later chapter is
    // started, and a cancel is no failure.
    void a_cancel_ends_the_export()
    {
        engine().finishRenders = false;
        QString label;
        exportChapters(env->directory().file(u"有声书"), 0, [&] {
            // However the checks go, the render ends, so the export returns.
            auto end = qScopeGuard([&] { engine().lastRender->complete(false, "cancelled"); });
            auto *dialog = window->findChild<QProgressDialog *>();
            QVERIFY(dialog);
            label = dialog->labelText();
            dialog->findChild<QPushButton *>()->click();
        });
        QCOMPARE(label, QStringLiteral("正在生成第 1/3 章：第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀"));
        QCOMPARE(renders().size(), 1u);
        QVERIFY(prompts->messages.empty());
        QCOMPARE(ui().标签1->text(), QStringLiteral("已取消按章节导出：已导出 0 个，共 3 个"));
    }

    // An engine that does two renders best at once gets two chapters at a
    // time; the label names the first under way, and the next starts as
    // soon as one ends.
    void renders_as_many_chapters_at_once_as_the_engine_does()
    {
        window->设置文本内容(小说 + QStringLiteral("\n第4回 结局\n完。"));
        engine().atOnce = 2;
        engine().finishRenders = false;
        QStringList labels;
        auto &open = engine().openRenders;
        const auto started = [this](std::size_t n) { return [this, n] { return renders().size() == n; }; };
        exportChapters(env->directory().file(u"有声书"), 0,
                       stepsThrough({
                           {started(2), [&] { labels << progressLabel(); }},
                           {[] { return true; }, [&] { open[1]->complete(true); }}, // the second ends first
                           {started(3), [&] { labels << progressLabel(); }},
                           {[] { return true; }, [&] { open[0]->complete(true); }},
                           {started(4), [&] { labels << progressLabel(); }},
                           {[] { return true; },
                            [&] {
                                open[2]->complete(true);
                                open[3]->complete(true);
                            }},
                       }));
        QCOMPARE(labels,
                 (QStringList{"正在生成第 1/4 章：第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀",
                              "正在生成第 1/4 章：第一回 甄士隐梦幻识通灵 贾雨村风尘怀闺秀",
                              "正在生成第 3/4 章：第3回 托内兄如海荐西宾"}));
        QCOMPARE(renders().size(), 4u);
        QVERIFY2(ui().标签1->text().startsWith(
                     QStringLiteral("已按章节导出 4 个声音文件到 %1，用时 ").arg(env->directory().file(u"有声书"))),
                 qPrintable(ui().标签1->text()));
        QVERIFY(prompts->messages.empty());
    }

    // A failed chapter cancels the one beside it and starts no more; the
    // message names the failed one.
    void a_failure_beside_another_render_stops_both()
    {
        engine().atOnce = 2;
        engine().finishRenders = false;
        const QString folder = env->directory().file(u"有声书");
        auto &open = engine().openRenders;
        bool otherCancelled = false;
        exportChapters(folder, 0,
                       stepsThrough({
                           {[this] { return renders().size() == 2; }, [&] { open[1]->complete(false, "disk full"); }},
                           {[&] { return open[0]->cancelled(); },
                            [&] {
                                otherCancelled = true;
                                open[0]->complete(false, "cancelled");
                            }},
                       }));
        QVERIFY(otherCancelled);
        QCOMPARE(renders().size(), 2u);
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text,
                 "保存失败：" + QDir(folder).filePath("002 第二回 贾夫人仙逝扬州城 冷子兴演说荣国府.wav")
                     + "\ndisk full");
    }

    // Each rule lists the box again as soon as it is chosen, and the list
    // says how many it found.
    void choosing_a_rule_lists_again_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("第…章 only") << 1 << QStringList{"书名", "第二章 结局"};
        QTest::newRow("numbers") << 2 << QStringList{"书名", "1. 小节"};
        QTest::newRow("brackets") << 3 << QStringList{"书名", "【一】 开端"};
        QTest::newRow("back to the built-in rule") << 0 << QStringList{"书名", "第3节 插曲", "第二章 结局"};
    }
    void choosing_a_rule_lists_again()
    {
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        window->设置文本内容(各种标题);
        ctrlL();
        QCOMPARE(chapters()->ruleBox().currentIndex(), 0);
        if (row == 0)
            chooseRule(3);
        chooseRule(row);
        QCOMPARE(titles(), expected);
        QCOMPARE(chapters()->findChild<QLabel *>(QStringLiteral("播报"))->text(),
                 QStringLiteral("找到 %1 个章节").arg(expected.size()));
        QVERIFY(!chapters()->patternEdit().isVisible());
    }

    // "自定义…" opens the line for a pattern, next in the Tab order; a
    // pattern applied lists by it, a wrong one says why and leaves the list
    // and the rule as they were.
    void a_custom_pattern_and_a_wrong_one()
    {
        window->设置文本内容(各种标题);
        ctrlL();
        app::章节目录窗口 &list = *chapters();
        QCOMPARE(focusChainOf({&list.ruleBox(), &list.列表()}), (QList<QWidget *>{&list.ruleBox(), &list.列表()}));
        chooseRule(kCustom);
        QCOMPARE(titles(), (QStringList{"书名", "第3节 插曲", "第二章 结局"})); // nothing applied yet
        QCOMPARE(focusChainOf({&list.ruleBox(), &list.patternEdit(), &list.applyButton(), &list.列表()}),
                 (QList<QWidget *>{&list.ruleBox(), &list.patternEdit(), &list.applyButton(), &list.列表()}));

        applyPattern(QStringLiteral("^【|^第二"));
        QCOMPARE(titles(), (QStringList{"书名", "【一】 开端", "第二章 结局"}));
        QVERIFY(!list.problemLabel().isVisible());

        applyPattern(QStringLiteral("^(【"));
        QVERIFY(list.problemLabel().isVisible());
        QCOMPARE(list.problemLabel().text(),
                 QStringLiteral("规则有误（第 4 个字符处）：缺少右括号“)”；目录仍按原来的规则列出"));
        QCOMPARE(list.patternEdit().accessibleDescription(), list.problemLabel().text());
        QCOMPARE(titles(), (QStringList{"书名", "【一】 开端", "第二章 结局"}));

        // The rule in force is still the pattern that worked: the export
        // follows it.
        exportChapters(env->directory().file(u"有声书"), 0);
        QStringList made;
        for (const RecordingEngine::Call &render : renders())
            made << render.arguments.value(2);
        QCOMPARE(made, (QStringList{"【一】 开端", "第二章 结局"}));
    }

    // The rule chosen for an imported book comes back with the book, after
    // another text and after a restart; another book keeps the built-in rule.
    void the_rule_is_kept_with_the_book()
    {
        importBook(QStringLiteral("各种标题.txt"), 各种标题);
        ctrlL();
        chooseRule(kCustom);
        applyPattern(QStringLiteral("^\\d+\\."));
        QCOMPARE(titles(), (QStringList{"书名", "1. 小节"}));
        chapters()->close();

        importBook(QStringLiteral("另一本.txt"), 小说);
        ctrlL();
        QCOMPARE(titles(), 小说章节);
        QCOMPARE(chapters()->ruleBox().currentIndex(), 0);
        chapters()->close();

        importBook(QStringLiteral("各种标题.txt"), 各种标题);
        close();
        open(); // the book is opened again at the start
        QCOMPARE(window->文本内容(), 各种标题);
        ctrlL();
        QCOMPARE(titles(), (QStringList{"书名", "1. 小节"}));
        QCOMPARE(chapters()->ruleBox().currentIndex(), kCustom);
        QCOMPARE(chapters()->patternEdit().text(), QStringLiteral("^\\d+\\."));
        QVERIFY(chapters()->patternEdit().isVisible());
    }

    // A change of the box shows in the open list a moment later.
    void follows_the_box()
    {
        ctrlL();
        window->设置文本内容(小说 + QStringLiteral("\n尾声\n完。"));
        QTRY_COMPARE(titles().size(), 5);
        QCOMPARE(titles().back(), QStringLiteral("尾声"));
        window->设置文本内容(QStringLiteral("没有章节的一段话。"));
        QTRY_COMPARE(titles(), QStringList{QStringLiteral("没有章节的一段话。")});
    }
};

// The list beside a plain window, with a text of the test's own.
class ChapterListAloneTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_owner;
    app::ChapterList *m_list = nullptr; // owned by m_owner
    QString m_content;
    int m_searches = 0; // the times the list read the text

    QStringList titles() { return m_list->window() ? titlesIn(*m_list->window()) : QStringList(); }
    const QStringList kBookChapters{"第一回 开端", "第二回 中间", "第三回 结局"};
    const QStringList kBookBrackets{"第一回 开端", "【一】", "【二】", "【三】"};
    // Long enough to be searched on a worker, in chapters short enough to
    // stay whole.
    static QString book()
    {
        const QString body = QStringLiteral("正文。\n").repeated(app::ChapterList::kSearchedAtOnce / 11);
        return QStringLiteral("第一回 开端\n【一】\n") + body + QStringLiteral("第二回 中间\n【二】\n") + body
            + QStringLiteral("第三回 结局\n【三】\n") + body;
    }

private slots:
    void init()
    {
        m_owner = std::make_unique<QWidget>();
        m_content = 小说;
        m_searches = 0;
        app::ChapterList::Hooks hooks;
        hooks.content = [this] {
            ++m_searches;
            return m_content;
        };
        hooks.readingKeys = [](QWidget &) {};
        m_list = new app::ChapterList(*m_owner, std::move(hooks));
    }
    void cleanup() { m_owner.reset(); }

    // Beside the window, on the right where the screen has room, else on
    // the left.
    void stands_beside_its_window_data()
    {
        QTest::addColumn<int>("left"); // the window's, from the screen's left edge
        QTest::addColumn<bool>("onTheRight");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTest::newRow("room on the right") << 20 << true;
        QTest::newRow("room on the left only") << screen.width() - 320 << false;
    }
    void stands_beside_its_window()
    {
        QFETCH(int, left);
        QFETCH(bool, onTheRight);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        m_owner->setGeometry(screen.left() + left, screen.top() + 40, 300, 300);
        m_list->open(std::nullopt);
        const QRect owner = m_owner->frameGeometry();
        const QRect list = m_list->window()->frameGeometry();
        if (onTheRight)
            QVERIFY(list.left() > owner.right() && list.right() <= screen.right());
        else
            QVERIFY(list.right() < owner.left() && list.left() >= screen.left());
    }

    // A run of changes is one search, after the last of them; the list
    // shows the text as it is then.
    void searches_once_after_a_run_of_changes()
    {
        m_list->open(std::nullopt);
        QCOMPARE(titles(), 小说章节);
        QCOMPARE(m_searches, 1);
        const QString ending = QStringLiteral("\n尾声\n完。");
        for (int i = 0; i < 3; ++i) {
            m_content += ending;
            m_list->textChanged();
        }
        QCOMPARE(m_searches, 1);
        QTRY_COMPARE(titles().size(), 小说章节.size() + 3);
        QCOMPARE(m_searches, 2);
    }

    // A book's chapters come from a worker, so the window shows at once.
    void searches_a_book_on_a_worker()
    {
        m_content = book();
        m_list->open(std::nullopt);
        QVERIFY(m_list->window()->isVisible());
        QVERIFY(titles().isEmpty());
        QTRY_COMPARE(titles(), kBookChapters);
    }

    // A rule tried on a book comes back from the worker and is kept; a
    // pattern PCRE gives up on is too slow for the book, and refused.
    void tries_a_rule_on_a_book_and_refuses_a_slow_one()
    {
        m_content = book() + u'\n' + QString(60, u'a') + u'!';
        m_list->open(std::nullopt);
        QTRY_COMPARE(titles(), kBookChapters);
        m_list->chooseRule({text::ChapterRule::Kind::Bracketed, {}});
        QCOMPARE(m_list->rule(), text::ChapterRule{}); // not yet
        QTRY_COMPARE(titles(), kBookBrackets);
        QCOMPARE(m_list->rule(), (text::ChapterRule{text::ChapterRule::Kind::Bracketed, {}}));

        m_list->chooseRule({text::ChapterRule::Kind::Pattern, QStringLiteral("^(\\w+\\s?)*$")});
        const QLabel &problem = m_list->window()->problemLabel();
        QTRY_VERIFY(!problem.text().isEmpty());
        QCOMPARE(problem.text(), QStringLiteral("规则太慢：在这本书里找章节用时太久；目录仍按原来的规则列出"));
        QCOMPARE(titles(), kBookBrackets);
        QCOMPARE(m_list->rule(), (text::ChapterRule{text::ChapterRule::Kind::Bracketed, {}}));
    }

    // The book's search is held back until the text has changed and the
    // new text's chapters are shown; its result then comes too late.
    void drops_a_search_the_text_has_moved_on_from()
    {
        QThreadPool &pool = *QThreadPool::globalInstance();
        const int threads = pool.maxThreadCount();
        pool.setMaxThreadCount(1);
        QSemaphore gate;
        pool.start([&gate] { gate.acquire(); });
        bool blocked = true;
        const auto unblock = [&] {
            if (!std::exchange(blocked, false))
                return;
            gate.release();
            pool.waitForDone();
            pool.setMaxThreadCount(threads);
        };
        auto atEnd = qScopeGuard(unblock);
        m_content = book();
        m_list->open(std::nullopt);
        m_content = 小说;
        m_list->textChanged();
        QTRY_COMPARE(titles(), 小说章节);
        unblock();
        QCoreApplication::sendPostedEvents(); // the book's search ends
        QCOMPARE(titles(), 小说章节);
    }
};

NUOOU_TEST_MAIN_TWO(ChapterListTest, ChapterListAloneTest)
#include "test_chapter_list.moc"
