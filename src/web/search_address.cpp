/*
 * Builds search addresses: the built-in prefix, or a given one, with the words percent-encoded and
 * appended.
 */
#include "web/search_address.h"

#include "program_settings.h"

namespace web {

QString 小说搜索地址前缀() { return QString::fromUtf16(settings::build::kSearchPage); }

QUrl 搜索地址(const QString &prefix, const QString &words)
{
    return QUrl(prefix + QString::fromLatin1(QUrl::toPercentEncoding(words)));
}

} // namespace web
