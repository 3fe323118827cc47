// The highlight of the sentence being heard, in a box of several paragraphs:
// a position counts in the whole box, the sentence is found in its paragraph.
#include "app/reading_follower.h"

#include <QPlainTextEdit>
#include <QtTest>

// Each row hears one position, counted across the whole box with each line break as one character.
// It expects the sentence found around it, a single extra selection over that sentence, and the
// caret at its start.
class ReadingFollowerTest : public QObject {
    Q_OBJECT

private slots:
    void highlights_the_sentence_in_its_paragraph_data()
    {
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<qsizetype>("begin");
        QTest::addColumn<qsizetype>("end");
        // 第一句。第二句。 | 第三句。第四句。 | (empty) | 第五句。
        QTest::newRow("first paragraph") << qsizetype(5) << qsizetype(4) << qsizetype(8);
        // 第三句。 starts at 9: eight characters, then the line break at 8. Position 10 falls inside
        // it, so the highlight runs from 9 to 13.
        QTest::newRow("second paragraph, its first sentence") << qsizetype(10) << qsizetype(9) << qsizetype(13);
        QTest::newRow("second paragraph, its second sentence") << qsizetype(14) << qsizetype(13) << qsizetype(17);
        // The empty paragraph adds a second line break, at 18, so 第五句。 runs from 19 to 23 and
        // position 20 lands in it.
        QTest::newRow("after an empty paragraph") << qsizetype(20) << qsizetype(19) << qsizetype(23);
    }
    void highlights_the_sentence_in_its_paragraph()
    {
        QFETCH(qsizetype, position);
        QFETCH(qsizetype, begin);
        QFETCH(qsizetype, end);
        QPlainTextEdit box;
        box.setPlainText(QStringLiteral("第一句。第二句。\n第三句。第四句。\n\n第五句。"));
        auto *follower = new app::ReadingFollower(box);

        follower->heardAt(position);
        // The end is exclusive: the first row's 第二句。 spans 4 to 8 and stops before the line break.
        QCOMPARE(std::make_pair(follower->sentenceBegin(), follower->sentenceEnd()), std::make_pair(begin, end));
        const auto selections = box.extraSelections();
        QCOMPARE(selections.size(), 1);
        QCOMPARE(selections[0].cursor.selectedText(), box.toPlainText().sliced(begin, end - begin));
        QCOMPARE(box.textCursor().position(), begin);
    }
};

QTEST_MAIN(ReadingFollowerTest)
#include "test_reading_follower.moc"
