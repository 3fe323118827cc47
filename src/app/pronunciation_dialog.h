#pragma once

#include "mandarin/pronunciation_file.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

namespace app {

// The "纠正读音" dialog: a word of the text, how the Mandarin voices read it
// now, and the reading a person gives it instead. 保存 writes it to the
// pronunciation file, which the voices read again before their next piece
// of speech; 试听 plays the reading typed, before it is saved.
class PronunciationDialog final : public QDialog {
public:
    // Says tone-numbered pinyin, syllables apart ("hang2 zhang3"), with a
    // Mandarin voice: it passes the front end as it stands.
    using Listen = std::function<void(const QString &pinyin)>;

    // `word` is the selected text (spaces around it go); one that cannot be
    // corrected (not Chinese alone, too long) shows why and offers only 取消.
    PronunciationDialog(const QString &word, const QString &pronunciationFile, Listen listenHook,
                        QWidget *parent = nullptr);

    const QString &word() const { return m_word; }
    QLabel &currentReading() { return *m_current; }
    QLineEdit &readingEdit() { return *m_reading; }
    QLabel &message() { return *m_message; }
    QPushButton &listenButton() { return *m_listen; }
    QPushButton &saveButton() { return *m_save; }
    QPushButton &cancelButton() { return *m_cancel; }

private:
    // The readings typed, or none with the reason shown.
    std::optional<QStringList> typedReadings();
    void showMessage(const QString &text);
    void listen();
    void save();

    QString m_word;
    mandarin::PronunciationFile m_file;
    Listen m_listenHook;
    QLabel *m_current;
    QLineEdit *m_reading;
    QLabel *m_message;
    QPushButton *m_listen;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

} // namespace app
