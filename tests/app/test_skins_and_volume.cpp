// The skin and the reading volume: what start-up hands the skin engine and
// the mixer, the settings window's list, buttons and slider, what is stored,
// and the engine library's loader.
#include "app/main_window.h"
#include "app/settings_window.h"
#include "program_settings.h"
#include "skin_loader/library/library_skin_engine.h"
#include "skin_set/builtin_skins.h"
#include "support/focus_chain.h"
#include "support/scripted_prompts.h"
#include "support/test_platform.h"
#include "ui_main_window.h"
#include "ui_settings_window.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QtTest>

using SkinCall = RecordingSkinEngine::Call;

namespace {

const QString kWarning = QStringLiteral("系统音量打开失败!,您可能听不到声音!");

QList<QWidget *> settingsControls(Ui::设置窗口设计 &ui)
{
    return {ui.组合框1, ui.滑块条1, ui.按钮1, ui.按钮2, ui.按钮3, ui.超级链接框1};
}

} // namespace

class SkinsAndVolumeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<TestPlatform> env;
    app::ProcessState state;
    QPointer<app::主窗口> window;

    std::vector<SkinCall> &skinCalls() { return *env->skinCalls; }
    RecordingVolume &mainVolume() { return static_cast<RecordingVolume &>(*window->系统音量1); }

    void storeSettings(const QByteArray &content)
    {
        QFile file(env->配置文件().路径());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void start()
    {
        TestPlatform::start(state, std::make_unique<RecordingEngine>(nullptr));
        window = new app::主窗口(state, env->platform, env->desktop);
        runtime::loadWindow(*window, *window);
    }
    app::设置窗口 *openSettings()
    {
        window->控件().按钮4->click();
        // A window of its own, with no parent.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<app::设置窗口 *>(w); found && !found->testAttribute(Qt::WA_WState_Hidden))
                return found;
        return nullptr;
    }
    static RecordingVolume &volumeOf(app::设置窗口 &settings)
    {
        return static_cast<RecordingVolume &>(*settings.系统音量1);
    }

private slots:
    void init()
    {
        prompts = std::make_unique<ScriptedPrompts>();
        env = std::make_unique<TestPlatform>();
        state = app::ProcessState();
    }
    void cleanup()
    {
        delete window;
        env.reset();
        prompts.reset();
    }

    // The stored index is compared as text: only "0" … "32" name a skin,
    // nothing stored is skin 0, anything else no skin at all.
    void start_up_hands_the_stored_skin_to_the_engine_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("skin");
        QTest::newRow("no file") << QByteArray() << 0;
        QTest::newRow("empty value") << QByteArray("[Skin]\nhbq=\n") << 0;
        QTest::newRow("0") << QByteArray("[Skin]\nhbq=0\n") << 0;
        QTest::newRow("32") << QByteArray("[Skin]\nhbq=32\n") << 32;
        QTest::newRow("33") << QByteArray("[Skin]\nhbq=33\n") << -1;
        QTest::newRow("-1") << QByteArray("[Skin]\nhbq=-1\n") << -1;
        QTest::newRow("05") << QByteArray("[Skin]\nhbq=05\n") << -1;
    }
    void start_up_hands_the_stored_skin_to_the_engine()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, skin);
        if (!settings.isEmpty())
            storeSettings(settings);
        start();

        QCOMPARE(skinCalls().size(), 1u);
        const SkinCall &call = skinCalls().front();
        if (skin < 0) {
            QVERIFY(call.bytes.isEmpty());
            QVERIFY(state.皮肤数据.isEmpty());
        } else {
            QCOMPARE(call.bytes, skins::内置皮肤(skin));
        }
        const QByteArray stored = settings.mid(settings.indexOf('=') + 1).trimmed();
        QCOMPARE(state.皮肤序号文本, QString::fromLatin1(settings.isEmpty() ? QByteArray() : stored));
        QVERIFY(!QFile::exists(env->配置文件().路径()) || !settings.isEmpty()); // a start writes nothing
    }

    // The list opens on the skin in use, or on nothing when there is none.
    void the_list_shows_the_skin_in_use_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("selected");
        QTest::newRow("nothing stored") << QByteArray() << 0;
        QTest::newRow("MSN") << QByteArray("[Skin]\nhbq=9\n") << 9;
        QTest::newRow("no skin") << QByteArray("[Skin]\nhbq=abc\n") << -1;
    }
    void the_list_shows_the_skin_in_use()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, selected);
        if (!settings.isEmpty())
            storeSettings(settings);
        start();
        app::设置窗口 *settingsWindow = openSettings();
        QVERIFY(settingsWindow);
        QCOMPARE(settingsWindow->控件().组合框1->count(), skins::kSkinCount);
        QCOMPARE(settingsWindow->控件().组合框1->itemText(32), skins::皮肤名称(32));
        QCOMPARE(settingsWindow->控件().组合框1->currentIndex(), selected);
    }

    // Apply hands the chosen skin over and stores nothing; OK also stores
    // it and closes; Cancel keeps what was applied for this run.
    void apply_ok_and_cancel()
    {
        start();
        QPointer<app::设置窗口> settings = openSettings();
        auto &ui = settings->控件();
        ui.组合框1->setCurrentIndex(9);
        ui.按钮2->click();
        QCOMPARE(skinCalls().back().bytes, skins::内置皮肤(9));
        QVERIFY(settings->isVisible());
        QVERIFY(env->配置文件().读设置(settings::皮肤项).isEmpty());

        ui.按钮3->click();
        QTRY_VERIFY(!settings);
        QCOMPARE(skinCalls().size(), 2u); // start-up, apply
        QCOMPARE(state.皮肤数据, skins::内置皮肤(9));
        QVERIFY(env->配置文件().读设置(settings::皮肤项).isEmpty());

        // Reopened, the list shows the skin in use, not the stored one.
        settings = openSettings();
        QCOMPARE(settings->控件().组合框1->currentIndex(), 9);
        settings->控件().组合框1->setCurrentIndex(12);
        settings->控件().按钮1->click();
        QTRY_VERIFY(!settings);
        QCOMPARE(skinCalls().back().bytes, skins::内置皮肤(12));
        QCOMPARE(env->配置文件().读设置(settings::皮肤项), QStringLiteral("12"));
    }

    // With no skin in use and nothing chosen, OK hands the empty skin over
    // again and stores "-1".
    void ok_without_a_selection()
    {
        storeSettings("[Skin]\nhbq=-1\n");
        start();
        QPointer<app::设置窗口> settings = openSettings();
        QCOMPARE(settings->控件().组合框1->currentIndex(), -1);
        settings->控件().按钮1->click();
        QCOMPARE(skinCalls().size(), 2u);
        QVERIFY(skinCalls().back().bytes.isEmpty());
        QCOMPARE(env->配置文件().读设置(settings::皮肤项), QStringLiteral("-1"));
    }

    // Nothing stored stands for the full level the stream has by itself.
    void start_up_restores_the_volume_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing stored") << QByteArray() << 101 << 65000 << QStringLiteral("当前音量：100");
        QTest::newRow("empty value") << QByteArray("[Sound]\nsize=\n") << 101 << 65000
                                     << QStringLiteral("当前音量：100");
        QTest::newRow("61") << QByteArray("[Sound]\nsize=61\n") << 61 << 39000 << QStringLiteral("当前音量：60");
        QTest::newRow("1") << QByteArray("[Sound]\nsize=1\n") << 1 << 0 << QStringLiteral("当前音量：0");
        // Read as any number is; the slider then holds it in its range.
        QTest::newRow("not a number") << QByteArray("[Sound]\nsize=abc\n") << 0 << -650
                                      << QStringLiteral("当前音量：0");
    }
    void start_up_restores_the_volume()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, position);
        QFETCH(int, level);
        QFETCH(QString, shown);
        if (!settings.isEmpty())
            storeSettings(settings);
        start();
        QCOMPARE(state.音量值, position);
        QCOMPARE(mainVolume().levels, (std::vector<std::pair<int, int>>{{level, level}}));

        app::设置窗口 *settingsWindow = openSettings();
        QCOMPARE(settingsWindow->控件().滑块条1->value(), std::clamp(position, 1, 101));
        QCOMPARE(settingsWindow->控件().标签3->text(), shown);
        QVERIFY(volumeOf(*settingsWindow).levels.empty()); // opening alone sets nothing
        if (settings.isEmpty())
            QVERIFY(!QFile::exists(env->配置文件().路径())); // and writes nothing
    }

    void the_slider_sets_shows_and_stores_the_volume_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("level");
        QTest::newRow("lowest") << 1 << 0;
        QTest::newRow("middle") << 51 << 32500;
        QTest::newRow("highest") << 101 << 65000;
    }
    void the_slider_sets_shows_and_stores_the_volume()
    {
        QFETCH(int, position);
        QFETCH(int, level);
        start();
        app::设置窗口 *settings = openSettings();
        settings->控件().滑块条1->setValue(position == 101 ? 100 : 101); // a move first, so the next is one
        settings->控件().滑块条1->setValue(position);
        QCOMPARE(volumeOf(*settings).levels.back(), std::make_pair(level, level));
        QCOMPARE(state.音量值, position);
        QCOMPARE(settings->控件().标签3->text(), QStringLiteral("当前音量：") + QString::number(position - 1));
        QCOMPARE(env->配置文件().读设置(settings::音量项), QString::number(position));
        QVERIFY(prompts->messages.empty());
    }

    // Without a sound server: a warning at start and at every move, while
    // the label and the stored value still follow the slider.
    void an_unreachable_mixer_warns_and_the_slider_still_counts()
    {
        env->platform.makeVolume = [] {
            auto volume = std::make_unique<RecordingVolume>();
            volume->reachable = false;
            return volume;
        };
        start();
        QCOMPARE(prompts->messages.size(), 1u);
        QCOMPARE(prompts->messages[0].text, kWarning);
        QCOMPARE(prompts->messages[0].kind, runtime::MessageKind::Warning);
        QVERIFY(mainVolume().levels.empty());

        app::设置窗口 *settings = openSettings();
        settings->控件().滑块条1->setValue(30);
        settings->控件().滑块条1->setValue(31);
        QCOMPARE(prompts->messages.size(), 3u);
        QVERIFY(volumeOf(*settings).levels.empty());
        QCOMPARE(settings->控件().标签3->text(), QStringLiteral("当前音量：30"));
        QCOMPARE(env->配置文件().读设置(settings::音量项), QStringLiteral("31"));
    }

    // A mixer elsewhere changed the volume: the slider's level goes back,
    // scaled, once; our own change raises no news, so nothing loops.
    void an_outside_change_gets_the_sliders_level_back()
    {
        start();
        app::设置窗口 *settings = openSettings();
        settings->控件().滑块条1->setValue(41);
        RecordingVolume &volume = volumeOf(*settings);
        QCOMPARE(volume.levels.size(), 1u);
        volume.changeOutside(5000, 5000);
        QCOMPARE(volume.levels.size(), 2u);
        QCOMPARE(volume.levels.back(), std::make_pair(26000, 26000));
    }

    void one_settings_window_at_a_time()
    {
        start();
        QPointer<app::设置窗口> first = openSettings();
        window->控件().按钮4->click();
        int open = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            open += dynamic_cast<app::设置窗口 *>(w) != nullptr;
        QCOMPARE(open, 1);
        QVERIFY(first && first->isVisible());
    }

    void the_settings_window_as_designed()
    {
        start();
        app::设置窗口 *settings = openSettings();
        auto &ui = settings->控件();
        QCOMPARE(settings->windowTitle(), QStringLiteral("设置"));
        QCOMPARE(settings->minimumSize(), settings->maximumSize()); // a fixed border
        QVERIFY(!ui.选择框1->isEnabled() && !ui.选择框1->isChecked());
        QCOMPARE(ui.滑块条1->minimum(), 1);
        QCOMPARE(ui.滑块条1->maximum(), 101);
        QCOMPARE(ui.滑块条1->pageStep(), 5);
        QVERIFY(ui.超级链接框1->text().contains(QStringLiteral("href=")));
    }

    // The home page link keeps to the skin's text colour: the palette's link
    // blue would vanish on a dark skin.
    void the_link_takes_the_skins_text_colour()
    {
        start();
        app::设置窗口 *settings = openSettings();
        qApp->setStyleSheet(QStringLiteral("QLabel { color: rgb(250, 200, 0); }"));
        const QString link = settings->控件().超级链接框1->text();
        qApp->setStyleSheet(QString());
        QVERIFY2(link.contains(QStringLiteral("#fac800")), qPrintable(link));
        QVERIFY(link.contains(QString::fromUtf16(settings::build::kHomePage)));
    }

    // Every control says what it is to a screen reader and is reached with
    // Tab, in the order of the window.
    void every_control_is_named_and_in_the_tab_order()
    {
        start();
        app::设置窗口 *settings = openSettings();
        auto &ui = settings->控件();
        const QList<QWidget *> controls = settingsControls(ui);
        for (QWidget *control : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
        }
        QCOMPARE(focusChainOf(controls), controls);
    }

    // The loader looks in the program directory only; without the library
    // there, skins do nothing and nothing fails.
    void without_the_engine_library_skins_do_nothing()
    {
        skins::LibrarySkinEngine engine(env->directory());
        const QByteArray block = skins::内置皮肤(8);
        engine.apply(block);
        engine.apply({});
        QVERIFY(qApp->styleSheet().isEmpty());
    }
};

QTEST_MAIN(SkinsAndVolumeTest)
#include "test_skins_and_volume.moc"
