#include "shell/system_tray/system_tray_area.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QSocketNotifier>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace shell {
namespace {

// The name the tray of a StatusNotifierItem desktop (KDE, GNOME with its
// extension, most panels today) takes on the session bus.
const QString kStatusNotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// An icon the tray can show: one without an image gets the program's own.
QIcon shownIcon(const QIcon &icon) { return icon.isNull() ? QApplication::windowIcon() : icon; }

// Replies and events of xcb are the caller's to free.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

} // namespace

// Who owns the system-tray selection of the default screen, on a connection
// of our own, so that Qt's connection and its event handling stay untouched.
// XFixes tells of every change of owner; a tray that starts takes the
// selection, and that is the moment the area reports.
class SystemTrayArea::SelectionWatch final {
public:
    // Null when there is no X display to watch, or it lacks XFixes.
    static std::unique_ptr<SelectionWatch> start(std::function<void()> appeared)
    {
        // Qt shows its icon in an X11 tray only on its xcb platform; under
        // Wayland or offscreen an X tray (if any) is not where the icon goes.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        int screenNumber = 0;
        xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
        std::unique_ptr<SelectionWatch> watch(new SelectionWatch(connection, std::move(appeared)));
        if (xcb_connection_has_error(connection) || !watch->select(screenNumber))
            return nullptr;
        return watch;
    }

    ~SelectionWatch()
    {
        m_notifier.reset();
        xcb_disconnect(m_connection);
    }

    SelectionWatch(const SelectionWatch &) = delete;
    SelectionWatch &operator=(const SelectionWatch &) = delete;

private:
    SelectionWatch(xcb_connection_t *connection, std::function<void()> appeared)
        : m_connection(connection)
        , m_appeared(std::move(appeared))
    {}

    bool select(int screenNumber)
    {
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return false;
        m_firstEvent = xfixes->first_event;
        // XFixes answers nothing before the client has said which version it speaks.
        const auto version = owned(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (!version)
            return false;

        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem <= 0)
            return false;
        const xcb_window_t root = screens.data->root;

        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
        const auto atom = owned(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, false, quint16(name.size()), name.constData()), nullptr));
        if (!atom)
            return false;
        m_selection = atom->atom;

        // The owner going away is heard of too: a tray that starts again may
        // get the very window id its predecessor had.
        xcb_xfixes_select_selection_input(m_connection, root, m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        // Asked after selecting the events, so that no change falls between:
        // the tray that runs now is no news.
        const auto owner = owned(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
        if (!owner)
            return false;
        m_owner = owner->owner;

        m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
        // Replies to the requests above may have brought events along.
        readEvents();
        return true;
    }

    void readEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const auto freed = owned(event);
            if ((event->response_type & 0x7f) != m_firstEvent + XCB_XFIXES_SELECTION_NOTIFY)
                continue;
            const auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
            if (notify->selection != m_selection)
                continue;
            const xcb_window_t previous = m_owner;
            m_owner = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? notify->owner : XCB_NONE;
            if (m_owner != XCB_NONE && m_owner != previous)
                m_appeared();
        }
        // The display went away: its socket would stay readable for ever.
        if (xcb_connection_has_error(m_connection))
            m_notifier->setEnabled(false);
    }

    xcb_connection_t *const m_connection;
    const std::function<void()> m_appeared;
    quint8 m_firstEvent = 0;
    xcb_atom_t m_selection = XCB_NONE;
    xcb_window_t m_owner = XCB_NONE;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

SystemTrayArea::SystemTrayArea()
    : m_selectionWatch(SelectionWatch::start([this] { emit appeared(); }))
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto *hostWatch = new QDBusServiceWatcher(kStatusNotifierWatcher, bus,
                                                  QDBusServiceWatcher::WatchForRegistration, this);
        connect(hostWatch, &QDBusServiceWatcher::serviceRegistered, this, &NotificationArea::appeared);
    }
}

SystemTrayArea::~SystemTrayArea() = default;

bool SystemTrayArea::show(const QIcon &icon, const QString &tip)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    // The same icon again after a tray came back: Qt docks it in the new one.
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>(shownIcon(icon), this);
        m_icon->show();
    } else {
        m_icon->setIcon(shownIcon(icon));
    }
    // Neither X11 trays nor StatusNotifierItem hosts limit a tip's length.
    m_icon->setToolTip(tip);
    return true;
}

bool SystemTrayArea::showMessage(const QString &title, const QString &text)
{
    // Qt would show an empty balloon, which tells nothing.
    if (!m_icon || text.isEmpty())
        return false;
    // The time is Qt's own; a long text wraps in the balloon.
    m_icon->showMessage(title, text, QSystemTrayIcon::Information);
    return true;
}

void SystemTrayArea::hide()
{
    if (!m_icon)
        return;
    m_icon->hide();
    m_icon.reset();
}

} // namespace shell
