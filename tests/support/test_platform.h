#pragma once

#include "app/process_state.h"
#include "settings/settings_file.h"
#include "support/recording_engine.h"
#include "text/saved_text.h"

#include <QDir>
#include <QTemporaryDir>

// A program directory of the test's own, with its folder `encounter`, and
// a platform on recording back ends: tests running side by side never share
// a settings file or a saved text.
class TestPlatform {
public:
    TestPlatform()
        : platform{base::ProgramDirectory(m_dir.path()), {}, [] { return std::make_unique<RecordingVolume>(); }}
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("encounter"));
    }

    const base::ProgramDirectory &directory() const { return platform.programDirectory; }
    QString encounter() const { return directory().file(u"\\encounter"); }
    settings::配置文件 配置文件() const { return settings::配置文件(directory()); }
    text::备份文件 备份文件() const { return text::备份文件(directory()); }

private:
    QTemporaryDir m_dir;

public:
    app::Platform platform;
};
