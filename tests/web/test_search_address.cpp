// The novel search's address: the results page the program was built with,
// and what the view is sent for the words a person types.
#include "web/search_address.h"

#include <QtTest>

class SearchAddressTest : public QObject {
    Q_OBJECT

private slots:
    // A results page over HTTPS, whose last query item takes the words.
    void the_built_in_page_takes_the_words_last()
    {
        const QString prefix = web::小说搜索地址前缀();
        const QUrl url(prefix);
        QVERIFY2(url.isValid(), qPrintable(prefix));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY(!url.host().isEmpty());
        QVERIFY(!url.hasFragment());
        QVERIFY2(prefix.endsWith(u'='), qPrintable(prefix));
        const auto items = QUrlQuery(url).queryItems();
        QVERIFY(!items.isEmpty() && items.last().second.isEmpty());
    }

    void the_words_are_one_query_item_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QByteArray>("sent"); // as the address carries them
        QTest::newRow("ASCII") << QStringLiteral("Dune") << QByteArray("Dune");
        QTest::newRow("blanks") << QStringLiteral("red chamber ") << QByteArray("red%20chamber%20");
        QTest::newRow("& and #") << QStringLiteral("a&b#c") << QByteArray("a%26b%23c");
        QTest::newRow("+ and =") << QStringLiteral("C++ a=b") << QByteArray("C%2B%2B%20a%3Db");
        QTest::newRow("% and ?") << QStringLiteral("100% 谁?") << QByteArray("100%25%20%E8%B0%81%3F");
        QTest::newRow("Chinese") << QStringLiteral("红楼梦") << QByteArray("%E7%BA%A2%E6%A5%BC%E6%A2%A6");
        QTest::newRow("full-width blank")
            << QStringLiteral("三国　演义") << QByteArray("%E4%B8%89%E5%9B%BD%E3%80%80%E6%BC%94%E4%B9%89");
        QTest::newRow("unreserved") << QStringLiteral("a-b_c.d~e") << QByteArray("a-b_c.d~e");
        QTest::newRow("nothing") << QString() << QByteArray();
    }
    void the_words_are_one_query_item()
    {
        QFETCH(QString, words);
        QFETCH(QByteArray, sent);
        // A page of another engine, with a key of its own before the words.
        const QString prefix = QStringLiteral("https://search.example/s?ie=utf-8&wd=");
        const QUrl url = web::搜索地址(prefix, words);
        QVERIFY(url.isValid());
        QCOMPARE(url.toEncoded(), prefix.toLatin1() + sent);
        // Read back as the engine reads it: the key before, then the words whole.
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
                 (QList<std::pair<QString, QString>>{{QStringLiteral("ie"), QStringLiteral("utf-8")},
                                                     {QStringLiteral("wd"), words}}));
        QVERIFY(!url.hasFragment());
        // The built-in page takes them the same way.
        QCOMPARE(web::搜索地址(web::小说搜索地址前缀(), words).toEncoded(), web::小说搜索地址前缀().toLatin1() + sent);
    }
};

QTEST_MAIN(SearchAddressTest)
#include "test_search_address.moc"
