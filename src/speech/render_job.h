#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace speech {

class RenderTicket;

// Share of the text rendered so far, 0 … 1; returning false cancels.
using RenderProgress = std::function<bool(double share)>;

// A render to a WAV file running on the engine's worker. Lives on the thread
// that started it and reports there through its signals, so a window can
// show a progress dialog and keep repainting while the file is written.
// Dropping the job cancels the render; a failed or cancelled render leaves
// no file at the chosen path.
class RenderJob : public QObject {
    Q_OBJECT
public:
    explicit RenderJob(std::shared_ptr<RenderTicket> ticket, QObject *parent = nullptr);
    ~RenderJob() override;

    void cancel();
    // Whether a cancel was asked for, by cancel() or by wait()'s progress.
    bool cancelRequested() const;
    bool isFinished() const;
    bool succeeded() const;
    double progress() const;
    QString errorString() const;

    // Blocks until the render ends; true when the file is complete. Calls
    // `progress` on this thread whenever the share grew and at least every
    // 50 ms, so it can keep an event loop going; returning false cancels.
    bool wait(const RenderProgress &progress = {});

signals:
    void progressChanged(double share);
    void finished(bool ok);

private:
    void deliver();

    std::shared_ptr<RenderTicket> m_ticket;
    double m_shownShare = 0;
    bool m_finishedShown = false;
};

} // namespace speech
