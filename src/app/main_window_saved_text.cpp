// The one-slot saved text: clear with a backup, and restore.
#include "app/main_window.h"
#include "app/runtime/prompts.h"
#include "text/saved_text.h"
#include "ui_main_window.h"

namespace app {

// The box is emptied only once its text is safe in the slot; an empty box
// is not stored, so clearing twice cannot lose the saved text.
void 主窗口::按钮6_被单击()
{
    const QString content = 文本内容();
    if (!content.isEmpty() && !备份文件.保存备份文本(content)) {
        runtime::messageBox(this, QStringLiteral("备份失败，内容未清空！"), runtime::kWarningOk);
        return;
    }
    设置文本内容({});
    ui->文本->setFocus();
}

void 主窗口::按钮7_被单击() { 设置文本内容(备份文件.读取备份文本()); }

} // namespace app
