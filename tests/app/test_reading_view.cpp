// The reading view of the main window's box, with an engine that records
// every call: the letter size on its keys and the Ctrl+wheel within its
// bounds, the line spacing, both kept across a restart; finding words in the
// text; and the sentence being heard kept near the middle of the view.
#include "app/find_window.h"
#include "support/focus_chain.h"
#include "support/main_window_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

namespace {
const QString 欢迎语 = QStringLiteral("欢迎使用糯鸥语音朗读助手！程序即将开始朗读，请稍候。。");
} // namespace

class ReadingViewTest : public QObject, MainWindowFixture {
    Q_OBJECT

    int fontSize() { return ui().文本->font().pixelSize(); }
    // The height the box gives to a paragraph of one line.
    qreal lineHeight()
    {
        const QTextBlock block = ui().文本->document()->firstBlock();
        return ui().文本->document()->documentLayout()->blockBoundingRect(block).height();
    }
    // "Ctrl+=" and the like press the keys; "wheel 120" turns the wheel
    // over the box with Ctrl held, "plain wheel -120" without it.
    void perform(const QString &step)
    {
        if (step.contains(QStringLiteral("wheel"))) {
            QWidget &viewport = *ui().文本->viewport();
            const QPointF at(20, 20);
            const int delta = step.section(u' ', -1).toInt();
            const auto modifiers = step.startsWith(QStringLiteral("plain")) ? Qt::NoModifier : Qt::ControlModifier;
            QWheelEvent wheel(at, viewport.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&viewport, &wheel);
        } else {
            key(QKeySequence(step)[0]);
        }
    }
    app::查找窗口 *findWindow()
    {
        return static_cast<app::查找窗口 *>(window->findChild<QWidget *>(QStringLiteral("查找窗口")));
    }
    QPair<int, int> selection()
    {
        const QTextCursor cursor = ui().文本->textCursor();
        return {cursor.selectionStart(), cursor.selectionEnd()};
    }
    // The entry `name` of the box's context menu, in the submenu `submenu`.
    void chooseFromSubmenu(const QString &submenu, const QString &name)
    {
        withMenu([&](QMenu &menu) {
            menu.close();
            for (QAction *entry : menu.actions())
                if (entry->text() == submenu && entry->menu())
                    for (QAction *action : entry->menu()->actions())
                        if (action->text() == name)
                            action->trigger();
        });
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void font_size_keys_and_bounds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("said");
        QTest::newRow("Ctrl+=") << QStringList{"Ctrl+="} << 14 << "字号：14 像素";
        QTest::newRow("Ctrl++") << QStringList{"Ctrl++", "Ctrl++"} << 15 << "字号：15 像素";
        QTest::newRow("Ctrl+-") << QStringList{"Ctrl+-"} << 12 << "字号：12 像素";
        QTest::newRow("Ctrl+0 back to 13")
            << QStringList{"Ctrl+=", "Ctrl+=", "Ctrl+0"} << 13 << "字号已恢复为默认的 13 像素";
        QTest::newRow("no smaller than 10") << QStringList(6, "Ctrl+-") << 10 << "字已经最小了";
        QTest::newRow("no larger than 40") << QStringList(30, "Ctrl+=") << 40 << "字已经最大了";
        QTest::newRow("wheel up") << QStringList{"wheel 120"} << 14 << "字号：14 像素";
        QTest::newRow("wheel down two steps") << QStringList{"wheel -240"} << 11 << "字号：11 像素";
        QTest::newRow("half steps add up") << QStringList{"wheel 60", "wheel 30", "wheel 30"} << 14 << "字号：14 像素";
        QTest::newRow("the wheel alone scrolls") << QStringList{"plain wheel -120"} << 13 << "";
    }
    // The keys and the wheel change the size within 10 … 40 px and say so;
    // the size comes back after a restart.
    void font_size_keys_and_bounds()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, size);
        QFETCH(QString, said);
        open();
        QCOMPARE(fontSize(), 13);
        const QString before = status();
        for (const QString &step : steps)
            perform(step);
        QCOMPARE(fontSize(), size);
        QCOMPARE(status(), said.isEmpty() ? before : said);
        close(); // a restart
        open();
        QCOMPARE(fontSize(), size);
    }

    // A stored size outside the bounds is none of the program's: the box
    // starts at the design's 13 px.
    void a_stored_size_out_of_bounds_is_ignored()
    {
        for (const QString stored : {"9", "41", "abc"}) {
            QVERIFY(env->配置文件().写设置(settings::字号项, stored));
            open();
            QCOMPARE(fontSize(), 13);
            close();
        }
    }

    // Ctrl+Shift+L goes round the spacings, the menu chooses one; each
    // spreads the lines, edits nothing, and is kept across a restart.
    void line_spacing_is_chosen_and_remembered()
    {
        open();
        window->设置文本内容(QStringLiteral("第一行\n第二行\n第三行"));
        QTextDocument &document = *ui().文本->document();
        document.setModified(false);
        const int undoSteps = document.availableUndoSteps();
        const qreal single = lineHeight();
        QVERIFY(single > 0);

        const struct {
            const char *step;
            int percent;
        } steps[] = {{"Ctrl+Shift+L", 130}, {"Ctrl+Shift+L", 160}, {"Ctrl+Shift+L", 200},
                     {"Ctrl+Shift+L", 100}, {"menu 160%", 160},    {"menu 200%", 200}};
        for (const auto &[step, percent] : steps) {
            const QString how = QString::fromUtf8(step);
            if (how.startsWith(QStringLiteral("menu")))
                chooseFromSubmenu(QStringLiteral("行距"), how.section(u' ', 1));
            else
                key(QKeySequence(how)[0]);
            QVERIFY2(qAbs(lineHeight() - single * percent / 100) <= 1, step);
            QCOMPARE(status(), QStringLiteral("行距：%1%").arg(percent));
        }
        QVERIFY(!document.isModified());
        QCOMPARE(document.availableUndoSteps(), undoSteps);
        // The caret stands among the spread lines where they are drawn.
        QTextCursor third(&document);
        third.setPosition(document.findBlockByNumber(2).position());
        QVERIFY(qAbs(ui().文本->cursorRect(third).center().y()
                     - ui().文本->cursorRect(QTextCursor(&document)).center().y() - 2 * 2 * single)
                <= 2);

        close();
        open();
        QVERIFY(qAbs(lineHeight() - single * 2) <= 1);
        withMenu([&](QMenu &menu) {
            for (QAction *entry : menu.actions())
                if (entry->text() == QStringLiteral("行距"))
                    for (QAction *choice : entry->menu()->actions())
                        if (choice->isCheckable())
                            QCOMPARE(choice->isChecked(), choice->text() == QStringLiteral("200%"));
            menu.close();
        });
    }

    // Ctrl+F opens the find window on the words; Enter and F3 find the
    // next place, Shift+F3 the previous, round the ends with a word of it;
    // words not there are said so; Esc closes it, the box has the focus
    // again, and F3 there goes on with the same words.
    void finds_words_in_the_text()
    {
        open();
        window->设置文本内容(QStringLiteral("苹果。香蕉。苹果。梨。苹果。"));
        QTextCursor start(ui().文本->document());
        ui().文本->setTextCursor(start);
        key(Qt::CTRL | Qt::Key_F);
        app::查找窗口 *finder = findWindow();
        QVERIFY(finder);
        QLineEdit &words = finder->查找内容();
        // A window over its owner counts as active at once; the focus comes later.
        QTRY_COMPARE(QApplication::focusWidget(), &words);
        words.insert(QStringLiteral("苹果")); // as an input method types it

        const QString 到末尾 = QStringLiteral("已查到末尾，从开头继续查找");
        const QString 到开头 = QStringLiteral("已查到开头，从末尾继续查找");
        const struct {
            QKeyCombination keys;
            int from;
            QString said;
        } steps[] = {
            {Qt::Key_Return, 0, {}},
            {Qt::Key_Return, 6, {}},
            {Qt::Key_F3, 11, {}},
            {Qt::Key_F3, 0, 到末尾},
            {Qt::SHIFT | Qt::Key_F3, 11, 到开头},
            {Qt::SHIFT | Qt::Key_F3, 6, {}},
            {Qt::SHIFT | Qt::Key_Return, 0, {}},
        };
        for (const auto &step : steps) {
            QTest::keyClick(&words, step.keys.key(), step.keys.keyboardModifiers());
            QCOMPARE(selection(), qMakePair(step.from, step.from + 2));
            QCOMPARE(finder->查找结果().text(), step.said);
        }

        words.setText(QStringLiteral("桃子"));
        QTest::keyClick(&words, Qt::Key_Return);
        QCOMPARE(finder->查找结果().text(), QStringLiteral("找不到“桃子”"));
        QCOMPARE(selection(), qMakePair(0, 2)); // where it was
        QCOMPARE(words.accessibleDescription(), QStringLiteral("找不到“桃子”"));

        words.setText(QStringLiteral("苹果"));
        QTest::keyClick(&words, Qt::Key_Escape);
        QVERIFY(!finder->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), ui().文本);
        key(Qt::Key_F3);
        QCOMPARE(selection(), qMakePair(6, 8));
        key(Qt::Key_F3);
        key(Qt::Key_F3); // round the end: the status line says it
        QCOMPARE(selection(), qMakePair(0, 2));
        QCOMPARE(status(), 到末尾);

        // Ctrl+F again: the same window, the selection as its words.
        QTextCursor pear(ui().文本->document());
        pear.setPosition(9);
        pear.setPosition(10, QTextCursor::KeepAnchor);
        ui().文本->setTextCursor(pear);
        key(Qt::CTRL | Qt::Key_F);
        QCOMPARE(findWindow(), finder);
        QVERIFY(finder->isVisible());
        QCOMPARE(words.text(), QStringLiteral("梨"));
    }

    // Every control of the find window has a name for a screen reader and
    // a place in the Tab order, the words first.
    void the_find_window_is_named_and_reachable_by_tab()
    {
        open();
        key(Qt::CTRL | Qt::Key_F);
        app::查找窗口 *finder = findWindow();
        QVERIFY(finder);
        QList<QWidget *> controls;
        for (QWidget *control : finder->findChildren<QWidget *>()) {
            if (control->focusPolicy() & Qt::TabFocus) {
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
                controls << control;
            }
        }
        QCOMPARE(controls.size(), 3);
        controls.move(controls.indexOf(&finder->查找内容()), 0);
        const QList<QWidget *> chain = focusChainOf(controls);
        QCOMPARE(chain.size(), 3);
        QCOMPARE(chain[0]->objectName(), QStringLiteral("查找内容"));
        QCOMPARE(chain[1]->objectName(), QStringLiteral("查找下一个"));
        QCOMPARE(chain[2]->objectName(), QStringLiteral("查找上一个"));
    }

    void keeps_the_sentence_near_the_middle_data()
    {
        QTest::addColumn<QString>("spacing");
        QTest::newRow("single spacing") << QString();
        QTest::newRow("double spacing") << QStringLiteral("200%");
    }
    // While the view follows, every sentence heard stands in the middle
    // half of the view, put in the middle when it leaves it; the view does
    // not move at every sentence.
    void keeps_the_sentence_near_the_middle()
    {
        QFETCH(QString, spacing);
        open();
        if (!spacing.isEmpty())
            chooseFromSubmenu(QStringLiteral("行距"), spacing);
        QString book;
        for (int i = 0; i < 400; ++i)
            book += QStringLiteral("第%1句话。\n").arg(i);
        window->设置文本内容(book);
        QPlainTextEdit &box = *ui().文本;
        ui().朗读->click();
        const int height = box.viewport()->height();
        int moves = 0;
        int top = box.verticalScrollBar()->value();
        for (int sentence = 200; sentence < 260; ++sentence) {
            engine().reach(欢迎语.size() + book.indexOf(QStringLiteral("第%1句").arg(sentence)), 1);
            const QRect caret = box.cursorRect();
            QVERIFY2(caret.top() >= height / 4 && caret.bottom() <= height * 3 / 4,
                     qPrintable(QStringLiteral("sentence %1 at %2 of %3").arg(sentence).arg(caret.top()).arg(height)));
            if (sentence == 200) // far below the view: put in the middle
                QVERIFY(qAbs(caret.center().y() - height / 2) <= height / 8);
            if (box.verticalScrollBar()->value() != top)
                ++moves;
            top = box.verticalScrollBar()->value();
        }
        QVERIFY2(moves <= 60 / 2, qPrintable(QString::number(moves)));
        QVERIFY(moves >= 2);
    }
};

QTEST_MAIN(ReadingViewTest)
#include "test_reading_view.moc"
