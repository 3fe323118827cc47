/*
 * Runs the import on a worker thread while a local event loop keeps the window going, and returns
 * its result once the worker ends. The worker and this call share only an atomic cancel flag and
 * an atomic progress count. A timer copies that count into the progress dialog, whose cancel sets
 * the flag. The loop quits when the watcher reports the future finished.
 */
#include "app/book_import.h"
#include "books/pdf/pdf_book.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#include <memory>

namespace app {
namespace {

constexpr int kShowProgressAfterMs = 400; // a small book is there before the dialog would be
constexpr int kProgressSteps = 1000;

} // namespace

books::ImportResult importBookShowingProgress(QWidget &window, const QString &path)
{
    // Shared with the worker, which may outlive this call when the window
    // goes while it runs.
    struct Shared {
        std::atomic<bool> cancel = false;
        std::atomic<int> done = 0; // of kProgressSteps
    };
    const auto shared = std::make_shared<Shared>();
    QFutureWatcher<books::ImportResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([path, shared] {
        const books::ImportControl control{
            .cancel = &shared->cancel,
            .progress = [shared](double part) { shared->done = int(part * kProgressSteps); },
        };
        return books::importAnyBookFile(path, control);
    }));

    QProgressDialog progress(QStringLiteral("正在导入 %1……").arg(QFileInfo(path).fileName()), QStringLiteral("取消"), 0,
                             kProgressSteps, &window);
    progress.setWindowTitle(QStringLiteral("导入"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kShowProgressAfterMs);
    // Reaching the maximum neither closes nor resets the dialog; reset() below hides it once.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [shared] { shared->cancel = true; });
    QTimer tick;
    // The worker never touches the dialog; the GUI thread polls its count every 50 ms.
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] { progress.setValue(shared->done); });
    tick.start(50);
    if (!watcher.isFinished())
        loop.exec();
    tick.stop();
    progress.reset();
    watcher.waitForFinished();
    return watcher.result();
}

} // namespace app
