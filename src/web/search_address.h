#pragma once

#include <QString>
#include <QUrl>

namespace web {

// The fixed start of every novel search: the search engine's results page
// the program was built with, ending where the searched words go
// ("https://www.baidu.com/s?wd=").
QString 小说搜索地址前缀();

// The address the view goes to for `words`, appended to `prefix`. Every
// character that is not a letter, a digit or one of "-._~" travels
// percent-encoded in UTF-8, so blanks, "&", "#", "+" and "%" stay part of
// the words and Chinese reaches the engine as it expects.
QUrl 搜索地址(const QString &prefix, const QString &words);

} // namespace web
