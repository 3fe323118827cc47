// The settings file beside the program: its three items, what a missing or
// odd value means, and that reading never creates the file.
#include "settings/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using settings::皮肤序号;

// The settings object is built on the temporary folder given as the program directory, and init
// removes its file before each slot.
class SettingsFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    const settings::配置文件 配置文件{base::ProgramDirectory(dir.path())};

    // The file's lines, blank ones left out.
    QByteArray content() const
    {
        // content() drops blank lines so comparisons ignore any blank lines between sections, and
        // a missing file gives an empty array.
        QFile file(配置文件.路径());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray lines;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines += line + '\n';
        return lines;
    }

private slots:
    void init() { QFile::remove(配置文件.路径()); }

    void lives_in_the_program_directory() { QCOMPARE(配置文件.路径(), dir.path() + "/Ar-vex.ini"); }

    // For each of the three items, reading a missing value gives an empty string and 0, and the
    // file is still not created.
    void missing_items_read_empty_and_create_nothing()
    {
        for (const auto &item : {settings::皮肤项, settings::音量项, settings::速度项}) {
            QVERIFY(配置文件.读设置(item).isEmpty());
            QCOMPARE(配置文件.读数值设置(item), 0);
        }
        QVERIFY(!QFile::exists(配置文件.路径()));
    }

    // Sections appear in the order the items were first written. Rewriting one value keeps the
    // others' values and their order.
    void each_item_in_its_own_section()
    {
        QVERIFY(配置文件.写设置(settings::速度项, 30));
        QVERIFY(配置文件.写设置(settings::音量项, 61));
        QVERIFY(配置文件.写设置(settings::皮肤项, 8));
        QCOMPARE(content(), QByteArray("[HBQ]\nHBQ=30\n[Sound]\nsize=61\n[Skin]\nhbq=8\n"));

        QVERIFY(配置文件.写设置(settings::音量项, 1)); // one item never touches the others
        QCOMPARE(content(), QByteArray("[HBQ]\nHBQ=30\n[Sound]\nsize=1\n[Skin]\nhbq=8\n"));
        QCOMPARE(配置文件.读数值设置(settings::速度项), 30);
        QCOMPARE(配置文件.读设置(settings::皮肤项), QStringLiteral("8"));
    }

    void numbers_read_by_their_leading_digits_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("value");
        // Numbers are read by their leading digits: "3.9" gives 3, letters give 0, and a value
        // beyond 32 bits stops at 2147483647.
        QTest::newRow("plain") << "40" << 40;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("fraction") << "3.9" << 3;
        QTest::newRow("beyond 32 bits") << "99999999999" << 2147483647;
    }
    void numbers_read_by_their_leading_digits()
    {
        QFETCH(QString, stored);
        QFETCH(int, value);
        QVERIFY(配置文件.写设置(settings::速度项, stored));
        QCOMPARE(配置文件.读数值设置(settings::速度项), value);
    }

    // Only a plain decimal from 0 to 32 counts as 有效. A leading zero, a sign or a fraction gives
    // 无效 with 序号 0, and an empty value gives 未存.
    void skin_index_compares_character_for_character_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << "" << int(皮肤序号::种类::未存) << 0;
        QTest::newRow("0") << "0" << int(皮肤序号::种类::有效) << 0;
        QTest::newRow("5") << "5" << int(皮肤序号::种类::有效) << 5;
        QTest::newRow("32") << "32" << int(皮肤序号::种类::有效) << 32;
        QTest::newRow("33") << "33" << int(皮肤序号::种类::无效) << 0;
        QTest::newRow("05") << "05" << int(皮肤序号::种类::无效) << 0;
        QTest::newRow("5.0") << "5.0" << int(皮肤序号::种类::无效) << 0;
        QTest::newRow("-1") << "-1" << int(皮肤序号::种类::无效) << 0;
        QTest::newRow("+5") << "+5" << int(皮肤序号::种类::无效) << 0;
    }
    void skin_index_compares_character_for_character()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(int, index);
        const auto parsed = settings::解析皮肤序号(stored);
        QCOMPARE(int(parsed.种类), kind);
        QCOMPARE(parsed.序号, index);
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "test_settings_file.moc"
