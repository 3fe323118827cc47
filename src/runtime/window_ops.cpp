#include "runtime/window_ops.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QSet>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <utility>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace runtime {

void waitDispatching(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
    loop.exec();
}

void setSliderPosition(QAbstractSlider &slider, int position)
{
    const QSignalBlocker quiet(&slider);
    slider.setValue(position);
}

quintptr windowHandle(QWidget &window) { return quintptr(window.winId()); }

// Qt keeps a window's opacity in whole 255ths, cut toward zero: half a step
// more keeps every level what it was given as. On X11 the new level waits in
// the connection's buffer until something else is drawn; a fade draws
// nothing, so the level is sent at once.
void setOpacity(quintptr window, int level)
{
    if (QWidget *widget = QWidget::find(WId(window))) {
        widget->setWindowOpacity((std::clamp(level, 0, 255) + 0.5) / 255.0);
        QGuiApplication::sync();
    }
}

int opacityLevel(const QWidget &window) { return qRound(window.windowOpacity() * 255); }

void setTimerInterval(QTimer &timer, int ms)
{
    if (ms <= 0)
        timer.stop();
    else
        timer.start(ms);
}

int outerWidth(const QWidget &window) { return window.frameGeometry().width(); }
int outerHeight(const QWidget &window) { return window.frameGeometry().height(); }

void setOuterWidth(QWidget &window, int width)
{
    window.resize(width - (outerWidth(window) - window.width()), window.height());
}

void setOuterHeight(QWidget &window, int height)
{
    window.resize(window.width(), height - (outerHeight(window) - window.height()));
}

void moveControl(QWidget &control, int left, int top, int width, int height)
{
    control.setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

bool installChineseTranslation()
{
    static QTranslator translator;
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    if (!translator.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

void installFontFallbacks()
{
    const QStringList cjk{QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei")};
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), cjk);
    QFont::insertSubstitutions(QStringLiteral("宋体"), cjk);
}

namespace {

// The program's widgets that screen readers must meet in a role of their
// own, known by their address alone: the factory is asked about every
// object, among them objects of libraries built without type information
// (the web engine's) and objects being destroyed, which must not be touched.
QHash<const QObject *, QAccessible::Role> &ownRoles()
{
    static QHash<const QObject *, QAccessible::Role> roles;
    return roles;
}

QAccessibleInterface *ownRoleAccessible(const QString &, QObject *object)
{
    const auto found = ownRoles().constFind(object);
    return found == ownRoles().cend() ? nullptr : new QAccessibleWidget(static_cast<QWidget *>(object), *found);
}

void giveRole(QWidget &widget, QAccessible::Role role)
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(ownRoleAccessible);
        return true;
    }();
    ownRoles().insert(&widget, role);
    QObject::connect(&widget, &QObject::destroyed, [](QObject *gone) { ownRoles().remove(gone); });
    // Asked about while its controls were set up, the widget may have an
    // interface of the plain kind already: the next question makes anew.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(&widget); made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void announceAsWindow(QWidget &window) { giveRole(window, QAccessible::Window); }

Announcer::Announcer(QWidget &window)
    : m_window(window)
    , m_label(new QLabel(&window))
    , m_fallback(new QTimer(this))
{
    m_label->setObjectName(QStringLiteral("播报"));
    m_label->setAccessibleName(QStringLiteral("提示"));
    m_label->setGeometry(0, 0, 0, 0);
    m_label->hide();
    giveRole(*m_label, QAccessible::Notification);
    m_fallback->setSingleShot(true);
    m_fallback->setInterval(2000);
    QObject::connect(m_fallback, &QTimer::timeout, this, [this] { show(std::exchange(m_waiting, {})); });
    window.installEventFilter(this);
}

void Announcer::announce(const QString &text)
{
    const QWidget *active = QApplication::activeWindow();
    if (!m_window.isVisible() || !active || active == &m_window) {
        m_fallback->stop();
        m_waiting.clear();
        show(text);
        return;
    }
    m_waiting = text;
    m_fallback->start();
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowActivate && !m_waiting.isEmpty()) {
        m_fallback->stop();
        // After the screen reader has taken in that the window is active
        // again, which it does in its own time.
        QTimer::singleShot(1000, this, [this] {
            if (!m_waiting.isEmpty())
                show(std::exchange(m_waiting, {}));
        });
    }
    return QObject::eventFilter(watched, event);
}

void Announcer::show(const QString &text)
{
    m_label->hide();
    m_label->setText(text);
    m_label->setAccessibleName(text);
    m_label->show();
}

QAction *addWindowAction(QWidget &window, const QString &name, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(name, &window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    return action;
}

void setUpSmallWindow(QWidget &window)
{
    window.move(50, 50); // Designer keeps only the size of a top-level window
    window.setAttribute(Qt::WA_DeleteOnClose);
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(window.size());
}

void bringToFront(QWidget &window)
{
    window.showNormal();
    window.raise();
    window.activateWindow();
}

void loadWindow(QWidget &widget, Window &window)
{
    announceAsWindow(widget);
    window.created();
    widget.show();
}

namespace {

// The signal handler may only write to a pipe; the event loop reads it.
int terminationPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(terminationPipe[1], &byte, 1);
}

} // namespace

void closeOnTerminationSignals(QWidget &startWindow)
{
    if (terminationPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &startWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, &startWindow, [&startWindow] {
        char byte;
        [[maybe_unused]] const auto read = ::read(terminationPipe[0], &byte, 1);
        startWindow.close();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void runMessageLoop(QWidget &startWindow)
{
    QEventLoop loop;
    QObject::connect(&startWindow, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace runtime
