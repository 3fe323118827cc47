#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace speech {

class ExportTicket;

// Share of the text exported so far, 0 … 1; returning false cancels.
using ExportProgress = std::function<bool(double share)>;

// An export to a sound file running on the engine's worker. Lives on the thread
// that started it and reports there through its signals, so a window can
// show a progress dialog and keep repainting while the file is written.
// Dropping the job cancels the export; a failed or cancelled export leaves
// no file at the chosen path.
class ExportJob : public QObject {
    Q_OBJECT
public:
    explicit ExportJob(std::shared_ptr<ExportTicket> ticket, QObject *parent = nullptr);
    ~ExportJob() override;

    void cancel();
    // Whether a cancel was asked for, by cancel() or by wait()'s progress.
    bool cancelRequested() const;
    bool isFinished() const;
    bool succeeded() const;
    double progress() const;
    QString errorString() const;

    // Blocks until the export ends; true when the file is complete. Calls
    // `progress` on this thread whenever the share grew and at least every
    // 50 ms, so it can keep an event loop going; returning false cancels.
    bool wait(const ExportProgress &progress = {});

signals:
    void progressChanged(double share);
    void finished(bool ok);

private:
    void deliver();

    std::shared_ptr<ExportTicket> m_ticket;
    double m_shownShare = 0;
    bool m_finishedShown = false;
};

} // namespace speech
