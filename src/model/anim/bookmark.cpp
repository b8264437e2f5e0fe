/*
 * Turns animations, cells, parts and frames into links, and into the titles and hints that go with
 * them. The from methods collect query items and pass them to link, which adds the scheme and
 * host; addAnimation and animationHint supply the beginning that part and frame results extend.
 * Nothing is kept between calls, and a null object shortens the result or puts "?" in it.
 */
#include "model/anim/bookmark.h"

#include "model/anim/animation.h"
#include "model/cell/cell.h"
#include "model/cell/cellmap.h"
#include "model/object/fileobject.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"

#include <QUrlQuery>

namespace {
QString text(const std::string& name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

const KvFileObject* packOf(const KvAnimation* animation)
{
    // An animation does not give its file object itself: the pack is looked up through the
    // installed links, and a null result leaves the pack out of links and hints.
    return animation ? KvGetAnimeLinks().fileOf(animation->pack()) : nullptr;
}

KvBookmark link(const QUrlQuery& query)
{
    KvBookmark url;
    url.setScheme("kelvora");
    url.setHost("link", QUrl::DecodedMode);
    url.setQuery(query);
    return url;
}

void addAnimation(QUrlQuery& query, const KvAnimation* animation)
{
    // Items keep the order in which they are added, so the pack has to come before the animation.
    if (const KvFileObject* pack = packOf(animation))
        query.addQueryItem("ap", text(pack->name()));
    if (animation)
        query.addQueryItem("a", text(animation->name()));
}

// "pack:animation", or the animation alone; empty without one.
QString animationHint(const KvAnimation* animation)
{
    if (!animation)
        return {};
    QString hint;
    if (const KvFileObject* pack = packOf(animation))
        hint = text(pack->name()) + ':';
    return hint + text(animation->name());
}
} // namespace

QString KvBookmark::decode(const QString& text)
{
    // TolerantMode repairs stray percent signs instead of rejecting the text, and toString then
    // decodes percent sequences for reading.
    return QUrl::fromEncoded(text.toUtf8(), QUrl::TolerantMode).toString();
}

KvBookmark KvBookmark::fromAnimation(const KvAnimation* animation)
{
    QUrlQuery query;
    addAnimation(query, animation);
    return link(query);
}

KvBookmark KvBookmark::fromCell(const KvCell* cell)
{
    QUrlQuery query;
    if (cell && cell->getSrcMap())
        query.addQueryItem("cm", text(cell->getSrcMap()->name()));
    if (cell)
        query.addQueryItem("c", text(cell->name()));
    return link(query);
}

KvBookmark KvBookmark::fromPart(const KvAnimation* animation, const KvPart* part)
{
    QUrlQuery query;
    addAnimation(query, animation);
    if (part)
        query.addQueryItem("p", text(part->name()));
    return link(query);
}

KvBookmark KvBookmark::fromTime(const KvAnimation* animation, int frame)
{
    QUrlQuery query;
    addAnimation(query, animation);
    // Frame 0 is a real frame and is written; only negative numbers are left out.
    if (frame >= 0)
        query.addQueryItem("t", QString::number(frame));
    return link(query);
}

QString KvBookmark::createCommonTitleFromAnimation(const KvAnimation* animation)
{
    return "Animation@" + (animation ? text(animation->name()) : QString("?"));
}

QString KvBookmark::createCommonTitleFromCell(const KvCell* cell)
{
    return "Cell@" + (cell ? text(cell->name()) : QString("?"));
}

QString KvBookmark::createCommonTitleFromPart(const KvAnimation*, const KvPart* part)
{
    return "Part@" + (part ? text(part->name()) : QString("?"));
}

QString KvBookmark::createCommonTitleFromTime(const KvAnimation*, int frame)
{
    // Unlike the link and the hint, the title prints a negative frame as it is: -1 gives
    // "Frame@-1".
    return "Frame@" + QString::number(frame);
}

QString KvBookmark::createCommonHintFromAnimation(const KvAnimation* animation)
{
    return animationHint(animation);
}

QString KvBookmark::createCommonHintFromCell(const KvCell* cell)
{
    if (!cell)
        return {};
    QString hint;
    if (cell->getSrcMap())
        hint = text(cell->getSrcMap()->name()) + ':';
    return hint + text(cell->name());
}

QString KvBookmark::createCommonHintFromPart(const KvAnimation* animation, const KvPart* part)
{
    QString hint = animation ? animationHint(animation) + ':' : QString();
    if (part)
        hint += text(part->name());
    return hint;
}

QString KvBookmark::createCommonHintFromTime(const KvAnimation* animation, int frame)
{
    // Pack "hero", animation "walk" and frame 12 give "hero:walk@12"; without an animation only
    // "12" remains.
    QString hint = animation ? animationHint(animation) + '@' : QString();
    if (frame >= 0)
        hint += QString::number(frame);
    return hint;
}
