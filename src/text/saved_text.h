#pragma once

#include "base/program_dir.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace text {

// The one-slot backup of the edit box, in "encounter/hbq.ini" in the program
// directory. The folder belongs to the installation; the program never
// creates it.
class 备份文件 {
public:
    explicit 备份文件(const base::ProgramDirectory &directory);

    const QString &路径() const { return m_path; }

    // Stores the text as its byte list, line breaks as CR LF. True only when
    // the file was replaced, so a caller can keep the text when the backup
    // could not be written.
    bool 保存备份文本(QStringView text) const;

    // The stored text with the box's LF line breaks; empty when nothing is
    // stored, nothing when the file is there but cannot be read.
    std::optional<QString> 读取备份文本() const;

private:
    QString m_path;
};

} // namespace text
