#pragma once

#include "books/book.h"

#include <QString>
#include <QWidget>

namespace app {

// A book file (EPUB, FB2, HTML, DOCX, ODT) read on a worker thread, the
// window going on meanwhile; after a moment a progress dialog shows, whose
// 取消 ends the import. Closing the window cancels it too.
books::ImportResult importBookShowingProgress(QWidget &window, const QString &path);

} // namespace app
