#pragma once

#include "mandarin/pronunciation_file.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

namespace app {

// The words whose readings a person has corrected (词语, 读音), for a page of
// the settings window: a reading is changed in its cell (F2 or a double
// click), a word's correction taken away with 删除 or the Delete key. Each
// change goes to the pronunciation file at once; a reading the voices could
// not say is refused with the reason, and the cell shows the saved one again.
class CorrectionsEditor final : public QWidget {
public:
    explicit CorrectionsEditor(const QString &pronunciationFile, QWidget *parent = nullptr);
    ~CorrectionsEditor() override;

    // Reads the file again: done when the editor is shown, so that words
    // corrected meanwhile (纠正读音, or by hand) are there.
    void reload();

    QTableWidget &table() { return *m_table; }
    QPushButton &deleteButton() { return *m_delete; }
    QLabel &message() { return *m_message; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum Column { WordColumn, ReadingColumn };

    void fill(const QString &current);
    void readingEdited(QTableWidgetItem *item);
    void deleteCurrent();
    void showMessage(const QString &text);

    mandarin::PronunciationFile m_file;
    QTableWidget *m_table;
    QPushButton *m_delete;
    QLabel *m_message;
    bool m_filling = false; // the cells are being set, not edited
};

} // namespace app
