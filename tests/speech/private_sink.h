#pragma once

#include "scoped_env.h"

#include <QString>

#include <optional>

// A null sink of the test's own on the sandbox's sound server, so that what
// a test plays and hears is its own when tests run side by side. Made before
// any engine, volume or recorder, e.g. as the test object's first member:
// while it lives it points PULSE_SINK (where this process's new streams go,
// and those of the programs it starts) and NUOOU_SINK (what MonitorRecorder
// and findSpeechSinkInput look at) at itself; at its end it takes the sink
// away again.
class PrivateSink {
public:
    PrivateSink();
    ~PrivateSink();
    PrivateSink(const PrivateSink &) = delete;
    PrivateSink &operator=(const PrivateSink &) = delete;

    // The sink's name; empty when it could not be made.
    QString name() const { return m_name; }

private:
    QString m_name;
    int m_module = -1;
    std::optional<ScopedEnv> m_env;
};

// Why the last PrivateSink could not be made, or empty; sandboxServerProblem()
// reports it too.
QString privateSinkProblem();
