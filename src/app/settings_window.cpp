#include "app/settings_window.h"

#include "app/corrections_editor.h"
#include "app/skin_steps.h"
#include "app/speech_rules_editor.h"
#include "app/volume_steps.h"
#include "program_settings.h"
#include "runtime/browser.h"
#include "runtime/prompts.h"
#include "speech_rules/rules_file.h"
#include "ui_settings_window.h"

#include <QEvent>
#include <QPushButton>
#include <QTabWidget>

namespace app {

设置窗口::设置窗口(ProcessState &state, const Platform &platform, skins::SkinEngine &engine)
    : 系统音量1(platform.makeVolume())
    , m_state(state)
    , m_engine(engine)
    , 配置文件(platform.programDirectory)
    , m_ui(std::make_unique<Ui::设置窗口设计>())
{
    m_ui->setupUi(this);
    addReadingTabs(platform.programDirectory);
    runtime::setUpSmallWindow(*this);
    显示主页链接();
    m_ui->超级链接框1->installEventFilter(this);
    m_ui->超级链接框1->setAccessibleName(QStringLiteral("打开糯鸥网主页"));
    m_ui->超级链接框1->setAccessibleDescription(QString::fromUtf16(settings::build::kHomePage));
    系统音量1->setObjectName(QStringLiteral("系统音量1"));
    连接事件();
}

设置窗口::~设置窗口() = default;

// Below the design's controls, which keep their places: the window grows
// to hold two tables. The next reading reads both files afresh.
void 设置窗口::addReadingTabs(const base::ProgramDirectory &directory)
{
    constexpr int kWidth = 560;
    constexpr int kTabsHeight = 300;
    auto *tabs = new QTabWidget(this);
    tabs->setAccessibleName(QStringLiteral("朗读规则和读音纠正"));
    auto *rules = new SpeechRulesEditor(tabs);
    const QString rulesFile = directory.file(speech_rules::kRulesFileName);
    const speech_rules::RulesRead read = speech_rules::readRules(rulesFile);
    rules->setRules(read.rules);
    rules->rulesChanged = [this, rules, rulesFile] {
        QString error;
        if (!speech_rules::writeRules(rulesFile, rules->rules(), &error))
            runtime::messageBox(this, error, runtime::MessageKind::Warning);
    };
    tabs->addTab(rules, QStringLiteral("朗读规则(&R)"));
    tabs->addTab(new CorrectionsEditor(directory.file(u"pronunciation.txt"), tabs), QStringLiteral("读音纠正(&P)"));
    const int top = height();
    tabs->setGeometry(8, top, kWidth - 16, kTabsHeight);
    resize(kWidth, top + kTabsHeight + 8);
}

void 设置窗口::连接事件()
{
    connect(m_ui->按钮1, &QPushButton::clicked, this, &设置窗口::按钮1_被单击);
    connect(m_ui->按钮2, &QPushButton::clicked, this, &设置窗口::按钮2_被单击);
    connect(m_ui->按钮3, &QPushButton::clicked, this, &设置窗口::按钮3_被单击);
    connect(m_ui->滑块条1, &QSlider::valueChanged, this, &设置窗口::滑块条1_位置被改变);
    connect(系统音量1.get(), &speech::SystemVolume::volumeChanged, this, &设置窗口::系统音量1_音量被改变);
    connect(m_ui->超级链接框1, &QLabel::linkActivated, this, &设置窗口::超级链接框1_被单击);
}

// The slider shows the stored volume without raising its change event, so
// opening the window alone neither sets the mixer nor writes.
void 设置窗口::created()
{
    runtime::setSliderPosition(*m_ui->滑块条1, 读取音量位置(配置文件));
    显示音量(m_ui->滑块条1->value());
    const int inUse = 所用皮肤序号(m_state);
    if (inUse >= 0)
        m_ui->组合框1->setCurrentIndex(inUse);
}

void 设置窗口::显示音量(int position)
{
    m_ui->标签3->setText(QStringLiteral("当前音量：") + QString::number(position - 1));
}

// A selection outside the list hands the skin in use to the engine again.
void 设置窗口::选用并应用所选皮肤()
{
    选用皮肤(m_state, m_ui->组合框1->currentIndex());
    应用皮肤(m_state, m_engine);
}

void 设置窗口::按钮1_被单击()
{
    选用并应用所选皮肤();
    配置文件.写设置(settings::皮肤项, m_ui->组合框1->currentIndex());
    close();
}

void 设置窗口::按钮2_被单击() { 选用并应用所选皮肤(); }

// What was applied or set stays; nothing is undone.
void 设置窗口::按钮3_被单击() { close(); }

void 设置窗口::滑块条1_位置被改变(int position)
{
    m_state.音量值 = position;
    设置系统音量(this, *系统音量1, m_state.音量值);
    显示音量(m_ui->滑块条1->value());
    配置文件.写设置(settings::音量项, m_ui->滑块条1->value());
}

// A mixer elsewhere changed the speech's volume: the slider's level is put
// back, scaled as the slider scales it. Our own changes raise no such news,
// so the two never set each other off.
void 设置窗口::系统音量1_音量被改变()
{
    const int level = 音量级别(m_ui->滑块条1->value());
    系统音量1->setLevels(level, level);
}

// A link takes the palette's link colour, which no skin sets: dark blue on
// a dark skin. It is drawn in the label's own text colour, underlined.
void 设置窗口::显示主页链接()
{
    const QString home = QString::fromUtf16(settings::build::kHomePage).toHtmlEscaped();
    const QString colour = m_ui->超级链接框1->palette().color(QPalette::WindowText).name();
    m_ui->超级链接框1->setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%1</a>").arg(home, colour));
}

bool 设置窗口::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->超级链接框1 && event->type() == QEvent::StyleChange)
        显示主页链接();
    return QWidget::eventFilter(watched, event);
}

void 设置窗口::超级链接框1_被单击()
{
    runtime::openUrlOrOfferCopy(this, QString::fromUtf16(settings::build::kHomePage));
}

} // namespace app
