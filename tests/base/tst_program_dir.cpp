// The program directory: the executable's folder by default, any folder a
// test names otherwise, and the program's backslash names mapped into it.
#include "base/program_dir.h"

#include <QCoreApplication>
#include <QtTest>

class ProgramDirTest : public QObject {
    Q_OBJECT

private slots:
    void the_executables_folder_by_default()
    {
        // The default directory is compared as an exact string with the folder Qt reports for the
        // running executable, so ofExecutable must neither add nor drop a trailing separator.
        QCOMPARE(base::ProgramDirectory::ofExecutable().path(), QCoreApplication::applicationDirPath());
    }

    void files_inside_data()
    {
        // Each row gives a folder, a program name written with backslashes, and the exact path
        // that file() must return for that name in that folder.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("settings") << "/opt/reader"
                                  << "\\Ar-vex.ini"
                                  << "/opt/reader/Ar-vex.ini";
        QTest::newRow("saved text") << "/opt/reader"
                                    << "\\encounter\\hbq.ini"
                                    << "/opt/reader/encounter/hbq.ini";
        // Extra separators at the end of the folder collapse, so "/opt/reader//" with
        // "\Ar-vex.ini" still gives "/opt/reader/Ar-vex.ini".
        QTest::newRow("trailing separators") << "/opt/reader//"
                                             << "\\Ar-vex.ini"
                                             << "/opt/reader/Ar-vex.ini";
        // A name without a leading backslash still lands inside the folder.
        QTest::newRow("no leading separator") << "/opt/reader"
                                              << "encounter\\hbq.ini"
                                              << "/opt/reader/encounter/hbq.ini";
    }
    void files_inside()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(base::ProgramDirectory(folder).file(name), file);
    }
};

QTEST_MAIN(ProgramDirTest)
#include "tst_program_dir.moc"
