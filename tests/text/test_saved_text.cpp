// The saved-text slot on disk: the box's LF line breaks are stored as CR LF
// and come back as LF.
#include "base/ini_file.h"
#include "base/program_dir.h"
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
};

QTEST_GUILESS_MAIN(SavedTextTest)
#include "test_saved_text.moc"
