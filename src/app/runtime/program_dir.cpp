/*
 * Paths under the executable's folder: trailing slashes are trimmed, and a relative name is joined
 * with forward slashes only.
 */
#include "app/runtime/program_dir.h"

#include <QCoreApplication>
#include <QDir>

namespace runtime {

QString programDirectory()
{
    QString dir = QCoreApplication::applicationDirPath();
    // size() > 1 keeps a root "/" whole.
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    return dir;
}

QString programFile(QStringView relative)
{
    QString tail = relative.toString();
    tail.replace(u'\\', u'/');
    if (!tail.startsWith(u'/'))
        tail.prepend(u'/');
    return programDirectory() + tail;
}

} // namespace runtime
