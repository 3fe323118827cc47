/*
 * Talks to the X server through xcb to count the notification-area icons a given process has
 * docked, and runs a panel process that hosts such icons. TrayDisplay keeps one connection.
 * trayOwner finds who holds the tray selection of its screen. dockedIcons walks the windows of
 * that owner's client and counts those whose _NET_WM_PID matches. TrayHost::start and stop judge
 * the panel ready or gone by that selection owner, and each wait is bounded by kTimeoutMs.
 */
#include "tray_host.h"

#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kTimeoutMs = 10000;

// The caller must free each xcb reply; this ties the reply to free, so early returns cannot leak
// it. An error gives a null reply, which callers test.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply *reply)
{
    return {reply, &std::free};
}

} // namespace

TrayDisplay::TrayDisplay()
    : m_connection(xcb_connect(nullptr, &m_screen))
{}

TrayDisplay::~TrayDisplay() { xcb_disconnect(m_connection); }

bool TrayDisplay::isOpen() const { return !xcb_connection_has_error(m_connection); }

xcb_window_t TrayDisplay::trayOwner()
{
    // Example: on screen 0 the selection is _NET_SYSTEM_TRAY_S0.
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_screen);
    const auto owner = owned(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom(name)), nullptr));
    return owner ? owner->owner : XCB_NONE;
}

// Windows of one client share the bits outside the server's resource id mask.
int TrayDisplay::dockedIcons(qint64 pid)
{
    const xcb_window_t owner = trayOwner();
    if (owner == XCB_NONE)
        return 0;
    // Example: with mask 0x001FFFFF, windows 0x04400012 and 0x04400A31 both keep 0x04400000, so
    // they count as one client's.
    const quint32 clientBits = ~xcb_get_setup(m_connection)->resource_id_mask;
    // The panel's windows on the root, or inside the frames a window
    // manager puts them in.
    const auto panels = [&](xcb_window_t window) { return (window & clientBits) == (owner & clientBits); };
    QList<xcb_window_t> tops = children(root());
    for (const xcb_window_t frame : children(root()))
        if (!panels(frame))
            tops += children(frame);
    int count = 0;
    for (const xcb_window_t top : std::as_const(tops)) {
        if (panels(top))
            count += windowsBelow(top, pid);
    }
    return count;
}

xcb_atom_t TrayDisplay::atom(const QByteArray &name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, false, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_window_t TrayDisplay::root()
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < m_screen; ++i)
        xcb_screen_next(&screens);
    return screens.data->root;
}

QList<xcb_window_t> TrayDisplay::children(xcb_window_t window)
{
    const auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return {}; // gone meanwhile
    const xcb_window_t *first = xcb_query_tree_children(tree.get());
    return QList<xcb_window_t>(first, first + xcb_query_tree_children_length(tree.get()));
}

int TrayDisplay::windowsBelow(xcb_window_t window, qint64 pid)
{
    int count = 0;
    for (const xcb_window_t child : children(window))
        count += (pidOf(child) == pid) + windowsBelow(child, pid);
    return count;
}

qint64 TrayDisplay::pidOf(xcb_window_t window)
{
    const auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, false, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    // Anything but one 32-bit cardinal, including a missing property, gives 0.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

bool TrayHost::start()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(
        QStringLiteral("trayer"),
        {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--widthtype"), QStringLiteral("request")});
    // A started process is not enough; the panel can take icons only once a selection owner
    // appears.
    return m_process.waitForStarted(kTimeoutMs)
        && QTest::qWaitFor([this] { return m_display.trayOwner() != XCB_NONE; }, kTimeoutMs);
}

bool TrayHost::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // If the panel has not ended within the timeout, it is killed and waited on again with
        // Qt's default timeout.
        if (!m_process.waitForFinished(kTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    return QTest::qWaitFor([this] { return m_display.trayOwner() == XCB_NONE; }, kTimeoutMs);
}
