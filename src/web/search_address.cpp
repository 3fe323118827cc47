#include "web/search_address.h"

#include "program_settings.h"

namespace web {

QString 小说搜索地址前缀(QStringView host, QStringView engineId)
{
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(engineId.toString()));
    QString prefix = QStringLiteral("http://");
    prefix += host;
    prefix += QStringLiteral("/cse?cx=") + id;
    prefix += QStringLiteral("&ie=UTF-8&q=%E5%85%A8%E8%83%BD&sa=%E6%90%9C%E7%B4%A2&hl=zh_TW&siteurl=");
    prefix += host;
    prefix += QStringLiteral("%2Fcse%2Fhome%3Fcx%3D") + id;
    prefix += QStringLiteral("%26hl%3Dzh_TW&ref=#gsc.tab=0&gsc.q=");
    return prefix;
}

QString 小说搜索地址前缀() { return 小说搜索地址前缀(settings::build::kSearchHost, settings::build::kSearchEngineId); }

QUrl 搜索地址(const QString &prefix, const QString &words) { return QUrl(prefix + words, QUrl::TolerantMode); }

} // namespace web
