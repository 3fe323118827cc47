// The main window in every built-in skin, through the real skin engine
// library: each skin gives a look of its own, and a picture sheet of all 33
// is written into the build folder for a person to look at side by side.
#include "app/main_window.h"
#include "app/skin_steps.h"
#include "skin_loader/library/library_skin_engine.h"
#include "skin_set/builtin_skins.h"
#include "support/test_platform.h"
#include "ui_main_window.h"

#include <QApplication>
#include <QPainter>
#include <QtTest>

class SkinSheetTest : public QObject {
    Q_OBJECT

private slots:
    void every_skin_has_a_look_of_its_own()
    {
        TestPlatform env;
        app::ProcessState state;
        TestPlatform::start(state, std::make_unique<RecordingEngine>(nullptr));
        app::主窗口 window(state, env.platform, env.desktop);
        runtime::loadWindow(window, window);
        window.控件().按钮2->click(); // the panel open, so its buttons show too
        QTRY_VERIFY(window.控件().按钮3->isVisible());
        skins::LibrarySkinEngine engine(base::ProgramDirectory(QStringLiteral(NUOOU_PROGRAM_DIR)));

        const auto look = [&] {
            QApplication::processEvents();
            return window.grab().toImage();
        };
        state.皮肤数据.clear(); // start-up chose skin 0, for an engine that only records
        app::应用皮肤(state, engine);
        const QImage plain = look();
        QList<QImage> looks;
        for (int index = 0; index < skins::kSkinCount; ++index) {
            app::选用皮肤(state, index);
            app::应用皮肤(state, engine);
            const QImage image = look();
            QVERIFY2(image != plain, qPrintable(skins::皮肤名称(index)));
            for (qsizetype other = 0; other < looks.size(); ++other)
                QVERIFY2(image != looks[other],
                         qPrintable(skins::皮肤名称(index) + QStringLiteral(" = ") + skins::皮肤名称(int(other))));
            looks << image;
        }
        state.皮肤数据.clear();
        app::应用皮肤(state, engine);
        QCOMPARE(qApp->styleSheet(), QString());

        // Six across, each with its name below.
        constexpr int kColumns = 6;
        constexpr int kCaption = 24;
        const QSize cell = plain.size() / 2;
        QImage sheet(cell.width() * kColumns, (cell.height() + kCaption) * ((looks.size() + kColumns - 1) / kColumns),
                     QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (qsizetype i = 0; i < looks.size(); ++i) {
            const QPoint at(int(i % kColumns) * cell.width(), int(i / kColumns) * (cell.height() + kCaption));
            painter.drawImage(QRect(at, cell), looks[i]);
            painter.drawText(QRect(at + QPoint(0, cell.height()), QSize(cell.width(), kCaption)), Qt::AlignCenter,
                             QString::number(i) + QStringLiteral(" ") + skins::皮肤名称(int(i)));
        }
        painter.end();
        const QString path = QStringLiteral(NUOOU_BUILD_DIR "/skins-sheet.png");
        QVERIFY(sheet.save(path));
        qInfo().noquote() << "The main window in every skin:" << path;
    }
};

QTEST_MAIN(SkinSheetTest)
#include "test_skin_sheet.moc"
