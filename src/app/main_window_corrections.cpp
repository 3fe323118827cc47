// A word's reading put right from the box (纠正读音, F7): the selected word
// in the dialog, its reading tried with a Mandarin voice and saved into the
// pronunciation file the voices read.
#include "app/main_window.h"
#include "app/pronunciation_dialog.h"
#include "mandarin/typed_reading.h"
#include "runtime/prompts.h"
#include "ui_main_window.h"

namespace app {

void 主窗口::设置纠正读音()
{
    纠正读音 = new QAction(QStringLiteral("纠正读音…"), this);
    纠正读音->setShortcut(Qt::Key_F7);
    纠正读音->setShortcutContext(Qt::WindowShortcut);
    addAction(纠正读音);
    connect(纠正读音, &QAction::triggered, this, &主窗口::纠正读音_被触发);
}

// Only a selection that can be corrected (Chinese characters, not too many).
void 主窗口::addCorrectionMenu(QMenu &menu)
{
    const QString selected = m_ui->文本->textCursor().selectedText().trimmed();
    纠正读音->setEnabled(!selected.isEmpty() && mandarin::wordProblem(selected).isEmpty());
    menu.addAction(纠正读音);
}

// A reading under way stops first: the voice tries the reading typed, and
// going on (Ctrl+F5) starts where it stopped.
void 主窗口::纠正读音_被触发()
{
    const QString selected = m_ui->文本->textCursor().selectedText().trimmed();
    if (selected.isEmpty()) {
        报告(QStringLiteral("先选中要纠正读音的词语"));
        return;
    }
    if (m_reading->reading())
        停止_被单击();
    PronunciationDialog dialog(
        selected, m_platform.programDirectory.file(u"pronunciation.txt"),
        [this](const QString &pinyin) { tryReading(pinyin); }, this);
    dialog.exec();
}

// Pinyin is said as pinyin by the Mandarin voices only: the one chosen, or
// else the first of them.
void 主窗口::tryReading(const QString &pinyin)
{
    speech::SpeechEngine *engine = m_state.语音对象.get();
    if (!engine)
        return;
    int voice = m_ui->助手->currentIndex();
    if (voice < 0 || !m_ui->助手->itemText(voice).startsWith(QStringLiteral("普通话")))
        voice = m_ui->助手->findText(QStringLiteral("普通话"), Qt::MatchStartsWith);
    if (voice < 0) {
        runtime::messageBox(this, QStringLiteral("没有普通话的声音，无法试听"));
        return;
    }
    engine->selectVoice(m_ui->助手->itemData(voice).value<speech::Voice>());
    engine->speak(pinyin);
}

} // namespace app
