#include "skin_set/builtin_skins.h"

#include "skin_set/skin_table.h"

#include <QFile>

// The blocks are compiled into this static library; a linker drops them
// unless something refers to them, and Qt names the loader at global scope.
static void loadBuiltinSkins() { Q_INIT_RESOURCE(builtin_skins); }

namespace skins {

static_assert(kSkinTable.size() == kSkinCount, "one row of the skin table for every built-in skin");

QByteArray 内置皮肤(int index)
{
    if (index < 0 || index >= kSkinCount)
        return {};
    static const bool loaded = (loadBuiltinSkins(), true);
    Q_UNUSED(loaded);
    QFile file(QStringLiteral(":/skins/%1.she").arg(index, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString 皮肤名称(int index)
{
    if (index < 0 || index >= kSkinCount)
        return {};
    return QString::fromUtf16(kSkinTable[index].name);
}

} // namespace skins
