#include "skin_engine/skin_block.h"

#include <QApplication>
#include <QThread>

#include <optional>

namespace {

// What AttachSkin answers. The program never looks at the answer, but other
// callers and the tests do.
enum AttachResult : int {
    kAttached = 0,      // the block's look is on every window (or, for no block at all, the plain look)
    kNoApplication = 1, // no widget application runs in this process: nothing to give a look to
    kWrongThread = 2,   // called outside the application's thread, where widgets must not be touched
    kBadArguments = 3,  // the arguments describe no bytes: a length without data, or a negative length
    kInvalidBlock = 4,  // the bytes are not a whole, valid skin block
};

} // namespace

// Gives every window of the application, open now or opened later, the look
// of a skin block; no block at all (null, length 0) gives back the plain
// look. Anything else leaves the look as it was. The text and the three
// numbers are part of the calling convention and carry nothing the engine
// uses.
extern "C" Q_DECL_EXPORT int AttachSkin(const void *data, int length, const char *text, int, int, int)
{
    Q_UNUSED(text);
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application)
        return kNoApplication;
    if (QThread::currentThread() != application->thread())
        return kWrongThread;
    if (length < 0 || (!data && length != 0))
        return kBadArguments;

    std::optional<QString> sheet;
    if (!data)
        sheet.emplace();
    else
        sheet = skin::readSkinBlock(QByteArrayView(static_cast<const char *>(data), length));
    if (!sheet)
        return kInvalidBlock;
    // Setting a sheet polishes every widget again; the same sheet twice
    // would only make the windows flicker.
    if (application->styleSheet() != *sheet)
        application->setStyleSheet(*sheet);
    return kAttached;
}
