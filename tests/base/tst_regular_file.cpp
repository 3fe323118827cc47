// Reading files a person may have replaced: only a regular file is read,
// the open never waits for a writer, a size limit holds, and a file changed
// while it is read is an error, never a signal.
#include "base/regular_file.h"
#include "support/pipe_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using base::FileProblem;

namespace {

constexpr qint64 kLimit = 1 << 20;

} // namespace

// Every test reads files made once in initTestCase inside a temporary folder, which QTemporaryDir
// deletes when the test object is destroyed.
class RegularFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) const { return QDir(dir.path()).absoluteFilePath(name); }

    // A failed check here returns only from put, so the test is marked failed but the caller
    // carries on.
    void put(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private slots:
    // Builds one of each kind of path the reader must tell apart: plain, empty and oversized
    // files, a named pipe, links to it, to a file and to device files, a link to a name that is
    // never created, and a folder.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        put(QStringLiteral("file"), "text");
        put(QStringLiteral("empty"), {});
        // One byte past kLimit, so reading it must report TooLarge rather than return the first
        // megabyte.
        put(QStringLiteral("too large"), QByteArray(kLimit + 1, 'x'));
        // mkfifo returns 0 on success; mode 0600 lets only the owner read and write the pipe.
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(QFile::link(path(QStringLiteral("pipe")), path(QStringLiteral("link to a pipe"))));
        QVERIFY(QFile::link(path(QStringLiteral("file")), path(QStringLiteral("link to a file"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("link to dev-zero"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), path(QStringLiteral("link to dev-urandom"))));
        QVERIFY(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("link to nothing"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    }

    void only_a_regular_file_is_read_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FileProblem>("problem");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a file") << "file" << FileProblem::None << QByteArray("text");
        QTest::newRow("an empty file") << "empty" << FileProblem::None << QByteArray();
        QTest::newRow("a link to a file") << "link to a file" << FileProblem::None << QByteArray("text");
        QTest::newRow("missing") << "missing" << FileProblem::Missing << QByteArray();
        // A dangling link expects Unreadable, not Missing, unlike the plain "missing" row.
        QTest::newRow("a link to nothing") << "link to nothing" << FileProblem::Unreadable << QByteArray();
        QTest::newRow("a named pipe") << "pipe" << FileProblem::NotAFile << QByteArray();
        QTest::newRow("a link to a named pipe") << "link to a pipe" << FileProblem::NotAFile << QByteArray();
        QTest::newRow("a link to /dev/zero") << "link to dev-zero" << FileProblem::NotAFile << QByteArray();
        QTest::newRow("a link to /dev/urandom") << "link to dev-urandom" << FileProblem::NotAFile << QByteArray();
        QTest::newRow("a folder") << "folder" << FileProblem::NotAFile << QByteArray();
        QTest::newRow("past the limit") << "too large" << FileProblem::TooLarge << QByteArray();
    }
    void only_a_regular_file_is_read()
    {
        QFETCH(QString, name);
        QFETCH(FileProblem, problem);
        QFETCH(QByteArray, bytes);
        base::FileBytes read;
        // Opening a named pipe for reading blocks until some process opens it for writing, so the
        // read runs under finishesWithoutAWriter with the fixture pipe's path, and the check fails
        // with this message when the read did not finish without a writer on that pipe.
        QVERIFY2(support::finishesWithoutAWriter(path(QStringLiteral("pipe")),
                                                 [&] { read = base::readRegularFile(path(name), kLimit); }),
                 "the open waited for a writer");
        QCOMPARE(read.problem, problem);
        QCOMPARE(read.bytes, bytes);
        // ok() must agree with the problem field, including for the empty file, whose bytes are
        // empty and still count as a success.
        QCOMPARE(read.ok(), problem == FileProblem::None);
    }

    // Another program changes the file between two pieces of the reading.
    void a_file_changed_while_it_is_read_is_an_error_data()
    {
        // The file starts at 3 MiB and the read's limit is 8 MiB, so every size here (1000 bytes,
        // 0, 5 MiB) is within the limit, and only the change itself can make the read fail.
        QTest::addColumn<qint64>("changedTo"); // the size it is given
        QTest::newRow("cut short") << qint64(1000);
        QTest::newRow("emptied") << qint64(0);
        QTest::newRow("grown") << qint64(5 << 20);
    }
    void a_file_changed_while_it_is_read_is_an_error()
    {
        QFETCH(qint64, changedTo);
        const QString file = path(QStringLiteral("changing"));
        put(QStringLiteral("changing"), QByteArray(3 << 20, 'a'));
        int pieces = 0;
        // The third argument runs between pieces of the read; it truncates only on its first call,
        // so every later piece sees the new size.
        const base::FileBytes read = base::readRegularFile(file, 8 << 20, [&] {
            if (++pieces == 1)
                QVERIFY(::truncate(QFile::encodeName(file).constData(), changedTo) == 0);
        });
        // A changed file gives Changed with no partial bytes, and pieces >= 1 proves the callback
        // ran at least once.
        QCOMPARE(read.problem, FileProblem::Changed);
        QVERIFY(read.bytes.isEmpty());
        QVERIFY(pieces >= 1);
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "tst_regular_file.moc"
