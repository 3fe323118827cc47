// One copy per program directory: a second start on the same directory hands
// over to the first, whatever spelling of the path it was given; starts on
// different directories, or after a crashed copy, run as first.
#include "runtime/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using runtime::SingleInstance;

namespace {

const QString kLockName = QStringLiteral(".nuoou-reader.lock");

enum class SecondStart { SameSpelling, ThroughLink, OtherDirectory, AfterAnHour, ReadOnly };

} // namespace

Q_DECLARE_METATYPE(SecondStart)

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The servers' sockets go to the temporary folder: ours, not /tmp.
        QVERIFY(m_sockets.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_sockets.path()));
    }

    void second_start_data()
    {
        QTest::addColumn<SecondStart>("second");
        QTest::addColumn<bool>("handsOver");
        QTest::newRow("same directory") << SecondStart::SameSpelling << true;
        QTest::newRow("same directory through a link") << SecondStart::ThroughLink << true;
        // The lock is held as long as the program runs, not renewed.
        QTest::newRow("first running for an hour") << SecondStart::AfterAnHour << true;
        QTest::newRow("read-only directory") << SecondStart::ReadOnly << true;
        QTest::newRow("other directory") << SecondStart::OtherDirectory << false;
    }
    void second_start()
    {
        QFETCH(SecondStart, second);
        QFETCH(bool, handsOver);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString directory = folder.filePath(QStringLiteral("program"));
        const QString other = folder.filePath(QStringLiteral("other"));
        QVERIFY(QDir().mkdir(directory) && QDir().mkdir(other));
        if (second == SecondStart::ReadOnly) {
            QVERIFY(QFile::setPermissions(directory, QFile::ReadOwner | QFile::ExeOwner));
            if (QFileInfo(directory).isWritable())
                QSKIP("every folder is writable to this user");
        }

        SingleInstance first(directory);
        QVERIFY(!first.handedOver());
        QSignalSpy front(&first, &SingleInstance::frontRequested);

        QString secondDirectory = directory;
        if (second == SecondStart::ThroughLink) {
            secondDirectory = folder.filePath(QStringLiteral("link"));
            QVERIFY(QFile::link(directory, secondDirectory));
            secondDirectory += QStringLiteral("/./");
        } else if (second == SecondStart::OtherDirectory) {
            secondDirectory = other;
        } else if (second == SecondStart::AfterAnHour) {
            QFile lock(QDir(directory).filePath(kLockName));
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }

        SingleInstance later(secondDirectory);
        QCOMPARE(later.handedOver(), handsOver);
        if (handsOver)
            QTRY_COMPARE(front.count(), 1);
        QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The files a later start was given reach the first copy in order,
    // whatever their names hold, before it is asked to the front; a
    // message that is no later start's opens nothing.
    void a_later_start_hands_over_its_files()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        SingleInstance first(folder.path());
        QSignalSpy opened(&first, &SingleInstance::openRequested);
        QSignalSpy front(&first, &SingleInstance::frontRequested);
        const QStringList files{folder.filePath(QStringLiteral("第一本 书.txt")),
                                folder.filePath(QStringLiteral("有\n换行%20和 百分号.epub"))};
        SingleInstance later(folder.path(), files);
        QVERIFY(later.handedOver());
        QTRY_COMPARE(front.count(), 1);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(opened.at(0).at(0).toString(), files[0]);
        QCOMPARE(opened.at(1).at(0).toString(), files[1]);

        // Something else on the socket: a line of another kind, then front.
        QLocalSocket stranger;
        stranger.connectToServer(SingleInstance::serverName(folder.path()));
        QVERIFY(stranger.waitForConnected(1000));
        stranger.write("delete /home\nfront\n");
        QVERIFY(stranger.waitForBytesWritten(1000));
        QTRY_VERIFY(stranger.state() == QLocalSocket::UnconnectedState);
        QCOMPARE(opened.count(), 2);
        QCOMPARE(front.count(), 1);
    }

    void after_a_crash_data()
    {
        QTest::addColumn<bool>("lockLeft");
        QTest::addColumn<bool>("socketLeft");
        QTest::newRow("lock left") << true << false;
        QTest::newRow("socket left") << false << true;
        QTest::newRow("both left") << true << true;
    }
    // A copy that crashed left its lock, naming a process that is gone, and
    // its socket, which no one answers: the next start runs as first.
    void after_a_crash()
    {
        QFETCH(bool, lockLeft);
        QFETCH(bool, socketLeft);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        if (lockLeft) {
            const QString path = directory.filePath(kLockName);
            QByteArray contents;
            {
                QLockFile lock(path);
                QVERIFY(lock.tryLock(0));
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadOnly));
                contents = file.readAll();
            }
            // Our own lock, but naming a process that is gone: pid_max is
            // at most 2^22.
            contents.replace(0, contents.indexOf('\n'), QByteArrayLiteral("2147483647"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(contents), contents.size());
            file.close();
            QVERIFY(QFile::exists(path));
        }
        if (socketLeft) {
            QFile socket(QDir(m_sockets.path()).filePath(SingleInstance::serverName(directory.path())));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }

        SingleInstance start(directory.path());
        QVERIFY(!start.handedOver());
        QSignalSpy front(&start, &SingleInstance::frontRequested);
        SingleInstance later(directory.path());
        QVERIFY(later.handedOver());
        QTRY_COMPARE(front.count(), 1);
    }

private:
    QTemporaryDir m_sockets;
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "test_single_instance.moc"
