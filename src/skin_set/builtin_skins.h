#pragma once

#include <QByteArray>
#include <QString>

// The skins that come with the program, made at build time from the skin
// table and compiled in.
namespace skins {

inline constexpr int kSkinCount = 33;

// The embedded block of skin `index` (0 … 32); empty outside that range.
QByteArray 内置皮肤(int index);

// Its name as the settings window lists it; empty outside the range.
QString 皮肤名称(int index);

} // namespace skins
