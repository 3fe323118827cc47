// The window runtime's dialogs and waits: filters, completed file names, the
// seam that answers in place of a person, and the real message boxes.
#include "runtime/file_dialog.h"
#include "runtime/prompts.h"
#include "runtime/window_ops.h"
#include "support/scripted_prompts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

using runtime::FileChoice;
using runtime::FileDialogDesign;

class WindowRuntimeTest : public QObject {
    Q_OBJECT

private slots:
    void name_filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // A filter string alternates description|pattern, and each pair becomes "description
        // (pattern)".
        QTest::newRow("one pair") << "Ar-vex朗读声音文件|*.wav" << QStringList{"Ar-vex朗读声音文件 (*.wav)"};
        QTest::newRow("two pairs") << "文本-TXT|*.txt|记录-log|*.log"
                                   << QStringList{"文本-TXT (*.txt)", "记录-log (*.log)"};
        // Patterns separated by ';' come out separated by spaces inside the parentheses.
        QTest::newRow("several patterns") << "图片|*.png;*.jpg" << QStringList{"图片 (*.png *.jpg)"};
        // A trailing description with no pattern after it is dropped.
        QTest::newRow("description without pattern") << "文本|*.txt|孤立" << QStringList{"文本 (*.txt)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void name_filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(runtime::toNameFilters(filter), expected);
    }

    void completed_file_names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("expected");
        // The extensions are ".txt|.log|.dic", picked by filter index: 0 gives .txt and 2 gives
        // .dic.
        QTest::newRow("bare name, first filter") << "/tmp/书" << 0 << "/tmp/书.txt";
        QTest::newRow("bare name, third filter") << "/tmp/书" << 2 << "/tmp/书.dic";
        QTest::newRow("own extension kept") << "/tmp/书.md" << 0 << "/tmp/书.md";
        // Only a dot in the last path component counts as an extension. Here "a.b" is a folder, so
        // index 1 still appends .log.
        QTest::newRow("dot in a folder only") << "/tmp/a.b/书" << 1 << "/tmp/a.b/书.log";
        // Index 9 lies past the three extensions and -1 selects none. In both cases the name is
        // left unchanged.
        QTest::newRow("filter without extension") << "/tmp/书" << 9 << "/tmp/书";
        QTest::newRow("no filter selected") << "/tmp/书" << -1 << "/tmp/书";
    }
    void completed_file_names()
    {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, expected);
        QCOMPARE(runtime::completeFileName(typed, u".txt|.log|.dic", filterIndex), expected);
    }

    void file_dialog_through_the_seam()
    {
        ScriptedPrompts answers;
        runtime::FileDialog dialog({FileDialogDesign::Mode::Save, "保存到：", "声音|*.wav|文本|*.txt", ".wav|.txt"});
        // The scripted answers are consumed one per show, in order. The first chooses "/tmp/朗读"
        // with filter 1, and the second, nullopt, stands for cancelling.
        answers.fileAnswers = {runtime::FileChoice{"/tmp/朗读", 1}, std::nullopt};

        QVERIFY(dialog.show(nullptr));
        // Filter 1 selects ".txt" from ".wav|.txt", so the bare name gets that extension.
        QCOMPARE(dialog.fileName(), QStringLiteral("/tmp/朗读.txt"));
        QCOMPARE(answers.dialogs.back().title, QStringLiteral("保存到："));
        // The dialog is handed filters already converted the way toNameFilters converts them.
        QCOMPARE(answers.dialogFilters.back(), (QStringList{"声音 (*.wav)", "文本 (*.txt)"}));

        QVERIFY(!dialog.show(nullptr)); // cancelled: the last choice stays
        QCOMPARE(dialog.fileName(), QStringLiteral("/tmp/朗读.txt"));
    }

    void an_existing_file_opens_as_named()
    {
        ScriptedPrompts answers;
        QTemporaryDir dir;
        // Opening for writing creates an empty README, a file whose name has no extension.
        QFile readme(dir.filePath("README"));
        QVERIFY(readme.open(QIODevice::WriteOnly));
        runtime::FileDialog dialog({FileDialogDesign::Mode::Open, "打开：", "文本|*.txt", ".txt"});
        // The existing README must come back as named, without .txt. The missing "新" must be
        // completed with the extension of filter 0.
        answers.fileAnswers = {FileChoice{readme.fileName(), 0}, FileChoice{dir.filePath("新"), 0}};
        QVERIFY(dialog.show(nullptr));
        QCOMPARE(dialog.fileName(), readme.fileName());
        QVERIFY(dialog.show(nullptr)); // a name that is not there is completed
        QCOMPARE(dialog.fileName(), dir.filePath("新.txt"));
    }

    void message_box_caption_defaults_to_the_program_title()
    {
        ScriptedPrompts answers;
        answers.messageAnswers = {runtime::Answer::Yes};
        QCOMPARE(runtime::messageBox(nullptr, "问题", runtime::MessageKind::Question), runtime::Answer::Yes);
        // An explicit caption replaces the program title, which is only the default.
        runtime::messageBox(nullptr, "提示", runtime::MessageKind::Plain, "HBq");
        // Messages are recorded in call order, so index 0 is the question and index 1 is the plain
        // message.
        QCOMPARE(answers.messages[0].caption, QStringLiteral("糯鸥语音朗读助手 1.0"));
        QCOMPARE(answers.messages[0].kind, runtime::MessageKind::Question);
        QCOMPARE(answers.messages[1].caption, QStringLiteral("HBq"));
    }

    void real_message_boxes_data()
    {
        QTest::addColumn<runtime::MessageKind>("kind");
        QTest::addColumn<QMessageBox::StandardButton>("press");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<runtime::Answer>("answer");
        QTest::newRow("plain: OK") << runtime::MessageKind::Plain << QMessageBox::Ok
                                   << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::NoIcon
                                   << runtime::Answer::Ok;
        QTest::newRow("warning") << runtime::MessageKind::Warning << QMessageBox::Ok
                                 << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Warning
                                 << runtime::Answer::Ok;
        QTest::newRow("question: Yes") << runtime::MessageKind::Question << QMessageBox::Yes
                                       << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::Question
                                       << runtime::Answer::Yes;
        QTest::newRow("question: No") << runtime::MessageKind::Question << QMessageBox::No
                                      << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::Question
                                      << runtime::Answer::No;
    }
    void real_message_boxes()
    {
        // The translation file must be installed for Qt's own button texts to appear in Chinese.
        // The failure message names what to install.
        QVERIFY2(runtime::installChineseTranslation(), "qtbase_zh_CN.qm is missing: install qt6-translations-l10n");
        QFETCH(runtime::MessageKind, kind);
        QFETCH(QMessageBox::StandardButton, press);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(runtime::Answer, answer);

        QString seenTitle, seenText;
        // A zero-delay timer fires inside the modal loop that messageBox runs, so the lambda finds
        // the open box as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenText = box->text();
            QCOMPARE(box->standardButtons(), buttons);
            QCOMPARE(box->icon(), icon);
            // Qt's buttons speak the program's language.
            for (QAbstractButton *b : box->buttons())
                QVERIFY2(QStringList({"确定", "是", "否"}).contains(b->text().remove(u'&').section(u'(', 0, 0)),
                         qPrintable(b->text()));
            // Pressing the row's button closes the box, and messageBox must map that button to the
            // expected Answer.
            box->button(press)->click();
        });
        QCOMPARE(runtime::messageBox(nullptr, "请输入需要朗读的内容！", kind), answer);
        QCOMPARE(seenTitle, QStringLiteral("糯鸥语音朗读助手 1.0"));
        QCOMPARE(seenText, QStringLiteral("请输入需要朗读的内容！"));
    }

    // The real dialog shows the design's descriptions alone, in a Chinese
    // dialog, and opens on the filter the design shows first, whose
    // extension a bare name gets.
    void real_file_dialog_speaks_chinese_data()
    {
        // shownFilter is the design's index of the filter to show first. Index 2 with only two
        // filters must fall back to the first.
        QTest::addColumn<int>("shownFilter");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("the first") << 0 << "Ar-vex朗读文本-TXT"
                                   << "txt";
        QTest::newRow("the second") << 1 << "Ar-vex记录文本-log"
                                    << "log";
        QTest::newRow("past the last") << 2 << "Ar-vex朗读文本-TXT"
                                       << "txt";
    }
    void real_file_dialog_speaks_chinese()
    {
        QFETCH(int, shownFilter);
        QFETCH(QString, shown);
        QFETCH(QString, suffix);
        QVERIFY(runtime::installChineseTranslation());
        QStringList filters;
        QString cancelText, selected, seenSuffix;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The test depends on Qt's own widget dialog, whose type combo carries this object
            // name. Under a native dialog, types would be null and the check would fail.
            const auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            for (int i = 0; i < types->count(); ++i)
                filters << types->itemText(i);
            selected = types->currentText();
            // Qt stores the default suffix without its dot, so "txt" rather than ".txt".
            seenSuffix = dialog->defaultSuffix();
            cancelText = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text();
            // Rejecting closes the dialog, so show must return false.
            dialog->reject();
        });
        runtime::FileDialog dialog({runtime::FileDialogDesign::Mode::Save,
                                    QStringLiteral("保存"),
                                    QStringLiteral("Ar-vex朗读文本-TXT|*.txt|Ar-vex记录文本-log|*.log"),
                                    QStringLiteral(".txt|.log"),
                                    {},
                                    shownFilter});
        QVERIFY(!dialog.show(nullptr));
        QCOMPARE(filters, (QStringList{"Ar-vex朗读文本-TXT", "Ar-vex记录文本-log"}));
        QCOMPARE(selected, shown);
        QCOMPARE(seenSuffix, suffix);
        QCOMPARE(cancelText.remove(u'&').section(u'(', 0, 0), QStringLiteral("取消"));
    }

    // A 5 ms timer runs while waitDispatching blocks for 120 ms. At least 3 ticks prove that
    // events were dispatched during the wait, and the 115 ms floor allows for timer coarseness.
    void wait_keeps_dispatching()
    {
        int ticks = 0;
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        QElapsedTimer clock;
        clock.start();
        runtime::waitDispatching(120);
        QVERIFY(clock.elapsed() >= 115);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    }

    void opacity_levels_are_held_in_range_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("opacity");
        QTest::newRow("transparent") << 0 << 0.0;
        QTest::newRow("opaque") << 255 << 1.0;
        // Levels above 255 or below 0 are clamped: 256 shows as fully opaque and -1 as fully
        // transparent.
        QTest::newRow("count past the top") << 256 << 1.0;
        QTest::newRow("count below zero") << -1 << 0.0;
        QTest::newRow("half") << 128 << 128 / 255.0;
        QTest::newRow("first step of a fade") << 2 << 2 / 255.0;
    }
    void opacity_levels_are_held_in_range()
    {
        QFETCH(int, level);
        QFETCH(double, opacity);
        QWidget window;
        runtime::setOpacity(runtime::windowHandle(window), level);
        // The 0.01 tolerance is wider than one step (1/255 ≈ 0.0039), so the next line checks the
        // exact clamped level.
        QVERIFY(qAbs(window.windowOpacity() - opacity) < 0.01);
        QCOMPARE(runtime::opacityLevel(window), std::clamp(level, 0, 255));
    }

    void program_writes_to_a_slider_raise_no_event_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("position");
        QTest::newRow("inside") << 40 << 40;
        // Writes outside 1..50 are clamped: 0 lands on 1 and 99 lands on 50.
        QTest::newRow("below the range") << 0 << 1;
        QTest::newRow("above the range") << 99 << 50;
    }
    void program_writes_to_a_slider_raise_no_event()
    {
        QFETCH(int, written);
        QFETCH(int, position);
        QSlider slider;
        slider.setRange(1, 50);
        slider.setValue(25);
        // The spy is attached after setValue(25), so only the program's write under test and the
        // later action are counted.
        QSignalSpy changes(&slider, &QSlider::valueChanged);
        runtime::setSliderPosition(slider, written);
        QCOMPARE(slider.value(), position);
        QCOMPARE(changes.count(), 0);
        // A person's change still does.
        slider.triggerAction(position == 50 ? QAbstractSlider::SliderSingleStepSub
                                            : QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(changes.count(), 1);
    }

    // A window of the program is a window to a screen reader; what lies in
    // it, and windows of Qt's own kinds, keep their roles.
    void windows_are_announced_as_windows()
    {
        QWidget window;
        QWidget inner(&window);
        QSlider slider(&window);
        QWidget other; // a window the program did not announce
        QMessageBox box;
        QWidget askedBefore; // a window a screen reader met before it was announced
        // Querying first creates the accessibility interface before the widget is announced. This
        // checks that announcing still changes the role of a widget a screen reader has already
        // met.
        QAccessible::queryAccessibleInterface(&askedBefore);
        runtime::announceAsWindow(window);
        runtime::announceAsWindow(askedBefore);
        const auto roleOf = [](QWidget *widget) { return QAccessible::queryAccessibleInterface(widget)->role(); };
        QCOMPARE(roleOf(&window), QAccessible::Window);
        QVERIFY(roleOf(&inner) != QAccessible::Window);
        QCOMPARE(roleOf(&slider), QAccessible::Slider);
        QVERIFY(roleOf(&other) != QAccessible::Window);
        // A message box keeps its own AlertMessage role, even though it is a window.
        QCOMPARE(roleOf(&box), QAccessible::AlertMessage);
        QCOMPARE(roleOf(&askedBefore), QAccessible::Window);
    }
};

QTEST_MAIN(WindowRuntimeTest)
#include "test_window_runtime.moc"
