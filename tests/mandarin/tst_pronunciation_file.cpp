// A person's pronunciation file changed one word at a time: the word's line
// and nothing else, in the form the front end reads; and the readings as
// people type them.
#include "mandarin/front_end.h"
#include "mandarin/pronunciation_file.h"
#include "mandarin/typed_reading.h"
#include "support/file_bytes.h"
#include "support/pipe_release.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Splits space-separated UTF-8 readings into a list, skipping the empty pieces that doubled spaces
// would leave, so readings("ji2 ye3") gives two items and readings("") gives an empty list.
QStringList readings(const char *spaced) { return QString::fromUtf8(spaced).split(u' ', Qt::SkipEmptyParts); }

// A hand-made file: comments, characters, words, lines the front end skips.
const QByteArray kHandMade = "# 我的读音\n"
                             "[chars]\n"
                             "xing2 hang2\t行\n"
                             "\n"
                             "[words]\n"
                             "银行 yin2 hang2\n"
                             "坏行\n"
                             "# 以后再改\n"
                             "\n"
                             "[chars]\n"
                             "le4\t乐\n";

} // namespace

// Drives mandarin::PronunciationFile through temporary folders: each edit is checked byte for byte
// against the expected file, then reloaded and parsed again by MandarinDictionary so the editor's
// list and the front end's reading agree; typed and tone-marked readings are parsed with the
// built-in front end.
class PronunciationFileTest : public QObject {
    Q_OBJECT

private slots:
    // Each change touches the word's own lines, adds where the words are,
    // keeps every other byte, and the front end's reader agrees with what
    // the editor lists.
    void changesOneWordAndKeepsTheRest_data()
    {
        // The sentinel keeps "no file at all" apart from an empty QByteArray, which writes a
        // zero-byte file first.
        QTest::addColumn<QByteArray>("start"); // "(missing)": no file
        QTest::addColumn<QString>("word");
        // An empty list makes the test call remove() instead of setReadings().
        QTest::addColumn<QStringList>("set"); // empty: remove the word
        QTest::addColumn<QByteArray>("expected");
        const QStringList hangZhang = readings("hang2 zhang3");

        // Whether the file is missing or empty, the result is the same: a new [words] header and
        // the one line, each ending in \n.
        QTest::newRow("no file") << QByteArray("(missing)") << "行长" << hangZhang
                                 << QByteArray("[words]\n行长 hang2 zhang3\n");
        QTest::newRow("empty file") << QByteArray() << "行长" << hangZhang
                                    << QByteArray("[words]\n行长 hang2 zhang3\n");
        // The new line goes straight after 坏行, the last non-blank, non-comment line of the last
        // [words] section, so the comment and blank line that follow it stay below it.
        QTest::newRow("hand-made, added under [words]")
            << kHandMade << "行长" << hangZhang << QByteArray(kHandMade).replace("坏行\n", "坏行\n行长 hang2 zhang3\n");
        // Removing drops the whole line with its newline and leaves the neighbouring lines
        // untouched.
        QTest::newRow("hand-made, removed")
            << kHandMade << "银行" << QStringList() << QByteArray(kHandMade).replace("银行 yin2 hang2\n", "");
        // A line under [chars] is not a word entry, even one that looks like a word, so it is left
        // alone and a blank line plus a new [words] section is appended.
        QTest::newRow("only [chars]: a [words] section is made")
            << QByteArray("[chars]\nle4\t乐\n行长 chang2 zhang3\n") << "行长" << hangZhang
            << QByteArray("[chars]\nle4\t乐\n行长 chang2 zhang3\n\n[words]\n行长 hang2 zhang3\n");
        // Lines before any section header count as words, so the addition joins them, above the
        // blank line and the [chars] header.
        QTest::newRow("words before any section") << QByteArray("乐 yue4\n\n[chars]\nle4\t乐\n") << "行长" << hangZhang
                                                  << QByteArray("乐 yue4\n行长 hang2 zhang3\n\n[chars]\nle4\t乐\n");
        QTest::newRow("no sections, comments after the words")
            << QByteArray("# 名字\n乐 yue4\n# 完\n") << "行长" << hangZhang
            << QByteArray("# 名字\n乐 yue4\n行长 hang2 zhang3\n# 完\n");
        // The replaced line is rewritten in one form: no leading blanks, single spaces between
        // fields, no trailing space, while the comments around it stay as they were.
        QTest::newRow("replaced in place, tabs and all") << QByteArray("# a\n  行长\txing2  chang2 \n# b\n") << "行长"
                                                         << hangZhang << QByteArray("# a\n行长 hang2 zhang3\n# b\n");
        // When a word is listed twice, only its later line counts: only that line is replaced and
        // the earlier one stays, but removing drops both.
        QTest::newRow("listed twice: the counting one replaced")
            << QByteArray("行长 xing2 chang2\n银行 yin2 hang2\n行长 chang2 zhang3\n") << "行长" << hangZhang
            << QByteArray("行长 xing2 chang2\n银行 yin2 hang2\n行长 hang2 zhang3\n");
        QTest::newRow("listed twice: both removed")
            << QByteArray("行长 xing2 chang2\n银行 yin2 hang2\n行长 chang2 zhang3\n") << "行长" << QStringList()
            << QByteArray("银行 yin2 hang2\n");
        // Line endings belong to each line: the replaced line keeps its \r\n while the last line
        // keeps its plain \n.
        QTest::newRow("CRLF kept on a replaced line")
            << QByteArray("# a\r\n行长 xing2 chang2\r\n乐 yue4\n") << "行长" << hangZhang
            << QByteArray("# a\r\n行长 hang2 zhang3\r\n乐 yue4\n");
        // In a file whose lines end in \r\n, the added line ends in \r\n too.
        QTest::newRow("CRLF on an added line") << QByteArray("# a\r\n乐 yue4\r\n") << "行长" << hangZhang
                                               << QByteArray("# a\r\n乐 yue4\r\n行长 hang2 zhang3\r\n");
        // A last line without an ending gets \n before the addition, and the added line ends in
        // \n.
        QTest::newRow("no end on the last line")
            << QByteArray("乐 yue4") << "行长" << hangZhang << QByteArray("乐 yue4\n行长 hang2 zhang3\n");
        // The UTF-8 byte order mark stays in front of the first line when that line is rewritten.
        QTest::newRow("byte order mark kept on a replaced line")
            << QByteArray("\xef\xbb\xbf行长 xing2 chang2\n乐 yue4\n") << "行长" << hangZhang
            << QByteArray("\xef\xbb\xbf行长 hang2 zhang3\n乐 yue4\n");
        // Even when the first line is removed, the byte order mark stays at the start of the file.
        QTest::newRow("byte order mark stays first") << QByteArray("\xef\xbb\xbf行长 xing2 chang2\n乐 yue4\n") << "行长"
                                                     << QStringList() << QByteArray("\xef\xbb\xbf乐 yue4\n");
        // Malformed bytes, a line with too few readings and an unknown [sounds] header are all
        // kept byte for byte, and the new line goes at the end.
        QTest::newRow("bad and unknown lines kept")
            << QByteArray("行长 xing2\n\xff\xfe junk\n[sounds]\n") << "行长" << hangZhang
            << QByteArray("行长 xing2\n\xff\xfe junk\n[sounds]\n行长 hang2 zhang3\n");
        // Removing an absent word still succeeds and leaves every byte as it was, including the
        // missing final newline.
        QTest::newRow("removing a word not there")
            << QByteArray("# a\r\n乐 yue4") << "行长" << QStringList() << QByteArray("# a\r\n乐 yue4");
        // 𠮷 is a surrogate pair in a QString but one character, so "𠮷野" takes two readings, not
        // three.
        QTest::newRow("a character outside the BMP")
            << QByteArray("[words]\n") << "𠮷野" << readings("ji2 ye3") << QByteArray("[words]\n𠮷野 ji2 ye3\n");
    }
    // Sets up the start state, applies the change, compares the bytes, then checks that the
    // editor's reloaded list and an independent dictionary parse of the expected bytes agree with
    // each other and with the requested readings.
    void changesOneWordAndKeepsTheRest()
    {
        QFETCH(QByteArray, start);
        QFETCH(QString, word);
        QFETCH(QStringList, set);
        QFETCH(QByteArray, expected);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        // Only the sentinel skips writing; an empty start still writes an empty file.
        if (start != "(missing)")
            writeFile(path, start);

        mandarin::PronunciationFile file(path);
        // An empty set selects remove(). On failure, errorString() is shown as the message.
        QVERIFY2(set.isEmpty() ? file.remove(word) : file.setReadings(word, set), qPrintable(file.errorString()));
        // The comparison is exact on raw bytes, so endings, the byte order mark and the whitespace
        // in untouched lines all count.
        QCOMPARE(fileBytes(path), expected);

        // The list is the file as written, and as the front end reads it.
        QVERIFY(file.load());
        const auto found = file.find(word);
        // find() yields nothing after a removal, which is compared as an empty list, the same as
        // the empty set that asked for the removal.
        QCOMPARE(found ? found->readings : QStringList(), set);
        mandarin::MandarinDictionary read;
        // The dictionary parses the expected bytes itself, so the check does not rely on the
        // editor's own reading.
        read.add(QString::fromUtf8(expected));
        for (const mandarin::WordCorrection &w : file.words()) {
            QVERIFY(read.word(w.word));
            QCOMPARE(*read.word(w.word), w.readings);
            // w.line counts from 1: in the "no file" row the word's line is 2, and
            // expected.split('\n')[1] is "行长 hang2 zhang3".
            QVERIFY(QString::fromUtf8(expected.split('\n')[w.line - 1]).contains(w.word));
        }
        // Removed words must be unknown to the dictionary as well, not merely left out of the
        // editor's list.
        QCOMPARE(read.word(word) ? *read.word(word) : QStringList(), set);
    }

    // The list: each word once, by its counting line, in the file's order.
    void listsTheWordsThatCount()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        writeFile(path, "行长 xing2 chang2\r\n[chars]\n乐 le4\n[words]\n银行 yin2 hang2\n行长\tchang2 zhang3\n");
        mandarin::PronunciationFile file(path);
        QVERIFY(file.load());
        QCOMPARE(file.words().size(), 2u);
        QCOMPARE(file.words()[0].word, QStringLiteral("银行"));
        // The listed line is the counting line, here 5 and then 6, and the entries follow that
        // order, not the first place a word appears.
        QCOMPARE(file.words()[0].line, 5);
        QCOMPARE(file.words()[1].word, QStringLiteral("行长"));
        QCOMPARE(file.words()[1].readings, readings("chang2 zhang3"));
        QCOMPARE(file.words()[1].line, 6);
    }

    // What cannot be read is not written over; what the front end would not
    // take is not written; a failed write leaves the file as it was.
    void refusesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("set");
        // The error is matched as a substring of errorString(), so each row names only the telling
        // part of the message.
        QTest::addColumn<QString>("error");
        const QStringList hangZhang = readings("hang2 zhang3");
        // A named pipe is refused before it is opened for reading, which would otherwise wait for
        // a writer.
        QTest::newRow("a named pipe") << "pipe"
                                      << "行长" << hangZhang << "不是普通文件";
        QTest::newRow("a folder") << "folder"
                                  << "行长" << hangZhang << "不是普通文件";
        // One more copy of the line than fits under the limit, so the file is already too large to
        // read.
        QTest::newRow("too large to read") << "large"
                                           << "行长" << hangZhang << "文件太大";
        // The line is 18 bytes in UTF-8, so the content is limit / 18 lines plus limit % 18 '#'
        // bytes: exactly limit bytes, readable, and any addition would pass the limit.
        QTest::newRow("too large once written") << "nearly full"
                                                << "行长" << hangZhang << "将超过 4 MB";
        // The parent folder "gone" never exists, so the save itself fails.
        QTest::newRow("folder missing") << "no folder"
                                        << "行长" << hangZhang << "没能保存";
        // These rows fail validation of the word or its readings, so nothing is written to the
        // existing file.
        QTest::newRow("too few readings") << "file"
                                          << "行长" << readings("hang2") << "读音有 1 个音节，「行长」有 2 个字";
        QTest::newRow("no tone") << "file"
                                 << "行长" << readings("hang zhang3") << "「hang」不是带声调的拼音";
        QTest::newRow("not Chinese") << "file"
                                     << "OK" << readings("ou1 kei1") << "「OK」不全是汉字";
        QTest::newRow("a space in the word") << "file"
                                             << "行 长" << readings("hang2 a5 zhang3") << "不全是汉字";
        // Seventeen characters with seventeen readings: the counts match, so only the length limit
        // of 16 can cause the refusal.
        QTest::newRow("too long a word") << "file" << QString(17, u'行') << QStringList(17, QStringLiteral("hang2"))
                                         << "最多 16 个字";
        QTest::newRow("no word") << "file"
                                 << "" << QStringList() << "请先选中";
    }
    void refusesAndChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QFETCH(QStringList, set);
        QFETCH(QString, error);
        QTemporaryDir folder;
        // The path is not const because the "no folder" row moves it into a missing subfolder.
        QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        const QByteArray line = "银行 yin2 hang2\n";
        const qint64 limit = mandarin::MandarinFrontEnd::kMaxCorrectionsBytes;
        QByteArray content = "行长 xing2 chang2\n";
        // mkfifo puts a named pipe, not a file, at the path, with mode 0600.
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("pronunciation.txt")));
        else if (kind == "large")
            content = line.repeated(limit / line.size() + 1);
        else if (kind == "nearly full")
            content = line.repeated(limit / line.size()) + QByteArray(limit % line.size(), '#');
        else if (kind == "no folder")
            path = folder.filePath(QStringLiteral("gone/pronunciation.txt"));
        // Only these kinds have a regular file whose bytes must survive; the pipe, the folder and
        // the missing path do not.
        const bool regular = kind == "file" || kind == "large" || kind == "nearly full";
        if (regular)
            writeFile(path, content);

        mandarin::PronunciationFile file(path);
        // done starts out true, so if the lambda never ran, QVERIFY(!done) fails.
        bool done = true;
        // The call runs inside support::finishesWithoutAWriter, which must return true; the
        // message "waited for a writer" is what a false result reports.
        QVERIFY2(support::finishesWithoutAWriter(path, [&] { done = file.setReadings(word, set); }),
                 "waited for a writer");
        QVERIFY(!done);
        QVERIFY2(file.errorString().contains(error), qPrintable(file.errorString()));
        // Whatever sat at the path stays of its kind: the pipe stays a pipe, the folder a folder,
        // and the missing path missing.
        QCOMPARE(QFileInfo(path).isFile(), regular);
        if (regular)
            QCOMPARE(fileBytes(path), content);
        const auto everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
        // Hidden and system entries are counted as well, so a temporary save file left beside the
        // original would show; with "no folder" the temporary folder must stay empty.
        QCOMPARE(QDir(folder.path()).entryList(everything).size(), kind == "no folder" ? 0 : 1); // no save file left
    }

    // A link to the file stays a link: the file it names is changed.
    void writesThroughALink()
    {
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("mine.txt"));
        const QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        writeFile(real, "# mine\n");
        // QFile::link makes pronunciation.txt a symbolic link to mine.txt.
        QVERIFY(QFile::link(real, path));
        mandarin::PronunciationFile file(path);
        QVERIFY2(file.setReadings(QStringLiteral("行长"), readings("hang2 zhang3")), qPrintable(file.errorString()));
        // The save must not replace the link with a regular file; the addition lands in mine.txt.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(fileBytes(real), QByteArray("# mine\n行长 hang2 zhang3\n"));
    }

    // A correction saved is what the front end reads from then on.
    void theFrontEndReadsWhatIsSaved()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pronunciation.txt"));
        // Model::None leaves only the tables and the corrections file, so the table reading hang2
        // zhang3 is the starting point.
        mandarin::MandarinFrontEnd frontEnd(path, mandarin::MandarinFrontEnd::Model::None);
        QCOMPARE(frontEnd.read(u"行长").spoken, QStringLiteral("hang2 zhang3"));
        mandarin::PronunciationFile file(path);
        QVERIFY(file.setReadings(QStringLiteral("行长"), readings("xing2 chang2")));
        // The same front end object picks up the saved correction without being rebuilt, inside a
        // longer sentence too.
        QCOMPARE(frontEnd.read(u"银行行长").spoken, QStringLiteral("yin2 hang2 xing2 chang2"));
        QVERIFY(file.setReadings(QStringLiteral("行长"), readings("hang2 zhang5")));
        // A neutral tone 5 written by the user is what the front end reads.
        QCOMPARE(frontEnd.read(u"行长").spoken, QStringLiteral("hang2 zhang5"));
        // Before tone changes, the corrected readings come back exactly as saved.
        QCOMPARE(frontEnd.readingsBeforeToneChanges(u"行长"), (std::vector<QString>{"hang2", "zhang5"}));
        QVERIFY(file.remove(QStringLiteral("行长")));
        // After removal, the table reading returns.
        QCOMPARE(frontEnd.read(u"行长").spoken, QStringLiteral("hang2 zhang3"));
    }

    // Readings as people type them, in the form the file holds.
    void readsTypedReadings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("word");
        // For errors, only the first expected.size() characters are compared, so a row may give
        // just the start of a message.
        QTest::addColumn<QString>("expected"); // the readings, or the error
        QTest::newRow("tone numbers") << "hang2 zhang3"
                                      << "行长"
                                      << "hang2 zhang3";
        QTest::newRow("tone marks") << "háng zhǎng"
                                    << "行长"
                                    << "hang2 zhang3";
        QTest::newRow("capitals, no spaces") << "HANG2ZHANG3"
                                             << "行长"
                                             << "hang2 zhang3";
        QTest::newRow("marks and numbers mixed") << " háng, zhang3 "
                                                 << "行长"
                                                 << "hang2 zhang3";
        // Full-width letters, digits and the Chinese comma are folded to their ASCII forms.
        QTest::newRow("full-width, Chinese comma") << "ｈａｎｇ２，ｚｈａｎｇ３"
                                                   << "行长"
                                                   << "hang2 zhang3";
        // ü typed as ü, as ü with a tone mark, as v or as u: always comes out as v, the spelling
        // the file holds.
        QTest::newRow("ü") << "lü4 nü3"
                           << "绿女"
                           << "lv4 nv3";
        QTest::newRow("ü with marks") << "lǜ nǚ"
                                      << "绿女"
                                      << "lv4 nv3";
        QTest::newRow("v") << "lv4 nv3"
                           << "绿女"
                           << "lv4 nv3";
        QTest::newRow("u:") << "lu:4 nu:3"
                            << "绿女"
                            << "lv4 nv3";
        // An unmarked syllable among marked ones takes tone 5, and so does tone 0.
        QTest::newRow("neutral unmarked") << "xiè xie"
                                          << "谢谢"
                                          << "xie4 xie5";
        QTest::newRow("neutral 0") << "xie4 xie0"
                                   << "谢谢"
                                   << "xie4 xie5";
        // A single syllable with no tone is neutral, whereas a whole reading without tones is
        // refused (see "no tones at all").
        QTest::newRow("one neutral syllable") << "le"
                                              << "了"
                                              << "le5";
        QTest::newRow("apostrophe") << "xi1'an1"
                                    << "西安"
                                    << "xi1 an1";
        QTest::newRow("nothing") << "  "
                                 << "行长"
                                 << "请输入读音";
        // The number of syllables must equal the number of characters in the word.
        QTest::newRow("too few") << "hang2"
                                 << "行长"
                                 << "读音有 1 个音节，「行长」有 2 个字";
        QTest::newRow("too many") << "hang2 zhang3 zhang3"
                                  << "行长"
                                  << "读音有 3 个音节，「行长」有 2 个字";
        QTest::newRow("no such syllable") << "hnag2 zhang3"
                                          << "行长"
                                          << "「hnag2」不是普通话的音节";
        QTest::newRow("tone 7") << "hang7 zhang3"
                                << "行长"
                                << "声调只有 1 到 4";
        QTest::newRow("mark and number") << "hàng4 zhang3"
                                         << "行长"
                                         << "「hàng4」标了两次声调";
        // Two tone marks in one run with no space between them are refused rather than split.
        QTest::newRow("marks, no space") << "hángzhǎng"
                                         << "行长"
                                         << "「hángzhǎng」有两个声调，音节之间请用空格隔开";
        QTest::newRow("no tones at all") << "hang zhang"
                                         << "行长"
                                         << "请标出声调";
        QTest::newRow("a tone alone") << "2 zhang3"
                                      << "行长"
                                      << "声调前面缺少拼音";
        QTest::newRow("characters") << "行长"
                                    << "行长"
                                    << "「行」不是拼音";
        QTest::newRow("junk") << "hang2 zhang3!"
                              << "行长"
                              << "「!」不是拼音";
    }
    void readsTypedReadings()
    {
        QFETCH(QString, typed);
        QFETCH(QString, word);
        QFETCH(QString, expected);
        const mandarin::TypedReading read = mandarin::readTypedReading(typed, word,
                                                                       mandarin::MandarinFrontEnd::builtIn());
        // On success the readings are joined with single spaces; on failure the start of the error
        // is compared.
        QCOMPARE(read.ok() ? read.readings.join(u' ') : read.error.left(expected.size()), expected);
        // Readings are returned exactly when parsing succeeds, and an error always leaves them
        // empty.
        QCOMPARE(read.readings.isEmpty(), !read.ok());
    }

    // Readings shown with tone marks, and read back as they were.
    void showsToneMarks_data()
    {
        QTest::addColumn<QString>("readings");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a, o") << "hang2 zhang3 gou3"
                              << "háng zhǎng gǒu";
        QTest::newRow("ui, iu, ou") << "gui4 liu2 zhou1"
                                    << "guì liú zhōu";
        QTest::newRow("e, er") << "xie4 er2"
                               << "xiè ér";
        // v is shown as ü, and in lve4 the mark goes on the e: lüè.
        QTest::newRow("ü") << "lv4 nv3 lve4"
                           << "lǜ nǚ lüè";
        QTest::newRow("neutral") << "xie4 xie5"
                                 << "xiè xie";
        // Syllables with no vowel carry the mark on n or m.
        QTest::newRow("no vowel") << "n2 m2"
                                  << "ń ḿ";
    }
    // Tone marks are shown, then the shown text is read back, and it must give the original list.
    void showsToneMarks()
    {
        QFETCH(QString, readings);
        QFETCH(QString, shown);
        const QStringList list = readings.split(u' ');
        QCOMPARE(mandarin::withToneMarks(list), shown);
        // A word of as many 字 as there are readings keeps the syllable count check from failing
        // the round trip.
        const QString word = QString(list.size(), u'字');
        const mandarin::TypedReading back = mandarin::readTypedReading(shown, word,
                                                                       mandarin::MandarinFrontEnd::builtIn());
        QCOMPARE(back.readings, list);
        // An empty reading is shown as "?".
        QCOMPARE(mandarin::withToneMarks({QStringLiteral("hang2"), QString()}), QStringLiteral("háng ?"));
    }
};

QTEST_GUILESS_MAIN(PronunciationFileTest)
#include "tst_pronunciation_file.moc"
