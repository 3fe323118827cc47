#pragma once

#include "app/process_state.h"
#include "settings/settings_file.h"
#include "skin_loader/skin_engine.h"

namespace app {

// Makes a fresh copy of built-in skin `index` (0 … 32) the skin in use;
// other indexes change nothing.
void 选用皮肤(ProcessState &state, int index);

// Hands the skin in use to the engine; with none, the plain look.
void 应用皮肤(const ProcessState &state, skins::SkinEngine &engine);

// The built-in skin equal to the skin in use, byte for byte; -1 for none.
int 所用皮肤序号(const ProcessState &state);

// Start-up: the stored skin index as text, kept in 皮肤序号文本.
void 读取皮肤序号(ProcessState &state, const settings::配置文件 &file);

// Start-up: the skin that text names (skin 0 when nothing is stored, none
// for any other text), handed to the engine once.
void 恢复皮肤(ProcessState &state, skins::SkinEngine &engine);

} // namespace app
