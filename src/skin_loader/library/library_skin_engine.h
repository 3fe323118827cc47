#pragma once

#include "base/program_dir.h"
#include "skin_loader/skin_engine.h"

#include <QLibrary>

namespace skins {

// The skin engine library "zq47.dll" in the program directory, loaded by its
// absolute path only: never from the current folder or a search path, where
// someone else could have put a library of that name. Without it, skins do
// nothing and nothing is shown. The library's one entry, AttachSkin, takes
// the block (null for the plain look), a text and three numbers that this
// program passes empty and 0.
class LibrarySkinEngine final : public SkinEngine {
public:
    explicit LibrarySkinEngine(const base::ProgramDirectory &directory);

    void apply(QByteArrayView block) override;

private:
    using AttachSkin = int (*)(const void *, int, const char *, int, int, int);

    QLibrary m_library;
    AttachSkin m_attach = nullptr; // resolved at the first call
    bool m_tried = false;
};

} // namespace skins
