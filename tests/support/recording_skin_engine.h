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
        QByteArray bytes; // empty for the plain look
        const char *address;
    };

    // Shared, so a test still reads the calls after the window that owned
    // the engine is gone.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();

    void apply(QByteArrayView block) override { calls->push_back({block.toByteArray(), block.data()}); }
};
