// espeak-ng data that lacks some of its dictionaries: the voices that need a
// missing one are not offered (they would read nothing but silence), the
// others still speak, and data without any usable voice says what is
// missing. espeak-ng is set up once per process, so the engine runs in a
// child process (the missing-data probe) on a copy of the installed data.
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The data folder this machine's espeak-ng uses.
QString installedData()
{
    espeak_ng_InitializePath(nullptr);
    const char *path = nullptr;
    espeak_Info(&path);
    return QFile::decodeName(path ? path : "");
}

// A copy of `data`, as links to its files and folders, in `dir`/espeak-ng-data,
// without the files `leftOut` matches.
bool copyWithout(const QString &data, const QString &dir, const QRegularExpression &leftOut)
{
    const QDir target(dir + QStringLiteral("/espeak-ng-data"));
    if (!QDir().mkpath(target.path()))
        return false;
    for (const QFileInfo &entry : QDir(data).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (leftOut.match(entry.fileName()).hasMatch())
            continue;
        if (!QFile::link(entry.absoluteFilePath(), target.filePath(entry.fileName())))
            return false;
    }
    return true;
}

} // namespace

class MissingDictionaryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_data = installedData();
        QVERIFY2(QFileInfo::exists(m_data + QStringLiteral("/cmn_dict")),
                 qPrintable(QStringLiteral("no Mandarin dictionary in %1").arg(m_data)));
    }

    void voicesNeedTheirDictionary_data()
    {
        QTest::addColumn<QString>("leftOut");   // pattern of the data files left out
        QTest::addColumn<QString>("firstLine"); // what the probe says first
        QTest::addColumn<QString>("gone");      // no voice id offered holds this
        QTest::addColumn<QString>("first");     // the voice offered first, empty for none
        QTest::newRow("no Mandarin dictionary") << QStringLiteral("^cmn_dict$") << QStringLiteral("prepare=1 voices=")
                                                << QStringLiteral("cmn") << QStringLiteral("sit/yue");
        QTest::newRow("no Cantonese dictionary") << QStringLiteral("^yue_dict$") << QStringLiteral("prepare=1 voices=")
                                                 << QStringLiteral("yue") << QStringLiteral("sit/cmn-Latn-pinyin");
        QTest::newRow("no dictionary at all")
            << QStringLiteral("_dict$")
            << QStringLiteral("prepare=0 voices=0 speak=0 file=0 error=语音数据不全，缺少 cmn_dict、yue_dict、")
            << QString() << QString();
    }
    void voicesNeedTheirDictionary()
    {
        QFETCH(QString, leftOut);
        QFETCH(QString, firstLine);
        QFETCH(QString, gone);
        QFETCH(QString, first);
        QTemporaryDir dir;
        QVERIFY(copyWithout(m_data, dir.filePath(QStringLiteral("data")), QRegularExpression(leftOut)));
        const QString wav = dir.filePath(QStringLiteral("out.wav"));

        QProcess probe;
        // Nothing plays: the probe only starts speech and stops it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + dir.filePath(QStringLiteral("no-server")));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(SPEECH_MISSING_DATA_PROBE), {dir.filePath(QStringLiteral("data")), wav});
        QVERIFY(probe.waitForFinished(60000));
        const QString said = QString::fromUtf8(probe.readAllStandardOutput());
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 qPrintable(said + QString::fromLocal8Bit(probe.readAllStandardError())));
        const QStringList lines = said.split(u'\n');
        QVERIFY2(lines.size() >= 2 && lines[1].startsWith(QStringLiteral("ids=")), qPrintable(said));
        QVERIFY2(lines[0].startsWith(firstLine), qPrintable(said));
        const QStringList ids = lines[1].mid(4).split(u' ', Qt::SkipEmptyParts);

        if (first.isEmpty()) {
            QVERIFY2(ids.isEmpty(), qPrintable(said));
            QVERIFY(!QFileInfo::exists(wav));
            return;
        }
        QCOMPARE(ids.value(0), first);
        for (const QString &id : ids)
            QVERIFY2(!id.contains(gone, Qt::CaseInsensitive), qPrintable(id));
        // The first voice speaks: the file was written, and a file of
        // silence would not have been.
        QVERIFY2(lines[0].contains(QStringLiteral(" speak=1 file=1 error=")), qPrintable(said));
        QVERIFY(QFileInfo(wav).size() > 44);
    }

private:
    QString m_data;
};

QTEST_GUILESS_MAIN(MissingDictionaryTest)
#include "tst_missing_dictionary.moc"
