#pragma once

#include <QString>

namespace runtime {

// The program's title, shown by message boxes that have no caption of their own.
inline constexpr auto kProgramTitle = u"糯鸥语音朗读助手 1.0";

// The executable's folder, without a trailing separator.
QString programDirectory();

// A file in the program directory, named as the program names it
// ("\\Ar-vex.ini", "\\encounter\\hbq.ini"): backslashes become separators.
QString programFile(QStringView relative);

} // namespace runtime
