#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace runtime {

// The desktop's default browser, behind a seam so tests can say whether
// one opens without starting a real one.
class Browser {
public:
    virtual ~Browser() = default;
    // True when the desktop took the address to a browser.
    virtual bool open(const QUrl &address) = 0;
};

// Replaces the desktop's browser until the returned guard goes away (tests).
class BrowserOverride {
public:
    explicit BrowserOverride(Browser &browser);
    ~BrowserOverride();
    BrowserOverride(const BrowserOverride &) = delete;
    BrowserOverride &operator=(const BrowserOverride &) = delete;

private:
    Browser *m_previous;
};

// The browser in force: the desktop's, or a test's.
Browser &browser();

// Hands an address to the browser in force; false when none opened it.
bool openUrl(const QString &address);

// The same, and where no browser opens it, says so and offers to copy the
// address to the clipboard. True when a browser opened it.
bool openUrlOrOfferCopy(QWidget *parent, const QString &address);

} // namespace runtime
