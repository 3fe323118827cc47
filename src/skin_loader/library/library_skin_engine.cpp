#include "skin_loader/library/library_skin_engine.h"

namespace skins {

LibrarySkinEngine::LibrarySkinEngine(const base::ProgramDirectory &directory)
    : m_library(directory.file(u"\\zq47.dll"))
{}

void LibrarySkinEngine::attachSkin(const char *data, int length, const char *text, int a, int b, int c)
{
    if (!m_tried) {
        m_tried = true;
        m_attach = reinterpret_cast<AttachSkin>(m_library.resolve("AttachSkin"));
    }
    if (m_attach)
        m_attach(data, length, text, a, b, c);
}

} // namespace skins
