/*
 * Builds the pronunciation correction dialog for one trimmed word. It shows the word, its current
 * readings with tone marks, and a field for the readings it should have instead. A word that
 * mandarin::wordProblem objects to gets the field, 试听 and 保存 disabled, with the reason shown. Both
 * buttons run the typed text through typedReadings, which parses it against the word and shows any
 * error. 试听 hands the readings, joined by spaces, to the listen hook; 保存 writes them to the
 * pronunciation file and accepts the dialog only if that write succeeds.
 */
#include "app/pronunciation_dialog.h"

#include "mandarin/front_end.h"
#include "mandarin/typed_reading.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace app {

// The widgets are created here with the dialog as their parent, so the dialog deletes them.
PronunciationDialog::PronunciationDialog(const QString &word, const QString &pronunciationFile, Listen listenHook,
                                         QWidget *parent)
    : QDialog(parent)
    , m_word(word.trimmed())
    , m_file(pronunciationFile)
    , m_listenHook(std::move(listenHook))
    , m_current(new QLabel(this))
    , m_reading(new QLineEdit(this))
    , m_message(new QLabel(this))
    , m_listen(new QPushButton(QStringLiteral("试听(&L)"), this))
    , m_save(new QPushButton(QStringLiteral("保存(&S)"), this))
    , m_cancel(new QPushButton(QStringLiteral("取消(&C)"), this))
{
    // Object names let each control be found by name; accessible names are what a screen reader
    // says for it.
    setObjectName(QStringLiteral("纠正读音"));
    setWindowTitle(QStringLiteral("纠正读音"));
    auto *wordLabel = new QLabel(m_word, this);
    wordLabel->setObjectName(QStringLiteral("词语"));
    wordLabel->setAccessibleName(QStringLiteral("词语"));
    m_current->setObjectName(QStringLiteral("现在的读音"));
    m_current->setAccessibleName(QStringLiteral("现在的读音"));
    m_reading->setObjectName(QStringLiteral("正确的读音"));
    m_reading->setAccessibleName(QStringLiteral("正确的读音"));
    m_reading->setPlaceholderText(QStringLiteral("如 hang2 zhang3 或 háng zhǎng"));
    m_reading->setToolTip(QStringLiteral("每个字一个音节，用空格隔开；声调写数字 1–4 或标在字母上，轻声写 5"));
    m_message->setObjectName(QStringLiteral("提示"));
    m_message->setAccessibleName(QStringLiteral("提示"));
    m_message->setWordWrap(true);
    // The message line is only ever used for errors and the reason a word cannot be corrected,
    // hence the red.
    m_message->setStyleSheet(QStringLiteral("color: #b00020"));
    m_listen->setObjectName(QStringLiteral("试听"));
    m_listen->setAccessibleName(QStringLiteral("试听"));
    m_save->setObjectName(QStringLiteral("保存"));
    m_save->setAccessibleName(QStringLiteral("保存"));
    // Pressing Enter in the field triggers 保存.
    m_save->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("取消"));
    m_cancel->setAccessibleName(QStringLiteral("取消"));

    auto *readingLabel = new QLabel(QStringLiteral("正确的读音(&R)："), this);
    // The buddy makes Alt+R put the focus in the reading field.
    readingLabel->setBuddy(m_reading);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("词语："), wordLabel);
    form->addRow(QStringLiteral("现在读作："), m_current);
    form->addRow(readingLabel, m_reading);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_listen);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    // Tab goes from the field to 试听, 保存 and 取消; the word and the current reading are plain labels.
    setTabOrder(m_reading, m_listen);
    setTabOrder(m_listen, m_save);
    setTabOrder(m_save, m_cancel);
    // The width is fixed at 380, and the height is whatever the layout needs.
    resize(380, sizeHint().height());

    connect(m_listen, &QPushButton::clicked, this, [this] { listen(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Editing clears an old error so it no longer describes text that has changed.
    connect(m_reading, &QLineEdit::textEdited, this, [this] { showMessage({}); });

    // A non-empty problem means the word cannot be corrected. The dialog then stays usable only
    // for closing it.
    if (const QString problem = mandarin::wordProblem(m_word); !problem.isEmpty()) {
        m_current->setText(QStringLiteral("—"));
        for (QWidget *control :
             {static_cast<QWidget *>(m_reading), static_cast<QWidget *>(m_listen), static_cast<QWidget *>(m_save)})
            control->setEnabled(false);
        showMessage(problem);
        // 取消 is the one control still enabled, so it takes the focus.
        m_cancel->setFocus();
        return;
    }
    // The word alone, before the tone changes of 一, 不 and two third tones:
    // the readings the pronunciation file holds. The model reads only whole
    // lines longer than any word here, so it is not waited for.
    mandarin::MandarinFrontEnd frontEnd(m_file.path(), mandarin::MandarinFrontEnd::Model::None);
    const std::vector<QString> now = frontEnd.readingsBeforeToneChanges(m_word);
    // The current readings serve both as the shown reading and as the starting text to edit.
    const QString shown = mandarin::withToneMarks(QStringList(now.begin(), now.end()));
    m_current->setText(shown);
    m_reading->setText(shown);
    // Selecting it all lets typing replace the whole reading at once.
    m_reading->selectAll();
    m_reading->setFocus();
}

void PronunciationDialog::showMessage(const QString &text)
{
    m_message->setText(text);
    // With no message, the accessible name falls back to the control's own name.
    m_message->setAccessibleName(text.isEmpty() ? QStringLiteral("提示") : text);
    // A screen reader says the field again with what was wrong in it.
    m_reading->setAccessibleDescription(text);
}

std::optional<QStringList> PronunciationDialog::typedReadings()
{
    const mandarin::TypedReading typed = mandarin::readTypedReading(m_reading->text(), m_word,
                                                                    mandarin::MandarinFrontEnd::builtIn());
    // On a parse error the reason is shown and the focus returns to the field, so it can be fixed
    // at once.
    if (!typed.ok()) {
        showMessage(typed.error);
        m_reading->setFocus();
        return std::nullopt;
    }
    // A good parse clears any earlier message.
    showMessage({});
    return typed.readings;
}

void PronunciationDialog::listen()
{
    // Without a listen hook nothing is played, but a bad reading still shows its error.
    if (const auto readings = typedReadings(); readings && m_listenHook)
        m_listenHook(readings->join(u' '));
}

void PronunciationDialog::save()
{
    const auto readings = typedReadings();
    if (!readings)
        return;
    // If the write fails, the dialog stays open and shows the file's error string.
    if (!m_file.setReadings(m_word, *readings)) {
        showMessage(m_file.errorString());
        return;
    }
    // The dialog closes as accepted only after the readings are written.
    accept();
}

} // namespace app
