// The novel search's address: the prefix piece by piece, and what the view
// is sent for the words a person types.
#include "web/search_address.h"

#include <QtTest>

class SearchAddressTest : public QObject {
    Q_OBJECT

private slots:
    void the_prefix_piece_by_piece()
    {
        const QString prefix = web::小说搜索地址前缀(u"search.example", u"0123:ab cd");
        QCOMPARE(prefix,
                 QStringLiteral("http://search.example/cse?cx=0123%3Aab%20cd"
                                "&ie=UTF-8&q=%E5%85%A8%E8%83%BD&sa=%E6%90%9C%E7%B4%A2&hl=zh_TW"
                                "&siteurl=search.example%2Fcse%2Fhome%3Fcx%3D0123%3Aab%20cd"
                                "%26hl%3Dzh_TW&ref=#gsc.tab=0&gsc.q="));
        // Read as an address: the engine's page with its keys, and the
        // fragment the words go into.
        const QUrl url(prefix);
        QVERIFY(url.isValid());
        QCOMPARE(url.host(), QStringLiteral("search.example"));
        QCOMPARE(url.path(), QStringLiteral("/cse"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("cx"), QUrl::FullyDecoded), QStringLiteral("0123:ab cd"));
        QCOMPARE(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("全能"));
        QCOMPARE(query.queryItemValue(QStringLiteral("sa"), QUrl::FullyDecoded), QStringLiteral("搜索"));
        QCOMPARE(query.queryItemValue(QStringLiteral("siteurl"), QUrl::FullyDecoded),
                 QStringLiteral("search.example/cse/home?cx=0123:ab cd&hl=zh_TW"));
        QCOMPARE(url.fragment(), QStringLiteral("gsc.tab=0&gsc.q="));
        QVERIFY(web::小说搜索地址前缀().startsWith(QStringLiteral("http://")));
    }

    void the_words_go_into_the_fragment_as_typed_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("fragment"); // as the address carries it
        QTest::addColumn<QString>("read");     // as the page reads it back
        QTest::newRow("ASCII") << QStringLiteral("Dune") << QStringLiteral("gsc.tab=0&gsc.q=Dune")
                               << QStringLiteral("gsc.tab=0&gsc.q=Dune");
        QTest::newRow("blanks") << QStringLiteral("red chamber ") << QStringLiteral("gsc.tab=0&gsc.q=red%20chamber%20")
                                << QStringLiteral("gsc.tab=0&gsc.q=red chamber ");
        QTest::newRow("& and #") << QStringLiteral("a&b#c") << QStringLiteral("gsc.tab=0&gsc.q=a&b%23c")
                                 << QStringLiteral("gsc.tab=0&gsc.q=a&b#c");
        QTest::newRow("Chinese") << QStringLiteral("红楼梦")
                                 << QStringLiteral("gsc.tab=0&gsc.q=%E7%BA%A2%E6%A5%BC%E6%A2%A6")
                                 << QStringLiteral("gsc.tab=0&gsc.q=红楼梦");
        QTest::newRow("nothing") << QString() << QStringLiteral("gsc.tab=0&gsc.q=")
                                 << QStringLiteral("gsc.tab=0&gsc.q=");
    }
    void the_words_go_into_the_fragment_as_typed()
    {
        QFETCH(QString, words);
        QFETCH(QString, fragment);
        QFETCH(QString, read);
        const QString prefix = web::小说搜索地址前缀(u"search.example", u"id");
        const QUrl url = web::搜索地址(prefix, words);
        QVERIFY(url.isValid());
        const QByteArray encoded = url.toEncoded();
        QVERIFY2(encoded.endsWith("#" + fragment.toLatin1()), encoded.constData());
        QCOMPARE(url.fragment(QUrl::FullyDecoded), read);
        // Everything before the words is the prefix, untouched.
        QVERIFY(encoded.startsWith(prefix.left(prefix.indexOf(u'#')).toLatin1()));
    }
};

QTEST_MAIN(SearchAddressTest)
#include "test_search_address.moc"
