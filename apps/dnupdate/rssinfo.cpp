/*
 * Turns a feed address into a list of records. ReadRSSInfo fetches the body through DnNetwork,
 * parses it as XML and hands each "item" element to readItem, which fills one record with the help
 * of the kFields table. Fetch, parse and item results travel as one family of numbers, so the
 * first code other than Success ends the run and goes back to the caller, and GetErrorMessage
 * picks a text by the range the number falls in.
 */
#include "rssinfo.h"

#include "dnnetwork.h"
#include "dnstrings.h"

#include <QDomDocument>

namespace RSSInfo {
namespace {
struct Field {
    const char* name;
    QString RssInfoDatas::*field;
    RssInfoReadErrorCode emptyCode;
};

const Field kFields[] = {
    {"title", &RssInfoDatas::title, EmptyTitle},
    {"description", &RssInfoDatas::description, EmptyDescription},
    {"link", &RssInfoDatas::link, EmptyLink},
    {"guid", &RssInfoDatas::guid, EmptyGuid},
    {"pubDate", &RssInfoDatas::pubDate, EmptyPubDateOrFilter},
};

RssInfoReadErrorCode readItem(const QDomNode& item, RssInfoDatas& record)
{
    for (QDomNode child = item.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        const QString name = child.nodeName();
        // The last child alone supplies the value: an element without children, or one that ends
        // in a nested element, gives an empty string.
        const QString value = child.lastChild().nodeValue();
        if (name == QLatin1String("filter")) {
            if (value.isEmpty())
                return EmptyPubDateOrFilter;
            // Empty parts are kept, so "a,,b" gives three filters with an empty one in the middle.
            record.filters = value.split(QLatin1Char(','), Qt::KeepEmptyParts);
            continue;
        }
        if (name == QLatin1String("category")) {
            const QString domain = child.toElement().attribute(QStringLiteral("domain"));
            if (domain.isEmpty())
                return EmptyCategoryDomain;
            const QString text = child.lastChild().toText().data();
            if (text.isEmpty())
                return EmptyCategory;
            record.categoryDomain = domain;
            record.iconName = text + QStringLiteral(".png");
            continue;
        }
        for (const Field& f : kFields) {
            if (name != QLatin1String(f.name))
                continue;
            if (value.isEmpty())
                return f.emptyCode;
            record.*f.field = value;
        }
    }
    // An element that is absent is no error and leaves its field empty; one that is present but
    // empty has already returned its code. A repeated element overwrites the earlier value.
    return Success;
}
} // namespace

RssInfoReadErrorCode ReadRSSInfo(QList<RssInfoDatas>& list, QString url)
{
    QByteArray body;
    if (const int rc = DnNetwork::FetchFeed(url, body, Success); rc != Success)
        return RssInfoReadErrorCode(rc);
    QDomDocument doc;
    if (!doc.setContent(body))
        return NotWellFormed;
    const QDomNodeList items = doc.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); ++i) {
        RssInfoDatas record;
        const RssInfoReadErrorCode rc = readItem(items.item(i), record);
        if (rc != Success)
            return rc;
        // The list is appended to and not cleared first, and records read before a failing item
        // stay in it.
        list.append(record);
    }
    return Success;
}

RssInfoReadErrorCode NetWorkError(QNetworkReply::NetworkError error)
{
    return RssInfoReadErrorCode(DnNetwork::MapNetworkError(error, NetworkBase));
}

QString GetErrorMessage(RssInfoReadErrorCode code)
{
    const char* key = "RSSInfo_UnknowMessage";
    if (code >= EmptyURL && code <= HostName)
        key = "RSSInfo_CouldNotGetCorrectURL";
    else if (code >= NotWellFormed && code <= EmptyDescription)
        key = "RSSInfo_CouldNotGetRssInfo";
    else if (code >= NetworkBase && code <= NetworkBase + 33)
        key = "RSSInfo_NetworkError";
    return DnCodeMessage(key, code);
}
} // namespace RSSInfo
