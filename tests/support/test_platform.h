#pragma once

#include "app/process_state.h"
#include "settings/settings_file.h"
#include "support/recording_engine.h"
#include "support/recording_media_controls.h"
#include "support/recording_notification_area.h"
#include "support/recording_skin_engine.h"
#include "text/saved_text.h"

#include <QDir>
#include <QTemporaryDir>

// A program directory of the test's own, with its folder `encounter`, and
// a platform on recording back ends: tests running side by side never share
// a settings file or a saved text.
class TestPlatform {
public:
    TestPlatform()
        : platform{base::ProgramDirectory(m_dir.path()),
                   {},
                   [] { return std::make_unique<RecordingVolume>(); },
                   [] { return std::make_unique<RecordingNotificationArea>(); },
                   [this] {
                       auto engine = std::make_unique<RecordingSkinEngine>();
                       engine->calls = skinCalls;
                       return engine;
                   },
                   {},
                   [this] {
                       auto controls = std::make_unique<RecordingMediaControls>();
                       mediaControls = controls.get();
                       return controls;
                   }}
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("encounter"));
    }

    // The process state as start-up leaves it, on the engine given.
    static void start(app::ProcessState &state, std::unique_ptr<speech::SpeechEngine> engine)
    {
        state.语音对象 = std::move(engine);
    }

    const base::ProgramDirectory &directory() const { return platform.programDirectory; }
    QString encounter() const { return directory().file(u"\\encounter"); }
    settings::配置文件 配置文件() const { return settings::配置文件(directory()); }
    text::备份文件 备份文件() const { return text::备份文件(directory()); }

private:
    QTemporaryDir m_dir;

public:
    // Every block the skin engines made by this platform were handed.
    std::shared_ptr<std::vector<RecordingSkinEngine::Call>> skinCalls =
        std::make_shared<std::vector<RecordingSkinEngine::Call>>();
    app::Platform platform;
    // The media controls of the last window made, while it lives.
    RecordingMediaControls *mediaControls = nullptr;
    // The notification area of windows a test makes itself, as they take it.
    RecordingNotificationArea notificationArea;
    shell::NotificationArea *const desktop = &notificationArea;
};
