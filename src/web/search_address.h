#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

namespace web {

// The fixed start of every novel search: the search engine's custom-search
// page for the product's own engine `engineId` at `host`, ending in the
// fragment that the searched words are appended to.
QString 小说搜索地址前缀(QStringView host, QStringView engineId);

// The same for the host and engine the program was built with.
QString 小说搜索地址前缀();

// The address the view goes to for `words`, appended to `prefix` as they
// are. The view takes them as characters: blanks and characters beyond
// ASCII travel percent-encoded in UTF-8, as the page expects.
QUrl 搜索地址(const QString &prefix, const QString &words);

} // namespace web
