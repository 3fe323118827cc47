#pragma once

#include "settings/settings_file.h"
#include "speech/system_volume.h"

class QWidget;

namespace app {

// Volume slider positions: 1 is silent, 101 the stream's full level.
inline constexpr int kSilentPosition = 1;
inline constexpr int kFullPosition = 101;

// The mixer level of a slider position: 650 per step above the lowest.
int 音量级别(int position);

// Sets the reading volume to the level of `position`. When the mixer cannot
// be reached, a warning over `window` says so and nothing is set.
void 设置系统音量(QWidget *window, speech::SystemVolume &volume, int position);

// The stored volume position. Nothing stored stands for the full level, which
// the speech has as long as no one set another.
int 读取音量位置(const settings::配置文件 &file);

} // namespace app
