// The sound file writer's temporary file: its name fits wherever the final
// name fits, and what a killed writer leaves behind is cleaned up, and only
// that.
#include "speech/espeak/sound_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

using speech::SoundFileWriter;

namespace {

// A name of exactly `bytes` bytes in UTF-8: a letter, Chinese (three bytes
// a character, so a cut to a round length falls inside one), ASCII to fill,
// and the extension.
QString nameOfBytes(int bytes, const QString &extension)
{
    QString name = QStringLiteral("a");
    const int fill = bytes - int(extension.toUtf8().size());
    // The loop leaves the name at most fill-1 bytes, so at least one 'x' follows; for 250 bytes
    // and ".wav", fill is 246, the loop stops at 244 bytes ("a" plus 81 characters), and two x's
    // bring it to 246.
    while (name.toUtf8().size() + 3 <= fill - 1)
        name += QStringLiteral("第");
    while (name.toUtf8().size() < fill)
        name += u'x';
    return name + extension;
}

std::vector<std::int16_t> tone()
{
    std::vector<std::int16_t> samples(2205);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(8000 * std::sin(double(i) * 0.1));
    return samples;
}

// Hidden is needed because the part files start with a dot; System also lists entries that are not
// plain files, so a link named like a part still shows up.
QStringList hiddenParts(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A name shaped like the writer's own part file: hidden, the final name, the "nuoou-" mark with
// eight hexadecimal digits, then ".part". Each leftovers row changes one of these to show that it
// alone decides.
const QString kOurs = QStringLiteral(".第一章.wav.nuoou-0123abcd.part");

} // namespace

class SoundFileWriterTest : public QObject {
    Q_OBJECT

private slots:
    void longName_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::newRow("250 bytes, WAV") << 250 << QStringLiteral(".wav");
        QTest::newRow("250 bytes, MP3") << 250 << QStringLiteral(".mp3");
        QTest::newRow("250 bytes, Opus") << 250 << QStringLiteral(".opus");
        QTest::newRow("255 bytes") << 255 << QStringLiteral(".wav");
        QTest::newRow("241 bytes") << 241 << QStringLiteral(".wav");
    }
    void longName()
    {
        QFETCH(int, bytes);
        QFETCH(QString, extension);
        const QString name = nameOfBytes(bytes, extension);
        QCOMPARE(name.toUtf8().size(), bytes);
        QString unsupported;
        // Formats this build cannot encode are skipped rather than failed, with the writer's own
        // reason.
        if (!SoundFileWriter::canWrite(SoundFileWriter::formatFor(name), &unsupported))
            QSKIP(qPrintable(unsupported));
        QTemporaryDir dir;
        SoundFileWriter writer;
        // The part file must exist as soon as open succeeds, because the listing that follows
        // looks for exactly one.
        QVERIFY2(writer.open(dir.filePath(name), 22050), qPrintable(writer.errorString()));
        const QStringList parts = hiddenParts(dir.path());
        QCOMPARE(parts.size(), 1);
        const QByteArray part = QFile::encodeName(parts.first());
        QVERIFY(part.size() <= 255);
        // Cut where a character starts: still UTF-8, and recognisably the name.
        QCOMPARE(QString::fromUtf8(part).toUtf8(), part);
        // What lies between the leading dot and the mark must be the start of the final name,
        // however much of it was cut.
        QVERIFY2(name.startsWith(parts.first().section(QStringLiteral(".nuoou-"), 0, 0).mid(1)),
                 qPrintable(parts.first()));

        const auto samples = tone();
        QVERIFY(writer.write(samples.data(), samples.size()));
        QVERIFY2(writer.commit(), qPrintable(writer.errorString()));
        // After commit only the final file remains; the part file has been renamed or removed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void leftovers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind"); // "file", "link" (to a file elsewhere) or "exporting"
        QTest::addColumn<bool>("removed");
        QTest::newRow("ours, its writer killed") << kOurs << QStringLiteral("file") << true;
        QTest::newRow("another program's part")
            << QStringLiteral(".第一章.wav.0123abcd.part") << QStringLiteral("file") << false;
        QTest::newRow("not hexadecimal") << QStringLiteral(".第一章.wav.nuoou-0123abcz.part") << QStringLiteral("file")
                                         << false;
        QTest::newRow("not hidden") << QStringLiteral("第一章.wav.nuoou-0123abcd.part") << QStringLiteral("file")
                                    << false;
        QTest::newRow("no name before the mark")
            << QStringLiteral(".nuoou-0123abcd.part") << QStringLiteral("file") << false;
        QTest::newRow("a link named as ours") << kOurs << QStringLiteral("link") << false;
        QTest::newRow("a copy still exporting") << QString() << QStringLiteral("exporting") << false;
    }
    void leftovers()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.txt"));
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not ours to remove");
        other.close();

        // Declared outside the branch so that a live export keeps its part file open while
        // removeLeftovers runs; it is committed at the end to show the cleanup did not break it.
        SoundFileWriter exporting;
        if (kind == QLatin1String("exporting")) {
            QVERIFY(exporting.open(folder + QStringLiteral("/第一章.wav"), 22050));
            // The writer picks its own mark, so the name is read back from the folder.
            name = hiddenParts(folder).value(0);
            QVERIFY(!name.isEmpty());
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, folder + u'/' + name));
        } else {
            QFile file(folder + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }

        const QStringList gone = SoundFileWriter::removeLeftovers(folder);
        QCOMPARE(gone, removed ? QStringList{name} : QStringList{});
        // exists() follows a link to its target, so isSymLink checks the link itself as well.
        QCOMPARE(QFileInfo(folder + u'/' + name).exists() || QFileInfo(folder + u'/' + name).isSymLink(), !removed);
        // 18 is the length of "not ours to remove": removing a link must never touch what it
        // points to.
        QCOMPARE(QFileInfo(elsewhere).size(), qint64(18));
        if (kind == QLatin1String("exporting")) {
            const auto samples = tone();
            QVERIFY(exporting.write(samples.data(), samples.size()));
            QVERIFY2(exporting.commit(), qPrintable(exporting.errorString()));
        }
    }

    // The first export into a folder cleans it, before its own file starts.
    void exportCleansItsFolder()
    {
        QTemporaryDir dir;
        QFile leftover(dir.filePath(kOurs));
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        const QString foreign = QStringLiteral(".第一章.wav.0123abcd.part");
        QFile kept(dir.filePath(foreign));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.close();

        SoundFileWriter writer;
        // Opening the first export cleans the folder before the writer's own part file is created.
        QVERIFY(writer.open(dir.filePath(QStringLiteral("第一章.wav")), 22050));
        const QStringList parts = hiddenParts(dir.path());
        // Two part files: the foreign one, which is kept, and the new writer's own. Its mark
        // differs from kOurs, which shows the old leftover was removed.
        QCOMPARE(parts.size(), 2);
        QVERIFY(!parts.contains(kOurs));
        QVERIFY(parts.contains(foreign));
    }
};

QTEST_GUILESS_MAIN(SoundFileWriterTest)
#include "tst_sound_file_writer.moc"
