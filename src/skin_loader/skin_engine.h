#pragma once

#include <QByteArrayView>

namespace skins {

// The engine that gives the program's windows a skin's look.
class SkinEngine {
public:
    virtual ~SkinEngine() = default;

    // Gives every window the look of `block`, a whole skin block; an empty
    // block gives back the plain look.
    virtual void apply(QByteArrayView block) = 0;
};

} // namespace skins
