// The place in the box's text and the book it belongs to: a reading from
// the top leaves a place further on until it passes it, a place is stored
// only while the box holds the book unchanged, the book open at the close
// is found again at the next start, and a restored text is known by its
// digest.
#include "settings/reading_place.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kBook = QStringLiteral("第一回 甄士隐梦幻识通灵\n……\n第二回 贾夫人仙逝扬州城\n……\n");
const QString kPath = QStringLiteral("/home/读者/红楼梦.txt");

} // namespace

class ReadingPlaceTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    const QString iniPath = dir.filePath(QStringLiteral("reading-positions.ini"));

private slots:
    void init() { QFile::remove(iniPath); }

    // Readings in order, each with where it started and how far it got;
    // the place after them, and what is stored.
    void readings_move_the_place_data()
    {
        QTest::addColumn<QList<QList<int>>>("readings"); // {from top?, reached …}
        QTest::addColumn<int>("place");
        QTest::newRow("a reading moves it") << QList<QList<int>>{{0, 5, 12}} << 12;
        QTest::newRow("from the top, stopped before the place") << QList<QList<int>>{{0, 20}, {1, 0, 3, 7}} << 20;
        QTest::newRow("from the top, read on past it") << QList<QList<int>>{{0, 20}, {1, 0, 19, 20, 21}} << 21;
        QTest::newRow("from the cursor, before the place") << QList<QList<int>>{{0, 20}, {0, 3}} << 3;
        QTest::newRow("from the top, no place yet") << QList<QList<int>>{{1, 0, 4}} << 4;
        QTest::newRow("from the top twice, short both times") << QList<QList<int>>{{0, 30}, {1, 2}, {1, 5}} << 30;
    }
    void readings_move_the_place()
    {
        QFETCH(QList<QList<int>>, readings);
        QFETCH(int, place);
        settings::ReadingPlace book(iniPath);
        book.openBook(kPath, 100, kBook);
        for (const QList<int> &reading : readings) {
            book.readingStarted(reading[0] == 1);
            for (int reached : reading.mid(1))
                book.reached(reached);
            QVERIFY(book.store(true));
        }
        QCOMPARE(book.place(), qsizetype(place));
        QCOMPARE(settings::ReadingPositions(iniPath).positionOf(kPath, 100), qsizetype(place));
    }

    // An edited box is not the book: its place stays where it was, and a
    // close with it forgets that a book was open.
    void only_the_unchanged_book_gets_a_place()
    {
        settings::ReadingPlace book(iniPath);
        book.openBook(kPath, 100, kBook);
        book.reached(10);
        QVERIFY(book.store(true));
        book.reached(3); // an excerpt pasted over the book, read
        QVERIFY(book.store(false));
        QCOMPARE(settings::ReadingPositions(iniPath).positionOf(kPath, 100), qsizetype(10));
        QVERIFY(book.store(false, true));
        QVERIFY(!book.lastOpenBook());
        QCOMPARE(settings::ReadingPositions(iniPath).positionOf(kPath, 100), qsizetype(10));
    }

    // The next start finds the book open at the close, at its place, with
    // the digest of its text; a restored copy of that text is the book.
    void the_book_open_at_the_close_comes_back()
    {
        {
            settings::ReadingPlace book(iniPath);
            QVERIFY(!book.lastOpenBook());
            book.openBook(kPath, 100, kBook);
            book.reached(15);
            QVERIFY(book.store(true, true));
        }
        settings::ReadingPlace next(iniPath);
        const auto last = next.lastOpenBook();
        QVERIFY(last);
        QCOMPARE(last->book.path, kPath);
        QCOMPARE(last->book.size, qint64(100));
        QCOMPARE(last->book.digest, settings::textDigest(kBook));
        QCOMPARE(last->position, qsizetype(15));

        QCOMPARE(next.recognise(kBook), qsizetype(15));
        QCOMPARE(next.book()->path, kPath);
        QCOMPARE(next.recognise(kBook + u'x'), std::nullopt);
        QVERIFY(!next.book());

        // A book opened without a read is open at the close all the same.
        settings::ReadingPlace other(iniPath);
        other.openBook(QStringLiteral("/tmp/另一本.txt"), 7, QStringLiteral("短短的书"));
        QVERIFY(other.store(true, true));
        QCOMPARE(other.lastOpenBook()->book.path, QStringLiteral("/tmp/另一本.txt"));
        QCOMPARE(other.lastOpenBook()->position, qsizetype(0));
        QCOMPARE(settings::ReadingPositions(iniPath).positionOf(kPath, 100), qsizetype(15));
    }

    // A digest tells texts apart, short or of megabytes, however small the
    // difference in a sampled book: its length, its ends, a sampled middle.
    void digests_tell_texts_apart()
    {
        const QString big = QString(3'000'000, u'书');
        QCOMPARE(settings::textDigest(big), settings::textDigest(QString(3'000'000, u'书')));
        QString changed = big;
        changed[0] = u'画';
        QString longer = big + u'书';
        QString cutEnd = big;
        cutEnd[cutEnd.size() - 1] = u'画';
        const QByteArrayList digests{settings::textDigest(big),    settings::textDigest(changed),
                                     settings::textDigest(longer), settings::textDigest(cutEnd),
                                     settings::textDigest(kBook),  settings::textDigest(kBook + u' ')};
        for (qsizetype i = 0; i < digests.size(); ++i)
            for (qsizetype j = i + 1; j < digests.size(); ++j)
                QVERIFY2(digests[i] != digests[j], qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        QCOMPARE(settings::textDigest(kBook).size(), 40);
    }

    // A stored place beyond the text is no place: the book starts at its
    // top, and is remembered so. Opened, a book is the newest and open.
    void a_place_outside_the_text_is_none()
    {
        QVERIFY(settings::ReadingPositions(iniPath).remember(kPath, 100, kBook.size()));
        QVERIFY(settings::ReadingPositions(iniPath).remember(QStringLiteral("/书/旧的.txt"), 5, 1));
        settings::ReadingPlace book(iniPath);
        QCOMPARE(book.openBook(kPath, 100, kBook), std::nullopt);
        QCOMPARE(settings::ReadingPositions(iniPath).positionOf(kPath, 100), qsizetype(0));
        QCOMPARE(book.recentBooks(5), (QStringList{kPath, QStringLiteral("/书/旧的.txt")}));
        QCOMPARE(book.lastOpenBook()->book.path, kPath);
    }
};

QTEST_GUILESS_MAIN(ReadingPlaceTest)
#include "test_reading_place.moc"
