// The table of speech rules: a rule added from the keyboard, a built-in
// rule switched on, a pattern that cannot be used refused with the reason
// and the cell put back, rules deleted but never a built-in one, and every
// control named, reached with Tab and no smaller than its text.
#include "app/speech_rules_editor.h"
#include "support/focus_chain.h"
#include "support/scripted_prompts.h"
#include "support/speech_rule.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

namespace {

using speech_rules::Rule;

// Returns the program's default rules followed by `own`. The tests take the first of the own rules
// to sit at row kBuiltIns of the table.
std::vector<Rule> withOwn(std::vector<Rule> own)
{
    std::vector<Rule> rules = speech_rules::defaultRules();
    rules.insert(rules.end(), own.begin(), own.end());
    return rules;
}

// This is the row of the first own rule, with built-in rules above it. For example, two own rules
// make a table of kBuiltIns + 2 rows.
const int kBuiltIns = int(speech_rules::builtInRules().size());

} // namespace

class SpeechRulesEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<app::SpeechRulesEditor> editor;
    // Counts calls to rulesChanged. Each test expects one per accepted edit, and none for setRules
    // or for a refused edit.
    int changes = 0;

    QTableWidget &table() { return editor->table(); }
    void press(QWidget *at, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(at, Qt::Key(key), modifiers);
    }
    // The cell's editor, opened with F2 (or already open), its text replaced
    // by `text` and Enter pressed.
    void type(int row, int column, const QString &text)
    {
        // An editor that is already open is reused. Otherwise the cell is made current and F2
        // opens it.
        if (!qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
            table().setCurrentCell(row, column);
            press(&table(), Qt::Key_F2);
        }
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(line);
        // The old text is selected and erased so the commit replaces it rather than adding to it.
        // An empty `text` leaves the cell empty, which is how a pattern gets emptied.
        line->selectAll();
        press(line, Qt::Key_Backspace);
        // Chinese comes as an input method's commit, as a person types it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(line, &commit);
        press(line, Qt::Key_Return);
        // The cell takes the text once the editor has closed, a moment later.
        QTRY_VERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    }
    // Space on the current cell flips a checkable cell, such as the On or 正则 box.
    void space(int row, int column)
    {
        table().setCurrentCell(row, column);
        press(&table(), Qt::Key_Space);
    }

private slots:
    // Everything is rebuilt for each test. `changes` is zeroed before setRules, and later tests
    // still expect zero after it, so setRules itself is not counted.
    void init()
    {
        prompts = std::make_unique<ScriptedPrompts>();
        editor = std::make_unique<app::SpeechRulesEditor>();
        changes = 0;
        editor->rulesChanged = [this] { ++changes; };
        editor->setRules(speech_rules::defaultRules());
        editor->show();
        editor->activateWindow();
        // Key presses and focusWidget() checks need the editor to be the active window.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    }
    // The editor is destroyed before the scripted prompts that it shows its messages through.
    void cleanup()
    {
        editor.reset();
        prompts.reset();
    }

    void rules_come_back_as_set()
    {
        const std::vector<Rule> rules = withOwn(
            {makeRule(QStringLiteral("（本章完）")),
             makeRule(QStringLiteral("第\\d+章"), QStringLiteral("下一章"), true, false)});
        editor->setRules(rules);
        QCOMPARE(editor->rules(), rules);
        QCOMPARE(table().rowCount(), int(rules.size()));
        // The second own rule is at kBuiltIns + 1, so its replacement shows that the rows keep the
        // order they were given.
        QCOMPARE(table().item(kBuiltIns + 1, app::SpeechRulesEditor::Replacement)->text(), QStringLiteral("下一章"));
        QCOMPARE(changes, 0);
    }

    void a_rule_is_added_from_the_keyboard()
    {
        // A mnemonic clicks its button the way a click looks: down, then up a moment later.
        press(editor.get(), Qt::Key_A, Qt::AltModifier);
        // QTRY is needed because the mnemonic's release comes a moment after the press, so the row
        // appears late.
        QTRY_COMPARE(table().rowCount(), kBuiltIns + 1);
        QCOMPARE(editor->rules(), speech_rules::defaultRules()); // a row left empty is no rule
        type(kBuiltIns, app::SpeechRulesEditor::Pattern, QStringLiteral("（本章完）"));
        type(kBuiltIns, app::SpeechRulesEditor::Replacement, QStringLiteral("本章结束"));
        space(kBuiltIns, app::SpeechRulesEditor::On);
        QCOMPARE(editor->rules(),
                 withOwn({makeRule(QStringLiteral("（本章完）"), QStringLiteral("本章结束"), false, false)}));
        // There are three changes: the pattern, the replacement and the On switch, one for each
        // edit.
        QCOMPARE(changes, 3);
        QVERIFY(prompts->messages.empty());
    }

    void a_built_in_rule_is_switched_on_and_nothing_else()
    {
        // Row 1 is a built-in rule, and only its On box may change.
        space(1, app::SpeechRulesEditor::On);
        std::vector<Rule> expected = speech_rules::defaultRules();
        expected[1].enabled = true;
        QCOMPARE(editor->rules(), expected);
        QCOMPARE(changes, 1);
        // Its words and what it says are the program's.
        for (int column : {app::SpeechRulesEditor::Pattern, app::SpeechRulesEditor::RegularExpression,
                           app::SpeechRulesEditor::Replacement}) {
            space(1, column);
            press(&table(), Qt::Key_F2);
            // F2 opens no editor on a built-in rule's text columns. Space on its 正则 box leaves the
            // rules as expected, as the comparison after the loop checks.
            QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        }
        QCOMPARE(editor->rules(), expected);
    }

    void a_pattern_that_cannot_be_used_is_refused_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("regularExpression");
        // An empty "typed" value already means flipping the box, so "\b" stands for typing an
        // empty pattern.
        QTest::addColumn<QString>("typed"); // into the pattern; none: the 正则 box is switched instead
        QTest::addColumn<QString>("message");

        // The reason comes from the expression's own error, followed by where it was found.
        const QString unclosed = QStringLiteral("正则表达式有误：missing closing parenthesis（在第 3 个字之后）");
        QTest::newRow("an expression that does not compile") << "第\\d+章" << true << "(本章" << unclosed;
        QTest::newRow("plain text made an expression") << "(本章" << false << "" << unclosed;
        QTest::newRow("a pattern emptied") << "甲" << false << "\b"
                                           << "要改读的文字不能为空";
    }
    void a_pattern_that_cannot_be_used_is_refused()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, regularExpression);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const std::vector<Rule> rules = withOwn({makeRule(pattern, {}, regularExpression)});
        editor->setRules(rules);

        if (typed.isEmpty())
            space(kBuiltIns, app::SpeechRulesEditor::RegularExpression);
        else
            type(kBuiltIns, app::SpeechRulesEditor::Pattern, typed == u"\b" ? QString() : typed);
        // QTRY is needed because the warning can come after the cell editor has closed.
        QTRY_COMPARE(prompts->messages.size(), std::size_t(1));
        QCOMPARE(prompts->messages[0].text, message);
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        // A refused edit leaves the rules, the cell's text, the check box and the change count
        // exactly as setRules left them.
        QCOMPARE(editor->rules(), rules);
        QCOMPARE(table().item(kBuiltIns, app::SpeechRulesEditor::Pattern)->text(), pattern);
        QCOMPARE(table().item(kBuiltIns, app::SpeechRulesEditor::RegularExpression)->checkState(),
                 regularExpression ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(changes, 0);
    }

    void own_rules_are_deleted_built_in_ones_never()
    {
        editor->setRules(withOwn({makeRule(QStringLiteral("甲")), makeRule(QStringLiteral("乙"))}));
        // Row 0 is built-in: the Delete button is disabled and the Delete key removes nothing.
        table().setCurrentCell(0, app::SpeechRulesEditor::Pattern);
        QVERIFY(!editor->deleteButton().isEnabled());
        press(&table(), Qt::Key_Delete);
        QCOMPARE(table().rowCount(), kBuiltIns + 2);

        table().setCurrentCell(kBuiltIns, app::SpeechRulesEditor::Pattern);
        // The Delete key on the first own row removes 甲 and leaves 乙 at the same row.
        press(&table(), Qt::Key_Delete);
        QCOMPARE(editor->rules(), withOwn({makeRule(QStringLiteral("乙"))}));
        table().setCurrentCell(kBuiltIns, app::SpeechRulesEditor::Pattern);
        press(editor.get(), Qt::Key_D, Qt::AltModifier);
        // Alt+D clicks the Delete button with a delayed release, hence QTRY. The two deletions
        // make the two changes.
        QTRY_COMPARE(editor->rules(), speech_rules::defaultRules());
        QCOMPARE(changes, 2);
    }

    void every_control_is_named_reached_and_as_large_as_its_text()
    {
        const QList<QWidget *> controls{&table(), &editor->addButton(), &editor->deleteButton()};
        // The current cell goes to the last built-in row first and then to the new own row, so
        // that the Delete button is enabled when it is checked.
        table().setCurrentCell(kBuiltIns - 1, 0);
        editor->setRules(withOwn({makeRule(QStringLiteral("甲"))}));
        table().setCurrentCell(kBuiltIns, 0);
        // focusChainOf gives the order in which Tab reaches the controls, and it must match their
        // layout order.
        QCOMPARE(focusChainOf(controls), controls);
        for (QWidget *control : controls) {
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
            QVERIFY(control->isEnabled());
        }
        for (QPushButton *button : {&editor->addButton(), &editor->deleteButton()})
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text().remove(u'&')));
        const QHeaderView &header = *table().horizontalHeader();
        // Each column header must be wide enough for its title.
        for (int column = 0; column < table().columnCount(); ++column)
            QVERIFY(header.sectionSize(column)
                    >= header.fontMetrics().horizontalAdvance(table().horizontalHeaderItem(column)->text()));
    }
};

QTEST_MAIN(SpeechRulesEditorTest)
#include "test_speech_rules_editor.moc"
