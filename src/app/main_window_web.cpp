// The panel's ways to the web: the feedback page and the home page in the
// default browser.
#include "app/main_window.h"
#include "program_settings.h"

namespace app {

void 主窗口::按钮5_被单击() { runtime::openUrl(QString::fromUtf16(settings::build::kMicroblogPage)); }

void 主窗口::按钮8_被单击() { runtime::openUrl(QString::fromUtf16(settings::build::kHomePage)); }

} // namespace app
