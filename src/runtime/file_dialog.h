#pragma once

#include "runtime/prompts.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace runtime {

// "desc|*.ext|desc|*.a;*.b" → {"desc (*.ext)", "desc (*.a *.b)"}; a
// description without a pattern is dropped.
QStringList toNameFilters(QStringView filter);

// The default extension (".ext") of the filter pair at `index`, or empty.
QString defaultExtensionAt(QStringView defaultExtensions, int index);

// A name typed without an extension gets the default extension of the
// selected filter; any other name stays as it is.
QString completeFileName(const QString &path, QStringView defaultExtensions, int filterIndex);

// A file dialog component of a window: its design, and the file name of the
// last confirmed choice.
class FileDialog {
public:
    explicit FileDialog(FileDialogDesign design)
        : m_design(std::move(design))
    {}

    // Shows the dialog; true when the person confirmed a file, which is then
    // in fileName().
    bool show(QWidget *parent);

    const FileDialogDesign &design() const { return m_design; }
    // The folder the next show() opens in.
    void startIn(const QString &folder) { m_design.folder = folder; }
    const QString &fileName() const { return m_fileName; }
    // The type chosen with it: the index of its filter pair, from 0.
    int filterIndex() const { return m_filterIndex; }

private:
    FileDialogDesign m_design;
    QString m_fileName; // starts empty, with no initial folder
    int m_filterIndex = 0;
};

} // namespace runtime
