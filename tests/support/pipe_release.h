#pragma once

// Runs what may wait in open() on a named pipe, and lets it go should it
// wait: a fault then fails the test instead of hanging it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <unistd.h>

namespace support {

// Runs `work` on a thread of its own. Should it still be busy after a few
// seconds, the pipe at `pipe` is opened for writing and closed again, which
// ends any open() waiting on it. False when `work` had to be let go.
inline bool finishesWithoutAWriter(const QString &pipe, const std::function<void()> &work)
{
    auto running = std::async(std::launch::async, work);
    if (running.wait_for(std::chrono::seconds(5)) != std::future_status::timeout) {
        running.get();
        return true;
    }
    // Until the waiting open() returns, a writer's open cannot fail for
    // want of a reader; once it returns, the reader needs no writer.
    while (running.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout) {
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    running.get();
    return false;
}

} // namespace support
