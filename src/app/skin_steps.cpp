/*
 * Moves skins between the stored index text, the shared ProcessState and the engine: start-up
 * reads the text and then restores that skin, and later choices copy a built-in block into state
 * and apply it.
 */
#include "app/skin_steps.h"

#include "skin_set/builtin_skins.h"

namespace app {

void 选用皮肤(ProcessState &state, int index)
{
    if (index < 0 || index >= skins::kSkinCount)
        return;
    // A deep copy of its own, not a view of the embedded block.
    const QByteArray block = skins::内置皮肤(index);
    state.皮肤数据 = QByteArray(block.constData(), block.size());
}

void 应用皮肤(const ProcessState &state, skins::SkinEngine &engine) { engine.apply(state.皮肤数据); }

int 所用皮肤序号(const ProcessState &state)
{
    if (state.皮肤数据.isEmpty())
        return -1;
    for (int index = 0; index < skins::kSkinCount; ++index)
        if (skins::内置皮肤(index) == state.皮肤数据)
            return index;
    return -1;
}

void 读取皮肤序号(ProcessState &state, const settings::配置文件 &file)
{
    state.皮肤序号文本 = file.读设置(settings::皮肤项);
}

void 恢复皮肤(ProcessState &state, skins::SkinEngine &engine)
{
    const settings::皮肤序号 stored = settings::解析皮肤序号(state.皮肤序号文本);
    if (stored.种类 == settings::皮肤序号::种类::有效)
        选用皮肤(state, stored.序号);
    else if (stored.种类 == settings::皮肤序号::种类::未存)
        选用皮肤(state, 0);
    应用皮肤(state, engine);
}

} // namespace app
