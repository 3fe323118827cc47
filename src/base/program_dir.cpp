/*
 * Holds a folder path without trailing slashes. It joins program-style relative names onto that
 * path, with backslashes turned into slashes and one separator in between.
 */
#include "base/program_dir.h"

#include <QCoreApplication>

namespace base {

ProgramDirectory::ProgramDirectory(QString path)
    : m_path(std::move(path))
{
    // The size check keeps a root "/" whole.
    while (m_path.size() > 1 && m_path.endsWith(u'/'))
        m_path.chop(1);
}

ProgramDirectory ProgramDirectory::ofExecutable() { return ProgramDirectory(QCoreApplication::applicationDirPath()); }

QString ProgramDirectory::file(QStringView relative) const
{
    QString tail = relative.toString();
    tail.replace(u'\\', u'/');
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return m_path + tail;
}

} // namespace base
