#pragma once

#include <QString>
#include <QStringView>

namespace base {

// The folder the program keeps its files in: the settings file and the
// folder `encounter` with the saved text. The application makes one from the
// executable's folder and hands it down; tests point one at a folder of
// their own.
class ProgramDirectory {
public:
    // Trailing separators are dropped.
    explicit ProgramDirectory(QString path);
    // The executable's folder.
    static ProgramDirectory ofExecutable();

    const QString &path() const { return m_path; }

    // A file in the folder, named as the program names it ("\\Ar-vex.ini",
    // "\\encounter\\hbq.ini"): backslashes become separators.
    QString file(QStringView relative) const;

private:
    QString m_path;
};

} // namespace base
