#include "shell/shell.h"

#include <QEvent>
#include <QWidget>

#include <vector>

namespace shell {

// Our procedure chain in front of one window, as an event filter: each event
// goes through the chain, and reaches the window only when the chain hands
// it on to the window's own handling.
class Shell::Subclass final : public QObject {
public:
    Subclass(Shell &shell, QWidget &window, quintptr handle)
        : QObject(&shell)
        , m_handle(handle)
    {
        window.installEventFilter(this);
    }

    WindowProcedure procedure;

    // Marks the event in lParam as handed on; false when it is not one of
    // the events under way.
    bool handOn(qintptr lParam)
    {
        for (Delivery &delivery : m_deliveries) {
            if (reinterpret_cast<qintptr>(delivery.event) == lParam) {
                delivery.handedOn = true;
                return true;
            }
        }
        return false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_deliveries.push_back({event, false});
        // A copy: the procedure may replace itself while it runs.
        const WindowProcedure current = procedure;
        current(m_handle, kFirstEventMessage + quint32(event->type()), 0, reinterpret_cast<qintptr>(event));
        const bool handedOn = m_deliveries.back().handedOn;
        m_deliveries.pop_back();
        return !handedOn;
    }

private:
    struct Delivery {
        QEvent *event;
        bool handedOn;
    };
    const quintptr m_handle;
    std::vector<Delivery> m_deliveries; // nested when a handler sends events of its own
};

Shell::Shell(std::unique_ptr<NotificationArea> area)
    : m_area(std::move(area))
{
    // A tray that appears again has lost our icon: every window hears of it
    // under the message name the desktop shell uses.
    if (m_area)
        connect(m_area.get(), &NotificationArea::appeared, this,
                [this] { broadcast(registerWindowMessage("TaskbarCreated")); });
}

Shell::~Shell() = default;

WindowProcedure Shell::setWindowProcedure(quintptr window, WindowProcedure procedure)
{
    QWidget *widget = QWidget::find(WId(window));
    if (!widget)
        return {};
    Subclass *&subclass = m_subclasses[window];
    if (!subclass) {
        subclass = new Subclass(*this, *widget, window);
        subclass->procedure = [this](quintptr w, quint32 m, quintptr wp, qintptr lp) {
            return ownProcedure(w, m, wp, lp);
        };
        // The last message a window gets: its procedure hears of the end
        // while the loop still runs, and the chain goes with the window.
        connect(widget, &QObject::destroyed, this, [this, window] {
            std::unique_ptr<Subclass> gone(m_subclasses.take(window));
            if (gone)
                gone->procedure(window, kDestroyMessage, 0, 0);
        });
    }
    return std::exchange(subclass->procedure, std::move(procedure));
}

// What the window does with a message no procedure in front of it answered.
qintptr Shell::ownProcedure(quintptr window, quint32 message, quintptr, qintptr lParam)
{
    if (message >= kFirstEventMessage) {
        if (Subclass *subclass = m_subclasses.value(window))
            subclass->handOn(lParam);
        return 0;
    }
    if (message == kGetIconMessage) {
        const QWidget *widget = QWidget::find(WId(window));
        const QIcon icon = widget ? widget->windowIcon() : QIcon();
        if (icon.isNull())
            return 0;
        const auto handle = quintptr(icon.cacheKey());
        m_icons.insert(handle, icon);
        return qintptr(handle);
    }
    return 0;
}

quint32 Shell::registerWindowMessage(QByteArrayView name)
{
    const QByteArray key = name.toByteArray().toLower();
    if (const auto found = m_registered.constFind(key); found != m_registered.cend())
        return *found;
    const quint32 number = kFirstRegisteredMessage + quint32(m_registered.size());
    m_registered.insert(key, number);
    return number;
}

qintptr Shell::sendMessage(quintptr window, quint32 message, quintptr wParam, qintptr lParam)
{
    if (Subclass *subclass = m_subclasses.value(window)) {
        const WindowProcedure current = subclass->procedure;
        return current(window, message, wParam, lParam);
    }
    if (!QWidget::find(WId(window)))
        return 0;
    return ownProcedure(window, message, wParam, lParam);
}

void Shell::broadcast(quint32 message)
{
    const QList<quintptr> windows = m_subclasses.keys();
    for (quintptr window : windows)
        sendMessage(window, message, 0, 0);
}

bool Shell::notifyIcon(quint32 message, const 托盘图标记录 &record)
{
    return m_area && m_area->notifyIcon(message, record, m_icons.value(record.hIcon));
}

} // namespace shell
