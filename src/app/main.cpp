#include "app/chapter_export_command.h"
#include "app/startup.h"
#include "runtime/single_instance.h"
#include "shell/mpris/mpris_media_controls.h"
#include "shell/system_tray/system_tray_area.h"
#include "skin_loader/library/library_skin_engine.h"
#include "speech/espeak/espeak_engine.h"
#include "web/novel_search_window.h"
#include "web/search_address.h"

#include <QApplication>
#include <QTextStream>

// The one place that names the real back ends.
int main(int argc, char **argv)
{
    // Audiobooks from the command line: no window, no display needed.
    if (app::isChapterExportCommand(argc, argv)) {
        QCoreApplication application(argc, argv);
        const base::ProgramDirectory directory = base::ProgramDirectory::ofExecutable();
        const speech::EspeakBackend espeak({}, directory.file(u"pronunciation.txt"), directory.file(u"nuoou-render"));
        const std::unique_ptr<speech::SpeechEngine> engine = espeak.makeEngine();
        QTextStream out(stdout);
        QTextStream err(stderr);
        return app::runChapterExportCommand(QCoreApplication::arguments(), *engine, directory, out, err);
    }
    web::prepareWebEngine();
    QApplication application(argc, argv);
    const base::ProgramDirectory directory = base::ProgramDirectory::ofExecutable();
    // A second copy on the same settings and saved text would overwrite the
    // first one's changes: the first comes to the front instead.
    const QStringList files = app::filesToOpen(QCoreApplication::arguments());
    runtime::SingleInstance instance(directory.path(), files);
    if (instance.handedOver())
        return 0;
    const speech::EspeakBackend espeak({}, directory.file(u"pronunciation.txt"), directory.file(u"nuoou-render"));
    const app::Platform platform{
        directory,
        [&espeak] { return espeak.makeEngine(); },
        [&espeak] { return espeak.makeVolume(); },
        [] { return std::make_unique<shell::SystemTrayArea>(); },
        [&directory] { return std::make_unique<skins::LibrarySkinEngine>(directory); },
        [] {
            auto *search = new web::小说搜索窗口(web::小说搜索地址前缀());
            runtime::loadWindow(*search, *search);
            return search;
        },
        [] { return std::make_unique<shell::MprisMediaControls>(); },
    };
    return app::运行程序(platform, &instance, files);
}
