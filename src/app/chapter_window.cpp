/*
 * Builds the chapter window and turns what a person does in it into the callbacks that its owner
 * sets. A rule picked in the box, or a pattern applied, calls ruleChosen; moving to a row calls
 * 定位; activating a row calls 朗读. m_positions holds one box position per row, and m_reading holds
 * the index of the bold row being read; 显示章节 rebuilds both. The rule box's items carry each rule's
 * kind as their data, which showRule and ruleActivated convert back and forth.
 */
#include "app/chapter_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace app {

namespace {

using Kind = text::ChapterRule::Kind;

// The rules in the order the box lists them.
constexpr std::pair<Kind, const char16_t *> kRules[] = {
    {Kind::Headings, u"常见章节标题（默认）"}, {Kind::ChapterOnly, u"只认“第…章”"},
    {Kind::Numbered, u"编号行：1. 001 一、"},  {Kind::Bracketed, u"括号标题：【…】〖…〗"},
    {Kind::Spaced, u"前后空行的短行"},         {Kind::Pattern, u"自定义…"},
};

} // namespace

章节目录窗口::章节目录窗口(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_rules(new QComboBox(this))
    , m_patternLine(new QWidget(this))
    , m_pattern(new QLineEdit(m_patternLine))
    , m_apply(new QPushButton(QStringLiteral("应用(&A)"), m_patternLine))
    , m_problem(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("章节目录窗口"));
    setWindowTitle(QStringLiteral("章节目录"));

    auto *ruleLabel = new QLabel(QStringLiteral("目录规则(&R)："), this);
    ruleLabel->setBuddy(m_rules);
    m_rules->setObjectName(QStringLiteral("目录规则"));
    m_rules->setAccessibleName(QStringLiteral("目录规则"));
    // Each item's data is its kind as an int; findData and itemData rely on that.
    for (const auto &[kind, caption] : kRules)
        m_rules->addItem(QString::fromUtf16(caption), int(kind));
    m_pattern->setObjectName(QStringLiteral("自定义规则"));
    m_pattern->setAccessibleName(QStringLiteral("自定义规则"));
    m_pattern->setAccessibleDescription(QStringLiteral("正则表达式，逐行查找，按回车应用"));
    m_pattern->setPlaceholderText(QStringLiteral("正则表达式，例如 ^第.+章"));
    m_apply->setObjectName(QStringLiteral("应用规则"));
    m_apply->setAccessibleName(QStringLiteral("应用规则"));
    m_problem->setObjectName(QStringLiteral("规则提示"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_list->setObjectName(QStringLiteral("章节列表"));
    m_list->setAccessibleName(QStringLiteral("章节目录"));

    auto *ruleRow = new QHBoxLayout;
    ruleRow->addWidget(ruleLabel);
    ruleRow->addWidget(m_rules, 1);
    auto *patternRow = new QHBoxLayout(m_patternLine);
    patternRow->setContentsMargins(0, 0, 0, 0);
    patternRow->addWidget(m_pattern, 1);
    patternRow->addWidget(m_apply);
    // The pattern line stays hidden until the 自定义… rule is picked or shown.
    m_patternLine->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(ruleRow);
    layout->addWidget(m_patternLine);
    layout->addWidget(m_problem);
    layout->addWidget(m_list, 1);
    setTabOrder(m_rules, m_pattern);
    setTabOrder(m_pattern, m_apply);
    setTabOrder(m_apply, m_list);
    m_list->setFocus(); // the chapters first: the rule is seldom changed
    resize(300, 420);

    connect(m_rules, &QComboBox::activated, this, [this](int index) { ruleActivated(index); });
    // Enter in the pattern field does just what the button does.
    connect(m_pattern, &QLineEdit::returnPressed, m_apply, &QPushButton::click);
    // The text is sent as typed; whether it works is known only after the rule is tried.
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (ruleChosen)
            ruleChosen({Kind::Pattern, m_pattern->text()});
    });
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) {
        // A row with no position (none current, so −1) calls nothing.
        if (定位 && 所选位置() >= 0)
            定位(所选位置());
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *) {
        if (朗读 && 所选位置() >= 0)
            朗读(所选位置());
    });
}

// A rule of its own is chosen at once; "自定义…" opens the line for a
// pattern, which is chosen when applied.
void 章节目录窗口::ruleActivated(int index)
{
    const auto kind = Kind(m_rules->itemData(index).toInt());
    showPatternLine(kind == Kind::Pattern);
    // The 自定义… item only reveals the pattern line; nothing is chosen until the pattern is applied.
    if (kind != Kind::Pattern && ruleChosen)
        ruleChosen({kind, {}});
}

void 章节目录窗口::showPatternLine(bool shown)
{
    m_patternLine->setVisible(shown);
    // Hiding the pattern line also clears any refusal shown for it.
    if (!shown)
        showRuleProblem({});
}

void 章节目录窗口::showRule(const text::ChapterRule &rule)
{
    // setCurrentIndex does not emit activated, so showing a rule chooses nothing.
    m_rules->setCurrentIndex(m_rules->findData(int(rule.kind)));
    if (rule.kind == Kind::Pattern)
        m_pattern->setText(rule.pattern);
    showPatternLine(rule.kind == Kind::Pattern);
}

void 章节目录窗口::showRuleProblem(const QString &problem)
{
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // The refusal also becomes the pattern field's accessible description, so a screen reader
    // gives it when the field is reached.
    m_pattern->setAccessibleDescription(problem.isEmpty() ? QStringLiteral("正则表达式，逐行查找，按回车应用")
                                                          : problem);
    if (!problem.isEmpty())
        announce(problem);
}

qsizetype 章节目录窗口::所选位置() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < int(m_positions.size()) ? m_positions[std::size_t(row)] : -1;
}

void 章节目录窗口::显示章节(const std::vector<text::Chapter> &chapters)
{
    const QSignalBlocker quiet(m_list); // a new list moves no cursor
    const int row = m_list->currentRow();
    m_list->clear();
    m_positions.clear();
    for (const text::Chapter &chapter : chapters) {
        m_list->addItem(chapter.title);
        m_positions.push_back(chapter.position);
    }
    // The same row index is chosen again, clamped to the new list; with no row before, or an empty
    // list, it is −1.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    // The old items are gone, so m_reading is reset before marking. The row that was being read is
    // marked again by its index in the new list.
    const int reading = m_reading;
    m_reading = -1;
    if (reading >= 0 && reading < m_list->count())
        标记正在朗读(m_positions[std::size_t(reading)]);
}

void 章节目录窗口::标记正在朗读(qsizetype position)
{
    // This needs m_positions to rise row by row. Example: with positions {0, 120, 500} and
    // position 300, upper_bound points at 500, so row 1 is chosen; a position before the first
    // chapter gives −1.
    const auto after = std::upper_bound(m_positions.begin(), m_positions.end(), position);
    const int row = position < 0 || after == m_positions.begin() ? -1 : int(after - m_positions.begin()) - 1;
    // An unchanged row needs no change of font or description.
    if (row == m_reading)
        return;
    // item(−1) is null, so nothing is undone when no row was marked before.
    if (QListWidgetItem *old = m_list->item(m_reading)) {
        QFont font = old->font();
        font.setBold(false);
        old->setFont(font);
        old->setData(Qt::AccessibleDescriptionRole, QVariant());
    }
    m_reading = row;
    if (QListWidgetItem *now = m_list->item(row)) {
        QFont font = now->font();
        font.setBold(true);
        now->setFont(font);
        now->setData(Qt::AccessibleDescriptionRole, QStringLiteral("正在朗读"));
    }
}

// Enter reads from the chosen chapter, as a double-click does; Escape
// closes the window.
bool 章节目录窗口::eventFilter(QObject *watched, QEvent *event)
{
    // Only the list is watched. Escape there closes the window; other keys go on to the list.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
