/*
 * Hands each skin block to the library's AttachSkin entry, which is looked up on the first apply.
 */
#include "skin_loader/library/library_skin_engine.h"

namespace skins {

LibrarySkinEngine::LibrarySkinEngine(const base::ProgramDirectory &directory)
    : m_library(directory.file(u"\\zq47.dll"))
{}

void LibrarySkinEngine::apply(QByteArrayView block)
{
    // The lookup is tried once only: a missing library or entry leaves m_attach null, and every
    // later call then does nothing.
    if (!m_tried) {
        m_tried = true;
        m_attach = reinterpret_cast<AttachSkin>(m_library.resolve("AttachSkin"));
    }
    if (m_attach)
        m_attach(block.isEmpty() ? nullptr : block.data(), int(block.size()), "", 0, 0, 0);
}

} // namespace skins
