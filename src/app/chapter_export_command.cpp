/*
 * Runs the windowless chapter export. readCommand parses the command line into a folder, books and
 * a sound extension. The engine is then prepared once, with its first voice, the saved speed and
 * any rules in force. Each book in turn is read by readBook and split into chapter items by
 * chapterSoundFiles, under a folder named for its title. The items are rewritten by the rules and
 * handed to exportFiles, which keeps up to the engine's count of jobs running and waits on them in
 * the order they were started. A book that cannot be read, given a folder or fully exported is
 * reported and passed over, and it turns the exit code to 1.
 */
#include "app/chapter_export_command.h"
#include "app/sound_export.h"
#include "base/text_to_int.h"
#include "books/book.h"
#include "books/pdf/pdf_book.h"
#include "settings/settings_file.h"
#include "speech/reading/speed.h"
#include "speech_rules/rule_set.h"
#include "speech_rules/rules_file.h"
#include "text/chapters.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>

namespace app {
namespace {

// Matched whole, both when deciding whether to run without a window and when finding where this
// command's own arguments begin.
constexpr const char *kCommand = "--export-chapters";

// Filled by readCommand: the first argument that is not a --format pair is the folder, and every
// later one is a book. The extension keeps its dot, so "--format OPUS" gives ".opus".
struct Command {
    QString folder;
    QStringList books;
    QString extension = QStringLiteral(".mp3");
};

// What the command line asks for; none, with the reason on `err`, when it
// cannot be run.
std::optional<Command> readCommand(const QStringList &arguments, QTextStream &err)
{
    Command command;
    const qsizetype at = arguments.indexOf(QLatin1String(kCommand));
    for (qsizetype i = at + 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--format" && i + 1 < arguments.size()) {
            // The format is lowered before it is checked, so WAV and wav are the same; one not in
            // the list ends the whole command.
            const QString format = arguments[++i].toLower();
            if (format != u"mp3" && format != u"opus" && format != u"wav") {
                err << QStringLiteral("不认识的声音格式：%1（可以用 mp3、opus 或 wav）").arg(format) << Qt::endl;
                return std::nullopt;
            }
            command.extension = u'.' + format;
        } else if (command.folder.isEmpty()) {
            command.folder = argument;
        } else {
            command.books << argument;
        }
    }
    // Both a folder and at least one book are needed; the usage line goes to err, and the caller
    // turns the empty result into exit code 2.
    if (command.folder.isEmpty() || command.books.isEmpty()) {
        err << QStringLiteral("用法：nuoou-reader --export-chapters 文件夹 书… [--format mp3|opus|wav]") << Qt::endl;
        return std::nullopt;
    }
    return command;
}

// The whole text, its chapters as positions into that text, and the name that the book's folder
// and tags are given.
struct ReadBook {
    QString text;
    std::vector<text::Chapter> chapters;
    QString title;
};

// A book as the import reads it, with its chapters as an audiobook's
// files: its own table where it has one, else the headings found.
std::optional<ReadBook> readBook(const QString &path, QString *problem)
{
    std::unique_ptr<QFile> file = text::打开导入文件(path);
    if (!file) {
        *problem = QStringLiteral("无法打开文件");
        return std::nullopt;
    }
    ReadBook book;
    // Only a file whose first bytes look like a book goes through the book import. Anything else,
    // or an import with an outcome other than the three checked, is read below as plain text.
    if (books::mayBeBook(file->peek(books::kHeadBytes))) {
        books::ImportResult imported = books::importAnyBookFile(path);
        if (imported.outcome == books::Outcome::Failed) {
            *problem = imported.error;
            return std::nullopt;
        }
        if (imported.outcome == books::Outcome::NotYetReadable) {
            *problem = QStringLiteral("暂时还不能导入 %1 文件").arg(imported.format);
            return std::nullopt;
        }
        if (imported.outcome == books::Outcome::Imported) {
            book.text = std::move(imported.book.text);
            book.title = imported.book.title;
            if (!imported.book.contents.empty()) {
                // The text is moved into book.text first, because the table is cut against that
                // text.
                book.chapters = text::cutLongChapters(book.text, std::move(imported.book.contents));
                book.chapters.front().position = 0; // a title page is heard with the first
            }
        }
    }
    // Reached for plain text and for an import that left no text: the file is read up to its first
    // zero byte and turned into text by 导入文件文本.
    if (book.text.isEmpty()) {
        const auto bytes = text::读到零字节为止(*file);
        if (!bytes) {
            *problem = QStringLiteral("无法读取文件");
            return std::nullopt;
        }
        book.text = text::导入文件文本(*bytes);
    }
    // Headings are looked for only when the book had no table of its own; finding none at all
    // means there is nothing to read, and the book is refused.
    if (book.chapters.empty())
        book.chapters = text::findAudioChapters(book.text);
    if (book.chapters.empty()) {
        *problem = QStringLiteral("书里没有可以朗读的文字");
        return std::nullopt;
    }
    if (book.title.isEmpty())
        book.title = text::bookTitle(book.text);
    // Last of three sources: the book's own title, then one found in the text, then the file name
    // without its last suffix ("a.b.txt" gives "a.b").
    if (book.title.isEmpty())
        book.title = QFileInfo(path).completeBaseName();
    return book;
}

// The files, as many at once as the engine does best; false, with the
// first failure on `err`, when one was not written.
bool exportFiles(speech::SpeechEngine &engine, const std::vector<SoundExport::Item> &items, const QString &title,
                 QTextStream &out, QTextStream &err)
{
    // An engine that reports zero or less is still given one job at a time.
    const std::size_t atOnce = std::size_t(std::max(1, engine.exportsAtOnce()));
    // Each job is kept with its item's index so that a failure can name its file; jobs are waited
    // on in the order they were started, not as they finish.
    std::deque<std::pair<std::size_t, std::unique_ptr<speech::ExportJob>>> running;
    std::size_t started = 0;
    std::size_t done = 0;
    bool ok = true;
    while (done < items.size()) {
        // No job is started after the first failure, but those already running are still waited
        // for.
        while (ok && running.size() < atOnce && started < items.size()) {
            const SoundExport::Item &item = items[started];
            running.emplace_back(started++, engine.startExport(item.content, item.path, item.tags));
        }
        // Empty only after a failure with items left unstarted: done then stays below the item
        // count, and the loop ends here.
        if (running.empty())
            break;
        auto [index, job] = std::move(running.front());
        running.pop_front();
        if (!job->wait()) {
            // Only the first failure is written to err; later ones only keep ok false.
            if (ok)
                err << QStringLiteral("《%1》没有导出完：%2：%3").arg(title, items[index].path, job->errorString())
                    << Qt::endl;
            ok = false;
        }
        ++done;
        // Printed after each waited job, failed or not, e.g. "3/12" after the third of twelve.
        out << QStringLiteral("《%1》：%2/%3 章").arg(title).arg(done).arg(items.size()) << Qt::endl;
    }
    return ok;
}

} // namespace

bool isChapterExportCommand(int argc, char **argv)
{
    // argv[0] is skipped; the command word may stand anywhere after it.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], kCommand) == 0)
            return true;
    return false;
}

int runChapterExportCommand(const QStringList &arguments, speech::SpeechEngine &engine,
                            const base::ProgramDirectory &directory, QTextStream &out, QTextStream &err)
{
    const std::optional<Command> command = readCommand(arguments, err);
    if (!command)
        return 2;
    // Nothing can be exported without a prepared engine that has at least one voice, so this gives
    // exit code 2, as a bad command line does.
    if (!engine.prepare() || engine.voices().isEmpty()) {
        err << QStringLiteral("无法朗读：") + engine.errorString() << Qt::endl;
        return 2;
    }
    const speech::Voice voice = engine.voices().front();
    engine.selectVoice(voice);
    // A saved speed is read as an integer and clamped to 1..50, so "80" becomes 50; with no
    // setting the normal position is used.
    const QString speed = settings::配置文件(directory).读设置(settings::速度项);
    engine.setRate(
        reading::朗读速率(speed.isEmpty() ? reading::kNormalPosition : std::clamp(base::textToInt(speed), 1, 50)));
    // Loaded once for all the books; when no rules are in force, the chapter texts are exported as
    // they stand.
    const auto rules = speech_rules::rulesInForce(directory.file(speech_rules::kRulesFileName));

    bool allWell = true;
    for (const QString &path : command->books) {
        QString problem;
        const std::optional<ReadBook> book = readBook(path, &problem);
        if (!book) {
            err << QStringLiteral("%1：%2").arg(path, problem) << Qt::endl;
            allWell = false;
            continue;
        }
        // A title that leaves nothing usable as a file name still gets a folder, named 书.
        QString name = fileNamePart(book->title);
        if (name.isEmpty())
            name = QStringLiteral("书");
        const QDir folder(QDir(command->folder).filePath(name));
        // mkpath also makes any missing parent folders, so FOLDER need not exist yet.
        if (!QDir().mkpath(folder.path())) {
            err << QStringLiteral("%1：无法新建文件夹 %2").arg(path, folder.path()) << Qt::endl;
            allWell = false;
            continue;
        }
        std::vector<SoundExport::Item> items = chapterSoundFiles(book->text, book->chapters, folder, command->extension,
                                                                 book->title, voice.name);
        // The items, with their paths and tags, are made from the book's text first; only then is
        // each chapter's text replaced by what the rules say is to be spoken.
        if (rules)
            for (SoundExport::Item &item : items)
                item.content = rules->apply(item.content).text.spoken;
        out << QStringLiteral("《%1》：%2 章，导出到 %3").arg(book->title).arg(items.size()).arg(folder.path())
            << Qt::endl;
        // A book only partly exported sets the exit code to 1 but does not stop the next book.
        if (!exportFiles(engine, items, book->title, out, err))
            allWell = false;
    }
    return allWell ? 0 : 1;
}

} // namespace app
