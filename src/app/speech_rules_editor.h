#pragma once

#include "speech_rules/rule.h"

#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <vector>

namespace app {

// The speech rules as a table a person edits: whether each is on, the words
// it looks for, whether they are a regular expression, and what is said in
// their place (nothing: they are skipped). The built-in rules come first and
// can only be switched on and off; a person's own are added and deleted with
// the buttons (Alt+A, Alt+D; Delete in the table). A pattern that cannot be
// used - empty, or a regular expression that does not compile - is refused:
// the cell goes back to what it was and a message says why.
//
// Tab goes from the table to the buttons; in the table the arrows move,
// Space switches a box and F2 edits a cell.
class SpeechRulesEditor final : public QWidget {
public:
    explicit SpeechRulesEditor(QWidget *parent = nullptr);

    void setRules(const std::vector<speech_rules::Rule> &rules);
    // The rules as edited, in their order; a row added but left empty is none.
    std::vector<speech_rules::Rule> rules() const;

    QTableWidget &table() { return *m_table; }
    QPushButton &addButton() { return *m_add; }
    QPushButton &deleteButton() { return *m_delete; }

    std::function<void()> rulesChanged; // after every change a person makes

    enum Column { On, Pattern, RegularExpression, Replacement };

private:
    void showRow(int row);
    void takeEdit(QTableWidgetItem *item);
    void addRule();
    void deleteRule();
    void refreshButtons();

    QTableWidget *m_table;
    QPushButton *m_add;
    QPushButton *m_delete;
    std::vector<speech_rules::Rule> m_rows; // what each row holds, as last accepted
    bool m_showing = false;                 // the table is being filled, not edited
};

} // namespace app
