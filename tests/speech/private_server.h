#pragma once

#include "scoped_env.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, with one null sink, that the test
// can kill and start again on the same socket, and that is not running
// until it is started. Killed at its end.
class PrivateServer {
public:
    static constexpr const char *kSinkName = "private_null";

    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Where clients reach it, running or not, as PULSE_SERVER takes it.
    QString address() const;
    QString sinkName() const { return QString::fromLatin1(kSinkName); }

    // Starts it and waits until it answers; false when it does not.
    bool start();
    // Ends it at once, as a crash would: its clients find the socket dead.
    void kill();
    // Freezes it, as a hung server: it still takes connections (the system
    // queues them on its socket) but answers nothing, until resume().
    bool pause();
    bool resume();
    // Whether it answers a client (`pactl info`) within `timeoutMs`.
    bool answers(int timeoutMs) const;

    // Points the sound server clients this process makes from now on (and
    // the programs it starts) at this server and its sink, until the
    // returned value ends.
    ScopedEnv clientsHere() const
    {
        return ScopedEnv{{"PULSE_SERVER", address().toLocal8Bit()}, {"PULSE_SINK", kSinkName}};
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};
