// The saved-text slot on disk: the box's LF line breaks are stored as CR LF
// and come back as LF. The writer that stores in the background leaves the
// last text handed over in the slot.
#include "base/ini_file.h"
#include "base/program_dir.h"
#include "text/backup_writer.h"
#include "text/saved_text.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class SavedTextTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid() && QDir(dir.path()).mkdir("encounter")); }

    void line_breaks_are_stored_as_cr_lf()
    {
        const text::备份文件 slot(base::ProgramDirectory(dir.path()));
        const QString box = QStringLiteral("第一行\n\n第二行\n");
        QVERIFY(slot.保存备份文本(box));
        QCOMPARE(ini::readItemBytes(slot.路径(), "LOVE", "hbq"),
                 QByteArray("181,218,210,187,208,208,13,10,13,10,181,218,182,254,208,208,13,10"));
        QCOMPARE(slot.读取备份文本(), box);
    }

    // A reading starts (a store in the background) and the box is cleared or
    // changed at once: what comes back is the later text, never the book,
    // even though writing the book takes far longer. A later store that
    // did not wait would lose only when the threads happen to run in its
    // favour, so the pair is tried a few times.
    void a_later_store_is_never_overtaken_data()
    {
        QTest::addColumn<QString>("later");
        QTest::newRow("cleared") << QString();
        QTest::newRow("another text") << QStringLiteral("别的文字");
    }
    void a_later_store_is_never_overtaken()
    {
        QFETCH(QString, later);
        QString book;
        for (int i = 0; i < 20'000; ++i)
            book += QStringLiteral("第%1句话。\n").arg(i);
        text::BackupWriter writer(text::备份文件(base::ProgramDirectory(dir.path())));
        for (int round = 0; round < 10; ++round) {
            writer.storeLater(book, 0, book.size());
            QVERIFY(writer.store(later));
            writer.finish();
            QCOMPARE(writer.file().读取备份文本().value_or(QStringLiteral("?")), later);
        }
    }
};

QTEST_GUILESS_MAIN(SavedTextTest)
#include "test_saved_text.moc"
