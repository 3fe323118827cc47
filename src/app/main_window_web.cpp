// The panel's ways to the web: the novel search in a window of its own,
// the feedback page and the home page in the default browser.
#include "app/main_window.h"
#include "program_settings.h"
#include "runtime/browser.h"

namespace app {

// One search window at a time: a second click brings it to the front.
void 主窗口::按钮3_被单击()
{
    if (m_search) {
        runtime::bringToFront(*m_search);
        return;
    }
    if (m_platform.openNovelSearch)
        m_search = m_platform.openNovelSearch();
    if (m_search)
        加入朗读按键(*m_search);
}

// Without a browser the person is told, and may copy the address instead.
void 主窗口::按钮5_被单击() { runtime::openUrlOrOfferCopy(this, QString::fromUtf16(settings::build::kMicroblogPage)); }

void 主窗口::按钮8_被单击() { runtime::openUrlOrOfferCopy(this, QString::fromUtf16(settings::build::kHomePage)); }

} // namespace app
