/*
 * Shows the pronunciation file's corrected words in a two-column table and writes every change
 * back at once. fill reloads the file and rebuilds the rows, readingEdited parses and saves an
 * edited reading cell, and deleteCurrent removes a word and then rebuilds. Each reading cell is
 * shown with tone marks and also keeps, under kSavedReadings, the readings as saved, so a refused
 * edit can put the saved form back. m_filling is set whenever the code itself sets cells, so the
 * itemChanged this causes is not taken as a person's edit. Outcomes go to the message label, which
 * also becomes its own accessible name.
 */
#include "app/corrections_editor.h"

#include "mandarin/front_end.h"
#include "mandarin/typed_reading.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace app {
namespace {

// Stored beside the tone-marked text, so a refused edit can restore what the file holds.
constexpr int kSavedReadings = Qt::UserRole; // the readings as the file holds them

} // namespace

CorrectionsEditor::CorrectionsEditor(const QString &pronunciationFile, QWidget *parent)
    : QWidget(parent)
    , m_file(pronunciationFile)
    , m_table(new QTableWidget(0, 2, this))
    , m_delete(new QPushButton(QStringLiteral("删除(&D)"), this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("读音纠正"));
    auto *label = new QLabel(QStringLiteral("纠正过读音的词语(&W)："), this);
    label->setBuddy(m_table);
    m_table->setObjectName(QStringLiteral("读音纠正列表"));
    m_table->setAccessibleName(QStringLiteral("纠正过读音的词语"));
    m_table->setAccessibleDescription(QStringLiteral("F2 改读音，Delete 删除"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("词语"), QStringLiteral("读音")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->setTabKeyNavigation(false); // Tab goes on to 删除
    m_delete->setObjectName(QStringLiteral("删除读音纠正"));
    m_delete->setAccessibleName(QStringLiteral("删除"));
    m_delete->setToolTip(QStringLiteral("删除所选词语的读音纠正（Delete）"));
    m_message->setObjectName(QStringLiteral("读音纠正提示"));
    m_message->setAccessibleName(QStringLiteral("提示"));
    m_message->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_message, 1);
    buttons->addWidget(m_delete);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    setTabOrder(m_table, m_delete);

    // Only while the table has the focus, and not its cell's editor: Delete
    // there takes back a typed letter.
    auto *remove = new QAction(QStringLiteral("删除"), m_table);
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(remove);
    connect(remove, &QAction::triggered, this, [this] { deleteCurrent(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    // Every change of a cell arrives here, including those made by fill and by readingEdited
    // itself.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { readingEdited(item); });
    connect(m_table, &QTableWidget::currentCellChanged, this,
            [this](int row) { m_delete->setEnabled(row >= 0 && row < m_table->rowCount()); });
    // Read at once, so the table is full before the editor is first shown.
    reload();
}

// A cell still being edited ends as its table goes, after this editor's
// own members: the edit is dropped, not saved through a file that is gone.
CorrectionsEditor::~CorrectionsEditor() { disconnect(m_table, nullptr, this, nullptr); }

void CorrectionsEditor::showEvent(QShowEvent *event)
{
    reload();
    QWidget::showEvent(event);
}

void CorrectionsEditor::reload()
{
    // Keeps the chosen word across the reload; with no current row, item returns null and an empty
    // word is passed.
    const QTableWidgetItem *current = m_table->item(m_table->currentRow(), WordColumn);
    fill(current ? current->text() : QString());
}

// Lists the file's words anew, the row of `current` (a word) chosen again.
void CorrectionsEditor::fill(const QString &current)
{
    // The row index is kept as a fallback for when the chosen word is gone.
    const int before = std::max(0, m_table->currentRow());
    // The load result is kept for the message; the rows are rebuilt from words() either way.
    const bool read = m_file.load();
    m_filling = true;
    m_table->setRowCount(0);
    int chosen = -1;
    for (const mandarin::WordCorrection &w : m_file.words()) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto *word = new QTableWidgetItem(w.word);
        // Only the reading can be edited; the word is the key by which the file is changed.
        word->setFlags(word->flags() & ~Qt::ItemIsEditable);
        auto *reading = new QTableWidgetItem(mandarin::withToneMarks(w.readings));
        reading->setData(kSavedReadings, w.readings);
        m_table->setItem(row, WordColumn, word);
        m_table->setItem(row, ReadingColumn, reading);
        if (w.word == current)
            chosen = row;
    }
    m_filling = false;
    // Example: deleting row 4 of 5 leaves 4 rows, so row min(4, 3) = 3 is chosen.
    if (chosen < 0 && m_table->rowCount() > 0)
        chosen = std::min(before, m_table->rowCount() - 1);
    // With no rows, cell (−1, −1) clears the current cell.
    m_table->setCurrentCell(chosen, chosen < 0 ? -1 : ReadingColumn);
    m_delete->setEnabled(chosen >= 0);
    if (!read)
        showMessage(m_file.errorString());
    else
        showMessage(m_table->rowCount() == 0 ? QStringLiteral("还没有纠正过读音的词语。") : QString());
}

void CorrectionsEditor::readingEdited(QTableWidgetItem *item)
{
    if (m_filling || item->column() != ReadingColumn)
        return;
    const QString word = m_table->item(item->row(), WordColumn)->text();
    const mandarin::TypedReading typed = mandarin::readTypedReading(item->text(), word,
                                                                    mandarin::MandarinFrontEnd::builtIn());
    const bool saved = typed.ok() && m_file.setReadings(word, typed.readings);
    // The reason given comes from whichever step failed: the parse, or the file.
    const QString why = typed.ok() ? m_file.errorString() : typed.error;
    // The cell shows what the file holds now, in the form of the others. It
    // is set in place: the table is in the middle of the edit that ends here.
    const QStringList holds = saved ? typed.readings : item->data(kSavedReadings).toStringList();
    // setData and setText each fire itemChanged; m_filling keeps those from being handled here as
    // edits.
    m_filling = true;
    item->setData(kSavedReadings, holds);
    item->setText(mandarin::withToneMarks(holds));
    m_filling = false;
    if (saved)
        showMessage(QStringLiteral("已保存「%1」的读音：%2").arg(word, item->text()));
    else
        showMessage(QStringLiteral("「%1」的读音没有保存：%2").arg(word, why));
}

void CorrectionsEditor::deleteCurrent()
{
    const QTableWidgetItem *item = m_table->item(m_table->currentRow(), WordColumn);
    if (!item)
        return;
    // The word and the error are taken before fill, which reloads the file and may change
    // errorString.
    const QString word = item->text();
    const bool removed = m_file.remove(word);
    const QString why = m_file.errorString();
    // An empty word makes fill choose the same row index again, clamped to the shorter table.
    fill({});
    showMessage(removed ? QStringLiteral("已删除「%1」的读音纠正").arg(word)
                        : QStringLiteral("「%1」没有删除：%2").arg(word, why));
}

void CorrectionsEditor::showMessage(const QString &text)
{
    m_message->setText(text);
    // The label's accessible name carries the message so that a screen reader reads it; when the
    // message is empty it falls back to 提示.
    m_message->setAccessibleName(text.isEmpty() ? QStringLiteral("提示") : text);
}

} // namespace app
