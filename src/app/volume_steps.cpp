/*
 * Turns volume slider positions into mixer levels, and reads and applies the stored position.
 */
#include "app/volume_steps.h"

#include "runtime/prompts.h"

#include <algorithm>
#include <climits>

namespace app {

// For example, 101 gives 100 × 650 = 65000 and 1 gives 0; a position of 0 gives -650, because only
// the int range is clamped.
int 音量级别(int position)
{
    // A stored position far out of range must not wrap around.
    return int(std::clamp<qint64>((qint64(position) - 1) * 650, INT_MIN, INT_MAX));
}

void 设置系统音量(QWidget *window, speech::SystemVolume &volume, int position)
{
    if (!volume.open()) {
        runtime::messageBox(window, QStringLiteral("系统音量打开失败!,您可能听不到声音!"),
                            runtime::MessageKind::Warning);
        return;
    }
    const int level = 音量级别(position);
    volume.setLevels(level, level);
}

int 读取音量位置(const settings::配置文件 &file)
{
    // Only an empty stored value means full; any other value goes to 读数值设置.
    if (file.读设置(settings::音量项).isEmpty())
        return kFullPosition;
    return file.读数值设置(settings::音量项);
}

} // namespace app
