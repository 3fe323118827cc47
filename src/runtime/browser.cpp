/*
 * Sends every address through one current Browser, which is a QDesktopServices one at the start. A
 * BrowserOverride swaps in another for its lifetime and restores the one before it, so overrides
 * must end in reverse order.
 */
#include "runtime/browser.h"

#include "runtime/prompts.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

namespace runtime {
namespace {

const QString 无法打开浏览器提示 = QStringLiteral("无法打开浏览器。要复制网址吗？");

class DesktopBrowser final : public Browser {
public:
    bool open(const QUrl &address) override { return QDesktopServices::openUrl(address); }
};

DesktopBrowser desktopBrowser;
Browser *current = &desktopBrowser;

} // namespace

BrowserOverride::BrowserOverride(Browser &browser)
    : m_previous(current)
{
    current = &browser;
}
BrowserOverride::~BrowserOverride() { current = m_previous; }

Browser &browser() { return *current; }

bool openUrl(const QString &address) { return current->open(QUrl::fromUserInput(address)); }

bool openUrlOrOfferCopy(QWidget *parent, const QString &address)
{
    if (openUrl(address))
        return true;
    // Only a Yes copies the address; the result stays false either way.
    if (messageBox(parent, 无法打开浏览器提示, MessageKind::Question) == Answer::Yes)
        QGuiApplication::clipboard()->setText(address);
    return false;
}

} // namespace runtime
