#pragma once

namespace skins {

// The engine that gives the program's windows a skin's look. The program
// hands it whole skin blocks and never looks at its answer.
class SkinEngine {
public:
    virtual ~SkinEngine() = default;

    // The engine's one entry: the block (null with length 0 for the plain
    // look), a text and three numbers the program always passes empty and 0.
    virtual void attachSkin(const char *data, int length, const char *text, int a, int b, int c) = 0;
};

} // namespace skins
