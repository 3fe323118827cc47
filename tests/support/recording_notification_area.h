#pragma once

#include "shell/notification_area.h"

#include <functional>
#include <vector>

// A notification area that keeps every call and shows nothing; it refuses
// nothing. Tests raise appeared() themselves.
class RecordingNotificationArea final : public shell::NotificationArea {
public:
    struct Call {
        QString operation;   // "show", "showMessage" or "hide"
        QIcon icon;          // what show() was given
        QString tip;         // what show() was given
        QString title, text; // what showMessage() was given
    };

    std::vector<Call> calls;
    std::function<void()> onCall; // runs before each call is kept

    bool show(const QIcon &icon, const QString &tip) override
    {
        keep({QStringLiteral("show"), icon, tip, {}, {}});
        return true;
    }
    bool showMessage(const QString &title, const QString &text) override
    {
        keep({QStringLiteral("showMessage"), {}, {}, title, text});
        return true;
    }
    void hide() override { keep({QStringLiteral("hide"), {}, {}, {}, {}}); }

private:
    void keep(Call call)
    {
        if (onCall)
            onCall();
        calls.push_back(std::move(call));
    }
};
