// Correcting a word's reading from the windows: the "纠正读音" dialog for a
// selected word, and the list of corrections for the settings window. Both
// write the pronunciation file; the dialog plays a typed reading through a
// hook.
#include "app/corrections_editor.h"
#include "app/pronunciation_dialog.h"
#include "support/file_bytes.h"
#include "support/focus_chain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every control a person reaches has a name a screen reader says, and Tab
// goes through them in this order.
void checkKeyboardAndNames(const QList<QWidget *> &tabbed)
{
    for (const QWidget *control : tabbed)
        QVERIFY2(!control->accessibleName().isEmpty() && control->focusPolicy() & Qt::TabFocus,
                 qPrintable(control->objectName()));
    QCOMPARE(focusChainOf(tabbed), tabbed);
}

const QByteArray kHandMade = "# 我的读音\n"
                             "[chars]\n"
                             "xing2 hang2\t行\n"
                             "[words]\n"
                             "银行 yin2 hang2\r\n"
                             "谢谢 xie4 xie5\n";

} // namespace

class PronunciationTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_path = m_folder->filePath(QStringLiteral("pronunciation.txt"));
        m_heard.clear();
    }

    // The dialog offers the reading heard now; 试听 plays what is typed and
    // saves nothing; 保存 writes it, and the dialog opened again shows it.
    void dialogPlaysAndSaves()
    {
        {
            app::PronunciationDialog dialog(QStringLiteral(" 行长 "), m_path, hook());
            dialog.show();
            QCOMPARE(dialog.word(), QStringLiteral("行长"));
            QCOMPARE(dialog.currentReading().text(), QStringLiteral("háng zhǎng"));
            QCOMPARE(dialog.readingEdit().text(), QStringLiteral("háng zhǎng"));
            checkKeyboardAndNames(
                {&dialog.readingEdit(), &dialog.listenButton(), &dialog.saveButton(), &dialog.cancelButton()});

            dialog.readingEdit().setText(QStringLiteral("xíng chang2"));
            QTest::mouseClick(&dialog.listenButton(), Qt::LeftButton);
            QCOMPARE(m_heard, QStringList{QStringLiteral("xing2 chang2")});
            QCOMPARE(fileBytes(m_path), QByteArray("(missing)"));

            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QSignalSpy accepted(&dialog, &QDialog::accepted);
            QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier); // 保存(&S), which shows the button pressed first
            QVERIFY(accepted.wait());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!dialog.isVisible());
            QCOMPARE(fileBytes(m_path), QByteArray("[words]\n行长 xing2 chang2\n"));
        }
        app::PronunciationDialog again(QStringLiteral("行长"), m_path, hook());
        QCOMPARE(again.currentReading().text(), QStringLiteral("xíng cháng"));
    }

    // A reading the voices could not say, or a file that cannot be written,
    // keeps the dialog open with the reason; nothing is played or saved.
    void dialogRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("folderInTheWay");
        QTest::addColumn<QString>("message");
        QTest::newRow("too few syllables") << "hang2" << false << "读音有 1 个音节，「行长」有 2 个字";
        QTest::newRow("not a syllable") << "hnag2 zhang3" << false << "「hnag2」不是普通话的音节";
        QTest::newRow("nothing typed") << "" << false << "请输入读音";
        QTest::newRow("a folder in the file's place") << "hang2 zhang3" << true << "不是普通文件";
    }
    void dialogRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(bool, folderInTheWay);
        QFETCH(QString, message);
        if (folderInTheWay)
            QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("pronunciation.txt")));
        app::PronunciationDialog dialog(QStringLiteral("行长"), m_path, hook());
        dialog.show();
        dialog.readingEdit().setText(typed);
        if (!folderInTheWay) {
            QTest::mouseClick(&dialog.listenButton(), Qt::LeftButton);
            QVERIFY(m_heard.isEmpty());
            QVERIFY2(dialog.message().text().startsWith(message), qPrintable(dialog.message().text()));
        }
        QTest::mouseClick(&dialog.saveButton(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QVERIFY2(dialog.message().text().contains(message), qPrintable(dialog.message().text()));
        QCOMPARE(dialog.readingEdit().accessibleDescription(), dialog.message().text());
        QCOMPARE(QFileInfo(m_path).isFile(), false);

        // Typing again takes the reason away.
        QTest::keyClick(&dialog.readingEdit(), Qt::Key_Space);
        QVERIFY(dialog.message().text().isEmpty());
    }

    // A selection that is no word of Chinese characters can only be closed.
    void dialogForNoChineseWord()
    {
        app::PronunciationDialog dialog(QStringLiteral("OK"), m_path, hook());
        QVERIFY(dialog.message().text().contains(QStringLiteral("不全是汉字")));
        QVERIFY(!dialog.saveButton().isEnabled());
        QVERIFY(!dialog.listenButton().isEnabled());
        QVERIFY(!dialog.readingEdit().isEnabled());
        QVERIFY(dialog.cancelButton().isEnabled());
    }

    // The list shows the file's words with tone marks; a reading changed in
    // its cell is saved, a bad one refused and the saved one shown again;
    // Delete and 删除 take a word away; every other line stays as it was.
    void editorEditsAndDeletes()
    {
        writeFile(m_path, kHandMade);
        app::CorrectionsEditor editor(m_path);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTableWidget &table = editor.table();
        QCOMPARE(rows(table), (QStringList{QStringLiteral("银行 yín háng"), QStringLiteral("谢谢 xiè xie")}));
        checkKeyboardAndNames({&table, &editor.deleteButton()});

        editReading(table, 0, QStringLiteral("yin2 xing2"));
        QCOMPARE(rows(table).first(), QStringLiteral("银行 yín xíng"));
        QCOMPARE(fileBytes(m_path), QByteArray(kHandMade).replace("银行 yin2 hang2", "银行 yin2 xing2"));
        QVERIFY(editor.message().text().startsWith(QStringLiteral("已保存「银行」")));

        editReading(table, 1, QStringLiteral("xie4"));
        QCOMPARE(rows(table).last(), QStringLiteral("谢谢 xiè xie"));
        QCOMPARE(editor.message().text(), QStringLiteral("「谢谢」的读音没有保存：读音有 1 个音节，「谢谢」有 2 个字"));
        QCOMPARE(editor.message().accessibleName(), editor.message().text());
        QCOMPARE(fileBytes(m_path), QByteArray(kHandMade).replace("银行 yin2 hang2", "银行 yin2 xing2"));

        table.setFocus();
        table.setCurrentCell(0, 1);
        QTest::keyClick(&table, Qt::Key_Delete);
        QCOMPARE(rows(table), QStringList{QStringLiteral("谢谢 xiè xie")});
        QCOMPARE(fileBytes(m_path), QByteArray(kHandMade).replace("银行 yin2 hang2\r\n", ""));

        // A word corrected meanwhile elsewhere is there when shown again.
        app::PronunciationDialog dialog(QStringLiteral("行长"), m_path, hook());
        dialog.readingEdit().setText(QStringLiteral("hang2 zhang3"));
        QTest::mouseClick(&dialog.saveButton(), Qt::LeftButton);
        editor.hide();
        editor.show();
        QCOMPARE(rows(table), (QStringList{QStringLiteral("谢谢 xiè xie"), QStringLiteral("行长 háng zhǎng")}));

        table.setCurrentCell(0, 0);
        QTest::mouseClick(&editor.deleteButton(), Qt::LeftButton);
        QTest::mouseClick(&editor.deleteButton(), Qt::LeftButton);
        QVERIFY(rows(table).isEmpty());
        QVERIFY(!editor.deleteButton().isEnabled());
        QCOMPARE(fileBytes(m_path), QByteArray("# 我的读音\n[chars]\nxing2 hang2\t行\n[words]\n"));
    }

    // The settings window may close while a cell is being edited: the edit
    // goes with it.
    void editorClosedWhileEditing()
    {
        writeFile(m_path, kHandMade);
        auto editor = std::make_unique<app::CorrectionsEditor>(m_path);
        editor->show();
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
        editor->table().setFocus();
        editor->table().setCurrentCell(0, 1);
        QTest::keyClick(&editor->table(), Qt::Key_F2);
        auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cell);
        cell->setText(QStringLiteral("yin2 xing2"));
        editor.reset();
        QCOMPARE(fileBytes(m_path), kHandMade);
    }

    // A file that cannot be read is said so, and not written over.
    void editorWithAnUnreadableFile()
    {
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("pronunciation.txt")));
        app::CorrectionsEditor editor(m_path);
        QCOMPARE(editor.table().rowCount(), 0);
        QVERIFY2(editor.message().text().contains(QStringLiteral("不是普通文件")), qPrintable(editor.message().text()));
        QVERIFY(!editor.deleteButton().isEnabled());
    }

private:
    app::PronunciationDialog::Listen hook()
    {
        return [this](const QString &pinyin) { m_heard << pinyin; };
    }

    static QStringList rows(const QTableWidget &table)
    {
        QStringList out;
        for (int row = 0; row < table.rowCount(); ++row)
            out << table.item(row, 0)->text() + u' ' + table.item(row, 1)->text();
        return out;
    }

    // As a person does: F2 on the cell, the text typed over, Enter.
    static void editReading(QTableWidget &table, int row, const QString &typed)
    {
        table.setFocus();
        table.setCurrentCell(row, 1);
        QTest::keyClick(&table, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();             // the delegate ends the edit from the event loop
        QCOMPARE(QApplication::focusWidget(), &table); // the edit has ended
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    QStringList m_heard;
};

QTEST_MAIN(PronunciationTest)
#include "test_pronunciation.moc"
