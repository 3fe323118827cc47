/*
 * Keeps the accepted rules in m_rows and mirrors them row for row in a four-column table. showRow
 * rebuilds a row's items from m_rows with m_showing set, so takeEdit ignores the signals that
 * rebuild raises. takeEdit makes an edited copy of the row's rule, checks it with
 * speech_rules::problemWith, and then either stores it and calls rulesChanged, or restores the row
 * through a zero-delay timer and warns. addRule and deleteRule change m_rows and the table
 * together, so a row index always names the same rule in both.
 */
#include "app/speech_rules_editor.h"

#include "runtime/prompts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace app {
namespace {

using speech_rules::Rule;

// Shown only for a built-in rule whose replacement is empty; a person's own rule shows its empty
// text, so it can be typed into.
const QString kSkipped = QStringLiteral("（不读）");

// When not checkable, the item gets no check state at all, so takeEdit reads Unchecked from it;
// the accessible name gives the text-less cell something to be read as.
QTableWidgetItem *checkItem(bool checked, const QString &accessibleName, bool checkable)
{
    auto *item = new QTableWidgetItem;
    item->setFlags(checkable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                             : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (checkable)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::AccessibleTextRole, accessibleName);
    return item;
}

// Selectable either way, so the arrows can reach a cell that cannot be edited.
QTableWidgetItem *textItem(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

SpeechRulesEditor::SpeechRulesEditor(QWidget *parent)
    : QWidget(parent)
    , m_table(new QTableWidget(0, 4, this))
    , m_add(new QPushButton(QStringLiteral("添加(&A)"), this))
    , m_delete(new QPushButton(QStringLiteral("删除(&D)"), this))
{
    setObjectName(QStringLiteral("speechRules"));
    auto *about = new QLabel(QStringLiteral("朗读时跳过或改读的文字，文本框里的文字不变。“读作”留空即不读。"), this);
    about->setWordWrap(true);
    about->setBuddy(m_table);

    m_table->setObjectName(QStringLiteral("speechRulesTable"));
    m_table->setAccessibleName(QStringLiteral("朗读规则"));
    m_table->setAccessibleDescription(QStringLiteral("空格键勾选，F2 修改文字"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("启用"), QStringLiteral("文字"), QStringLiteral("正则"), QStringLiteral("读作")});
    m_table->horizontalHeaderItem(Pattern)->setToolTip(QStringLiteral("要跳过或改读的文字"));
    m_table->horizontalHeaderItem(RegularExpression)->setToolTip(QStringLiteral("“文字”是正则表达式"));
    m_table->horizontalHeaderItem(Replacement)->setToolTip(QStringLiteral("朗读时说的话，留空则不读"));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the buttons; the arrows move inside it.
    m_table->setTabKeyNavigation(false);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(On, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Pattern, QHeaderView::Stretch);
    header->setSectionResizeMode(RegularExpression, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Replacement, QHeaderView::Stretch);
    m_table->setMinimumHeight(m_table->fontMetrics().height() * 8);

    m_add->setObjectName(QStringLiteral("addSpeechRule"));
    m_add->setAccessibleName(QStringLiteral("添加规则"));
    m_add->setToolTip(QStringLiteral("添加一条规则（Alt+A）"));
    m_delete->setObjectName(QStringLiteral("deleteSpeechRule"));
    m_delete->setAccessibleName(QStringLiteral("删除规则"));
    m_delete->setToolTip(QStringLiteral("删除所选的规则（Alt+D 或 Delete）；内置规则只能不勾选"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(about);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
    setTabOrder(m_table, m_add);
    setTabOrder(m_add, m_delete);

    // takeEdit drops any change made while m_showing is set.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { takeEdit(item); });
    // The delete button follows the current cell.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { refreshButtons(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addRule(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRule(); });
    // Only while the table itself has the focus: in a cell being edited,
    // Delete deletes a letter.
    auto *deleteKey = new QShortcut(QKeySequence::Delete, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] { deleteRule(); });
    refreshButtons();
}

// Replaces every row and rebuilds each one; rulesChanged is not called, since no person made this
// change.
void SpeechRulesEditor::setRules(const std::vector<Rule> &rules)
{
    m_rows = rules;
    m_table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row)
        showRow(row);
    refreshButtons();
}

// A freshly added row stays out of the result until a pattern is typed into it.
std::vector<Rule> SpeechRulesEditor::rules() const
{
    std::vector<Rule> rules;
    for (const Rule &rule : m_rows)
        if (!rule.pattern.isEmpty())
            rules.push_back(rule);
    return rules;
}

void SpeechRulesEditor::showRow(int row)
{
    const Rule &rule = m_rows[std::size_t(row)];
    // A built-in rule has a non-empty builtIn; in its row only the On box can change.
    const bool own = rule.builtIn.isEmpty();
    const QString name = speech_rules::displayName(rule);
    // Held for the whole rebuild, so that nothing setItem raises counts as an edit.
    m_showing = true;
    m_table->setItem(row, On, checkItem(rule.enabled, QStringLiteral("启用"), true));
    QTableWidgetItem *pattern = textItem(name, own);
    // A rule from a file edited by hand may not compile: it does nothing, and says why.
    pattern->setToolTip(own ? speech_rules::problemWith(rule) : QStringLiteral("内置规则"));
    m_table->setItem(row, Pattern, pattern);
    m_table->setItem(row, RegularExpression, checkItem(rule.regularExpression, QStringLiteral("正则"), own));
    // A built-in rule with no replacement shows kSkipped; every other rule shows its replacement,
    // empty or not.
    QTableWidgetItem *replacement = textItem(own || !rule.replacement.isEmpty() ? rule.replacement : kSkipped, own);
    replacement->setToolTip(QStringLiteral("留空则不读"));
    m_table->setItem(row, Replacement, replacement);
    m_showing = false;
}

void SpeechRulesEditor::takeEdit(QTableWidgetItem *item)
{
    if (m_showing)
        return;
    const int row = item->row();
    const Rule &before = m_rows[std::size_t(row)];
    Rule edited = before;
    // Read for every column, but used only by the two check-box columns.
    const bool checked = item->checkState() == Qt::Checked;
    switch (item->column()) {
    case On: edited.enabled = checked; break;
    case Pattern: edited.pattern = item->text(); break;
    case RegularExpression: edited.regularExpression = checked; break;
    case Replacement: edited.replacement = item->text(); break;
    }
    // For example, a cell opened and closed without a change.
    if (edited == before)
        return;
    // A row added and not yet written is no rule yet: nothing to refuse.
    const QString problem = edited.builtIn.isEmpty() && !(edited.pattern.isEmpty() && before.pattern.isEmpty())
        ? speech_rules::problemWith(edited)
        : QString();
    if (!problem.isEmpty()) {
        // The row shown again replaces the item that changed, so not while
        // the table is still telling of it; the message box, which waits
        // for an answer, after the cell's editor has closed.
        const int column = item->column();
        // Only row, column and problem are captured, because the item may be gone by the time the
        // timer fires. A row past the end, left by deletions in the meantime, is skipped.
        QTimer::singleShot(0, this, [this, row, column, problem] {
            if (row >= int(m_rows.size()))
                return;
            showRow(row);
            m_table->setCurrentCell(row, column);
            runtime::messageBox(this, problem, runtime::MessageKind::Warning);
            m_table->setFocus();
        });
        return;
    }
    // Only an accepted edit reaches m_rows, so a refused one leaves the old rule there for showRow
    // to bring back.
    m_rows[std::size_t(row)] = edited;
    if (rulesChanged)
        rulesChanged();
}

void SpeechRulesEditor::addRule()
{
    // Its pattern is empty, so rules() leaves it out and no rulesChanged is due yet.
    Rule rule;
    m_rows.push_back(rule);
    const int row = m_table->rowCount();
    m_table->setRowCount(row + 1);
    showRow(row);
    m_table->setFocus();
    m_table->setCurrentCell(row, Pattern);
    // Opens the pattern editor at once, so typing goes straight into it.
    m_table->editItem(m_table->item(row, Pattern));
    refreshButtons();
}

void SpeechRulesEditor::deleteRule()
{
    const int row = m_table->currentRow();
    // The Delete shortcut reaches this even while the button is disabled, so built-in rules and a
    // missing current cell are refused here too.
    if (row < 0 || !m_rows[std::size_t(row)].builtIn.isEmpty())
        return;
    // An empty row was never a rule, so deleting it reports no change.
    const bool wasRule = !m_rows[std::size_t(row)].pattern.isEmpty();
    m_rows.erase(m_rows.begin() + row);
    m_table->removeRow(row);
    m_table->setFocus();
    refreshButtons();
    if (wasRule && rulesChanged)
        rulesChanged();
}

void SpeechRulesEditor::refreshButtons()
{
    const int row = m_table->currentRow();
    // currentCellChanged can arrive while m_rows and the table differ in size, as between the
    // erase and removeRow in deleteRule; the bound check keeps the index inside m_rows.
    m_delete->setEnabled(row >= 0 && row < int(m_rows.size()) && m_rows[std::size_t(row)].builtIn.isEmpty());
}

} // namespace app
