/*
 * Turns a design's filter string into Qt name filters, and completes a bare name with the selected
 * filter's default extension. show takes a file from the Prompts in force and keeps its filter
 * index and completed name; a cancel or an empty path leaves both as they were.
 */
#include "runtime/file_dialog.h"

#include <QFileInfo>

namespace runtime {

QStringList toNameFilters(QStringView filter)
{
    const auto pieces = filter.split(u'|');
    QStringList filters;
    // Pieces go in pairs; "a|*.a|b" has three, so only the first pair is used.
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QString patterns = pieces[i + 1].trimmed().toString();
        patterns.replace(u';', u' ');
        filters << pieces[i].trimmed().toString() + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

QString defaultExtensionAt(QStringView defaultExtensions, int index)
{
    const auto extensions = defaultExtensions.split(u'|');
    if (index < 0 || index >= extensions.size())
        return {};
    QString extension = extensions[index].trimmed().toString();
    // Both "txt" and ".txt" give ".txt".
    if (!extension.isEmpty() && !extension.startsWith(u'.'))
        extension.prepend(u'.');
    return extension;
}

QString completeFileName(const QString &path, QStringView defaultExtensions, int filterIndex)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    const QString name = QFileInfo(path).fileName();
    // Any dot counts, so "notes.v2" gets no extension added.
    if (name.contains(u'.'))
        return path;
    return path + defaultExtensionAt(defaultExtensions, filterIndex);
}

bool FileDialog::show(QWidget *parent)
{
    const auto choice = prompts().chooseFile(parent, m_design, toNameFilters(m_design.filter));
    if (!choice || choice->path.isEmpty())
        return false;
    // An existing file is opened as it is named, extension or not.
    const bool opensExisting = m_design.mode == FileDialogDesign::Mode::Open && QFileInfo::exists(choice->path);
    m_filterIndex = choice->filterIndex;
    m_fileName = opensExisting ? choice->path
                               : completeFileName(choice->path, m_design.defaultExtensions, choice->filterIndex);
    return true;
}

} // namespace runtime
