// The one-slot saved text: clear with a backup, and restore.
#include "app/main_window.h"
#include "runtime/prompts.h"
#include "text/saved_text.h"
#include "ui_main_window.h"

namespace app {

// The box is emptied only once its text is safe in the slot; an empty box
// is not stored, so clearing twice cannot lose the saved text.
void 主窗口::按钮6_被单击()
{
    const QString content = 文本内容();
    if (!content.isEmpty() && !m_backup.store(content)) {
        runtime::messageBox(this, QStringLiteral("备份失败，内容未清空！"), runtime::MessageKind::Warning);
        return;
    }
    设置文本内容({});
    m_along->textReplaced();
    m_book->forget();
    m_ui->文本->setFocus();
}

// Nothing to restore leaves the box as it is, and says so.
void 主窗口::按钮7_被单击()
{
    m_backup.finish(); // a reading's store may still be on its way
    const auto saved = m_backup.file().读取备份文本();
    if (!saved) {
        runtime::messageBox(this, QStringLiteral("无法读取备份：") + m_backup.file().路径(),
                            runtime::MessageKind::Warning);
        return;
    }
    if (saved->isEmpty()) {
        runtime::messageBox(this, QStringLiteral("没有可还原的内容！"));
        return;
    }
    设置文本内容(*saved);
    m_along->textReplaced();
    m_book->recogniseRestored();
}

} // namespace app
