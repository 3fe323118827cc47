#pragma once

#include "base/program_dir.h"
#include "speech/speech_engine.h"

#include <QStringList>
#include <QTextStream>

namespace app {

// For people who make audiobooks of many books, without a window:
//   nuoou-reader --export-chapters FOLDER BOOK… [--format mp3|opus|wav]
// Each book (any format the import reads) becomes a folder FOLDER/<its
// title> of sound files, one per chapter, tagged as the window's chapter
// export tags them; MP3 unless told. The voice is the engine's first (a
// Mandarin one), at the speed and with the rules for what is said kept in
// `directory`. Progress goes to `out`, a book that fails is named with its
// reason on `err`. The exit code: 0 when every book was exported, 1 when
// one was not, 2 for a command that cannot be run.
bool isChapterExportCommand(int argc, char **argv);
int runChapterExportCommand(const QStringList &arguments, speech::SpeechEngine &engine,
                            const base::ProgramDirectory &directory, QTextStream &out, QTextStream &err);

} // namespace app
