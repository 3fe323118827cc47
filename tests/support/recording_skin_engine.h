#pragma once

#include "skin_loader/skin_engine.h"

#include <QByteArray>

#include <memory>
#include <vector>

// A skin engine that keeps a copy of every block it is handed, and what
// came with it; it changes no look.
class RecordingSkinEngine final : public skins::SkinEngine {
public:
    struct Call {
        bool nullBlock;
        int length;
        QByteArray bytes;
        QByteArray text;
        bool textNull;
        int a, b, c;
        const char *address;
    };

    // Shared, so a test still reads the calls after the window that owned
    // the engine is gone.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();

    void attachSkin(const char *data, int length, const char *text, int a, int b, int c) override
    {
        calls->push_back({data == nullptr, length, data ? QByteArray(data, length) : QByteArray(),
                          text ? QByteArray(text) : QByteArray(), text == nullptr, a, b, c, data});
    }
};
