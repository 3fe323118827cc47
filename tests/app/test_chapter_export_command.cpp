// Audiobooks from the command line, on an engine that records: each book's
// chapters into a folder of its own, tagged, in the format asked for; a book
// that cannot be read is named with its reason and the exit code says so.
#include "app/chapter_export_command.h"
#include "books/book_fixtures.h"
#include "support/recording_engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot runs the command against a RecordingEngine that appends its calls to m_calls; the
// books and output folders of all slots share one temporary directory.
class ChapterExportCommandTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::vector<RecordingEngine::Call> m_calls;

    // Writes a file into the temporary directory and returns its path. A failed write stops the
    // whole run, since no slot could mean anything without its file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Runs the command as it is started from a shell, with the program name first, on an engine
    // offering two voices. Whatever the command prints lands in `out` and `err`.
    int run(const QStringList &arguments, QString *out, QString *err)
    {
        RecordingEngine engine(&m_calls, {QStringLiteral("普通话"), QStringLiteral("粤语")});
        QTextStream outStream(out);
        QTextStream errStream(err);
        return app::runChapterExportCommand(QStringList{QStringLiteral("nuoou-reader")} + arguments, engine,
                                            base::ProgramDirectory(m_dir.path()), outStream, errStream);
    }
    // One line per startExport call: its second argument as a path relative to the temporary
    // directory, then the remaining arguments joined by '|'. As expected below, these are the
    // title, book, voice and track out of total.
    QStringList exported() const
    {
        QStringList found;
        for (const auto &call : m_calls)
            if (call.operation == u"startExport")
                found << QDir(m_dir.path()).relativeFilePath(call.arguments.value(1)) + u' '
                        + call.arguments.mid(2).join(u'|');
        return found;
    }

private slots:
    // Clears the calls before each slot, so each slot sees only its own exports.
    void init() { m_calls.clear(); }

    void exports_each_book_s_chapters_into_a_folder_of_its_own()
    {
        const QString novel = write(QStringLiteral("西游.txt"),
                                    QStringLiteral("西游记\n第一回 灵根\n正文。\n第二回 悟彻\n正文。\n").toUtf8());
        const QString epub = write(QStringLiteral("春江.epub"), fixtures::zipBytes(fixtures::epub3Entries()));
        const QString broken = write(
            QStringLiteral("坏.epub"),
            fixtures::zipBytes(fixtures::withoutEntry(fixtures::epub3Entries(), "OEBPS/text/ch1.xhtml")));
        QString out, err;
        // The broken EPUB stands between the two good books, so its failure must not stop the
        // books after it.
        const int code = run({QStringLiteral("--export-chapters"), m_dir.filePath(QStringLiteral("有声书")), novel,
                              broken, epub, QStringLiteral("--format"), QStringLiteral("opus")},
                             &out, &err);
        // One unreadable book is enough for exit code 1, although the other two export in full.
        QCOMPARE(code, 1);
        // The EPUB by its own table, nested entries too.
        QCOMPARE(exported(),
                 QStringList({
                     "有声书/西游记/001 第一回 灵根.opus 第一回 灵根|西游记|普通话|1/2",
                     "有声书/西游记/002 第二回 悟彻.opus 第二回 悟彻|西游记|普通话|2/2",
                     "有声书/春江花月夜/001 第一章 江畔.opus 第一章 江畔|春江花月夜|普通话|1/3",
                     "有声书/春江花月夜/002 江流.opus 江流|春江花月夜|普通话|2/3",
                     "有声书/春江花月夜/003 第二章 月下.opus 第二章 月下|春江花月夜|普通话|3/3",
                 }));
        QVERIFY2(err.startsWith(broken + QStringLiteral("：这本 EPUB 已损坏")), qPrintable(err));
        QVERIFY2(out.contains(QStringLiteral("《春江花月夜》：3/3 章")), qPrintable(out));
    }

    // Usage errors end with 2 and export nothing; a failed file ends with 1.
    void says_what_went_wrong_by_its_exit_code_data()
    {
        // Each row gives the arguments, whether the engine's render succeeds, the exit code and
        // the start of what goes to err.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("renderOk");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("said");
        QTest::newRow("no book") << QStringList{"--export-chapters", "folder"} << true << 2 << QStringLiteral("用法：");
        QTest::newRow("an unknown format") << QStringList{"--export-chapters", "folder", "book.txt", "--format", "aac"}
                                           << true << 2 << QStringLiteral("不认识的声音格式：aac");
        QTest::newRow("a render that fails")
            << QStringList{"--export-chapters", "folder", "BOOK"} << false << 1 << QStringLiteral("《书》没有导出完：");
    }
    void says_what_went_wrong_by_its_exit_code()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, renderOk);
        QFETCH(int, code);
        QFETCH(QString, said);
        const QString book = write(QStringLiteral("书.txt"), QStringLiteral("书\n第一章\n正文。").toUtf8());
        // The row's arguments are rewritten before the run: BOOK becomes the path of the book just
        // written, and folder becomes an "out" folder in the temporary directory.
        arguments.replaceInStrings(QStringLiteral("BOOK"), book);
        arguments.replaceInStrings(QStringLiteral("folder"), m_dir.filePath(QStringLiteral("out")));
        RecordingEngine engine(&m_calls, {QStringLiteral("普通话")});
        // With renderOk false the engine's render fails; the command reports the book as not
        // finished and ends with 1.
        engine.renderOk = renderOk;
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(app::runChapterExportCommand(QStringList{QStringLiteral("nuoou-reader")} + arguments, engine,
                                              base::ProgramDirectory(m_dir.path()), outStream, errStream),
                 code);
        // Only the start of err is compared, so the rest of the message can say more.
        QVERIFY2(err.startsWith(said), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(ChapterExportCommandTest)
#include "test_chapter_export_command.moc"
