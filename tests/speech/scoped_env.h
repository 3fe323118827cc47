#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <initializer_list>
#include <utility>

// Sets environment variables of this process for as long as it lives, and
// then puts back what was there before, or their absence. The sound
// server's clients read them when they are made: PULSE_SERVER and
// PULSE_SINK count for a context created while they are set.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char *, QByteArray>> values)
    {
        for (const auto &[name, value] : values) {
            m_old.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qputenv(name, value);
        }
    }
    ~ScopedEnv()
    {
        for (auto it = m_old.crbegin(); it != m_old.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    struct Old {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    QList<Old> m_old;
};
