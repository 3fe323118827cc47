// The file the rules are kept in: any rule comes back as it was written, a
// damaged or strange file gives the default rules and is left alone, a file
// written by hand is read, and a failed write says why.
#include "speech_rules/rules_file.h"
#include "support/file_bytes.h"
#include "support/speech_rule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using speech_rules::Rule;

// The default rules with each built-in on only when its key is listed, then `own` after them, in
// the order a read file gives back: built-ins first, then the person's rules.
std::vector<Rule> withOwn(std::vector<Rule> own, const QStringList &builtInsOn = {})
{
    std::vector<Rule> rules = speech_rules::defaultRules();
    for (Rule &rule : rules)
        rule.enabled = builtInsOn.contains(rule.builtIn);
    rules.insert(rules.end(), own.begin(), own.end());
    return rules;
}

} // namespace

class RulesFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Built from dir, which is declared above and so constructed first; every slot shares the one
    // temporary folder.
    const QString path = dir.filePath(QString::fromUtf16(speech_rules::kRulesFileName));

private slots:
    // Runs before each test: a rules file, or the folder the "a folder" row makes in its place, is
    // cleared so each test starts with nothing at path.
    void init()
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
    }

    void any_rule_comes_back_as_written_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");

        QTest::newRow("Chinese") << "（本章完）"
                                 << "";
        // Characters a line of the file could take for a key, a value, a comment or a section.
        QTest::newRow("what a line of the file means") << "a=b;c#d[e]"
                                                       << "=;#[";
        QTest::newRow("tab and line breaks") << "甲\t乙\n丙\r\n"
                                             << "\t";
        QTest::newRow("backslashes and what looks like an escape") << "\\d+\\u0041\\"
                                                                   << "\\\\";
        // A hand-written file loses the spaces around a value (see below), yet written values must
        // keep theirs.
        QTest::newRow("spaces at either end, ideographic too") << "  前后  "
                                                               << "\u3000读\u3000";
        QTest::newRow("a half of a pair alone, a byte-order mark")
            << QStringLiteral("\xD800 \uFEFF") << QStringLiteral("\xDC00");
        QTest::newRow("a rare character outside the first plane") << "𠀀字"
                                                                  << "😀";
    }
    void any_rule_comes_back_as_written()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        // Each text appears as a pattern and as what is said, in plain and regular-expression
        // rules, on and off; replacement + 'x' keeps the third pattern non-empty where the
        // replacement is empty, since a rule without a pattern is left out.
        const std::vector<Rule> rules = withOwn({makeRule(pattern, replacement, false, true),
                                                 makeRule(QStringLiteral("第\\d+章"), pattern, true, false),
                                                 makeRule(replacement + u'x', {}, false, false)},
                                                {"brackets", "ellipsis"});

        QString error;
        QVERIFY(speech_rules::writeRules(path, rules, &error));
        QVERIFY(error.isEmpty());
        const auto read = speech_rules::readRules(path);
        QCOMPARE(read.problem, QString());
        // The rules come back equal and in the same order, each built-in's on or off included.
        QCOMPARE(read.rules, rules);
    }

    void a_rule_without_words_is_left_out()
    {
        // A rule whose pattern is empty is dropped without the write failing or the read finding
        // damage.
        QVERIFY(speech_rules::writeRules(
            path, withOwn({makeRule({}, QStringLiteral("甲")), makeRule(QStringLiteral("乙"))})));
        const auto read = speech_rules::readRules(path);
        QCOMPARE(read.problem, QString());
        QCOMPARE(read.rules, withOwn({makeRule(QStringLiteral("乙"))}));
    }

    void a_missing_file_gives_the_defaults()
    {
        const auto read = speech_rules::readRules(path);
        QCOMPARE(read.rules, speech_rules::defaultRules());
        QCOMPARE(read.problem, QString());
        // Reading a missing file does not create it.
        QVERIFY(!QFile::exists(path));
    }

    void a_damaged_file_gives_the_defaults_and_stays_data()
    {
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("not UTF-8") << QByteArray("[1]\npattern=\xB1\xBE\xD5\xC2\n");
        QTest::newRow("a bad escape") << QByteArray("[1]\npattern=\\x41\n");
        QTest::newRow("an escape cut short") << QByteArray("[1]\npattern=a\\u00\n");
        QTest::newRow("a rule without its pattern") << QByteArray("[1]\non=1\nsay=甲\n");
        // An empty pattern in the file is damage, though writing a rule without one just leaves it
        // out.
        QTest::newRow("an empty pattern") << QByteArray("[1]\npattern=\n");
        QTest::newRow("on is neither 0 nor 1") << QByteArray("[1]\non=yes\npattern=甲\n");
        QTest::newRow("a built-in rule neither on nor off") << QByteArray("[built-in]\nbrackets=2\n");
        QTest::newRow("a stray line") << QByteArray("[1]\npattern=甲\n乙\n");
        QTest::newRow("an item before any section") << QByteArray("pattern=甲\n");
        QTest::newRow("a section left open") << QByteArray("[1\npattern=甲\n");
        // The file ends inside [1], which has on but no pattern.
        QTest::newRow("cut short inside a rule") << QByteArray("[built-in]\nbrackets=1\n[1]\non=1\n");
    }
    void a_damaged_file_gives_the_defaults_and_stays()
    {
        QFETCH(QByteArray, content);
        writeFile(path, content);
        const auto read = speech_rules::readRules(path);
        // Any damage throws away the whole file, built-ins included, and the file is kept byte for
        // byte rather than rewritten.
        QCOMPARE(read.rules, speech_rules::defaultRules());
        QCOMPARE(read.problem, QStringLiteral("朗读规则文件已损坏，先用默认规则"));
        QCOMPARE(fileBytes(path), content);
    }

    void not_a_file_or_too_large_gives_the_defaults_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a folder") << true << "朗读规则文件读不了（不是普通文件），先用默认规则";
        QTest::newRow("too large") << false << "朗读规则文件读不了（文件太大），先用默认规则";
    }
    void not_a_file_or_too_large_gives_the_defaults()
    {
        QFETCH(bool, folder);
        QFETCH(QString, problem);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            writeFile(path, "; " + QByteArray(speech_rules::kMaxRulesFileBytes, 'x') + "\n[built-in]\nbrackets=1\n");
        const auto read = speech_rules::readRules(path);
        QCOMPARE(read.rules, speech_rules::defaultRules());
        QCOMPARE(read.problem, problem);
    }

    // Written by hand: a byte-order mark, \r\n, comments, blanks, keys of a
    // later version and a key given twice; the order of the person's rules
    // is the sections', whatever their numbers.
    void a_file_written_by_hand_is_read()
    {
        // Of brackets given twice the first value, 0, is kept, as only addresses comes back on;
        // spaces around keys and values are dropped, and future-rule and colour are passed over.
        writeFile(path,
                  "\xEF\xBB\xBF; 我的规则\r\n"
                  "[built-in]\r\n"
                  "  addresses = 1 \r\n"
                  "brackets=0\r\n"
                  "brackets=1\r\n"
                  "future-rule=1\r\n"
                  "\r\n"
                  "[7]\r\n"
                  "# 先读这条\r\n"
                  "pattern=Ｑ\r\n"
                  "say=  qiu\r\n"
                  "colour=red\r\n"
                  "[2]\r\n"
                  "pattern=re\r\n"
                  "regex=1\r\n"
                  "on=0\r\n");
        const auto read = speech_rules::readRules(path);
        QCOMPARE(read.problem, QString());
        // [7] comes before [2] in the result; [7], with neither regex nor on, equals makeRule
        // given just its pattern and what is said.
        QCOMPARE(read.rules,
                 withOwn({makeRule(QStringLiteral("Ｑ"), QStringLiteral("qiu")),
                          makeRule(QStringLiteral("re"), {}, true, false)},
                         {"addresses"}));
    }

    void a_failed_write_says_why_and_keeps_the_old_file()
    {
        QVERIFY(speech_rules::writeRules(path, withOwn({makeRule(QStringLiteral("甲"), QStringLiteral("乙"))})));
        const QByteArray before = fileBytes(path);
        QFile::Permissions permissions = QFile::permissions(dir.path());
        // The folder loses its write permission while the file keeps its own, so the write fails
        // only if it needs to add, rename or remove an entry in the folder.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QString error;
        const bool written = speech_rules::writeRules(path, withOwn({}), &error);
        // Permissions come back before anything is checked, so a failure or skip below still
        // leaves the folder usable by later tests and removable by QTemporaryDir.
        QFile::setPermissions(dir.path(), permissions);
        if (written)
            QSKIP("the folder can be written without its permission (root)");
        QVERIFY(error.startsWith(QStringLiteral("朗读规则没能保存：")));
        QCOMPARE(fileBytes(path), before);
    }
};

// Runs the slots of RulesFileTest in order with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(RulesFileTest)
#include "test_rules_file.moc"
