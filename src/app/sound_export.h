#pragma once

#include "speech/sound_tags.h"
#include "speech/speech_engine.h"
#include "text/chapters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace app {

// Sound files made from the text: exports them with the speech engine, as
// many at once as the engine does best, behind a progress with 取消 that the
// window keeps repainting under. One export at a time; a close of the window
// cancels it (see cancel()).
class SoundExport {
public:
    // One sound file: its text, its path, its tags, and what the progress
    // says while it is under way.
    struct Item {
        QString content;
        QString path;
        speech::SoundTags tags;
        QString label;
    };
    struct Failure {
        QString path;
        QString reason;
    };
    struct Result {
        std::optional<Failure> failure;
        bool cancelled = false;
    };

    // `startable` turns off what starts an export while one runs, and on
    // again after it.
    SoundExport(QWidget &window, std::function<void(bool)> startable);

    // Exports `items` in their order with the engine as it is set up, and
    // returns once every export started has ended: the first failure, or
    // nothing when all were written or the person cancelled (then none is
    // left half written). `label` shows until the first item's own.
    Result run(speech::SpeechEngine &engine, const std::vector<Item> &items, const QString &label);

    // Cancels the export under way; false when there is none.
    bool cancel();

private:
    class Progress;
    std::optional<Failure> exportAll(speech::SpeechEngine &engine, const std::vector<Item> &items, Progress &progress);

    QWidget &m_window;
    std::function<void(bool)> m_startable;
    std::function<void()> m_cancel; // set while an export is under way
};

// "12 秒", "3 分 5 秒": how long an export took.
QString timeTaken(const QElapsedTimer &took);

// A title as part of a file name: what a file name cannot hold on any
// desktop becomes "_", and it is kept short.
QString fileNamePart(const QString &title);

// What a book's chapters are as sound files: "001 第一回 ….mp3" in `folder`,
// each with the book's title as album, the track and the count, the voice as
// artist and the chapter as title; a title line before the first chapter is
// heard with it.
std::vector<SoundExport::Item> chapterSoundFiles(const QString &content, const std::vector<text::Chapter> &chapters,
                                                 const QDir &folder, const QString &extension, const QString &book,
                                                 const QString &voice);

} // namespace app
