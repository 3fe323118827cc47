#pragma once

#include "base/program_dir.h"
#include "shell/media_controls.h"
#include "shell/notification_area.h"
#include "skin_loader/skin_engine.h"
#include "speech/speech_engine.h"
#include "speech/system_volume.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace app {

// The state that outlives one event handler, owned by the running program.
// Everything starts zero or empty; each member owns what it holds and frees
// the old value before it stores a new one. Only the GUI thread touches it.
struct ProcessState {
    QByteArray 皮肤数据;                            // private copy of the skin in use
    std::unique_ptr<speech::SpeechEngine> 语音对象; // the one speech engine
    int 音量值 = 0;                                 // reading volume position, 1 … 101
    QString 皮肤序号文本;                           // stored skin index as read at start
};

// What the program runs on. main() hands in the real back ends and the
// executable's folder; tests hand in recording back ends and a folder of
// their own.
struct Platform {
    base::ProgramDirectory programDirectory;
    std::function<std::unique_ptr<speech::SpeechEngine>()> makeEngine;
    std::function<std::unique_ptr<speech::SystemVolume>()> makeVolume;
    std::function<std::unique_ptr<shell::NotificationArea>()> makeNotificationArea;
    std::function<std::unique_ptr<skins::SkinEngine>()> makeSkinEngine;
    // Opens the novel search window, a window of its own that deletes itself
    // when closed; none where the program has no web view.
    std::function<QWidget *()> openNovelSearch;
    // The desktop's media controls; none where the desktop has none.
    std::function<std::unique_ptr<shell::MediaControls>()> makeMediaControls;
};

} // namespace app
