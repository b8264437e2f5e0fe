#include "model/anim/animation.h"

#include "foundation/files/path.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "foundation/xml/xmlrawreader.h"
#include "model/anim/animepack.h"
#include "model/anim/animhooks.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"
#include "model/anim/partanimesaving.h"
#include "model/anim/serializingscope.h"
#include "model/attr/value/cellanime.h"
#include "model/modellinks.h"
#include "model/object/fileobject.h"
#include "model/image/bgimage.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/locationstring.h"
#include "model/project/versioncompat.h"
#include "model/undo/undobuffer.h"

#include <QImage>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>

namespace {

void installLinks()
{
    KvAnimeLinks links = KvGetAnimeLinks();
    links.serializingAnimation = [] { return KvAnimation::sSerializingInstance; };
    links.animationPack = [](const KvAnimation* animation) {
        return animation ? animation->pack() : nullptr;
    };
    links.animationName = [](const KvAnimation* animation) {
        return animation ? animation->name() : std::string();
    };
    KvSetAnimeLinks(std::move(links));
}

bool savesFor(KvEditorVersionId version)
{
    return static_cast<int>(KvGetEditorVersionToSave()) >= static_cast<int>(version);
}

std::string noKeysMessage(const KvPartAnime* partAnime)
{
    const KvPart* part = partAnime->part();
    const KvAnimation* animation = partAnime->animation();
    return "No keys but part anime exists. part: " + (part ? part->name() : std::string("???")) +
           " anime: " + (animation ? animation->name() : std::string("???"));
}

// Reads every child of the named element, by position, into new items appended to items;
// stops at the first that can't be read. A missing element adds nothing.
template <class T, class Container>
void loadItems(KvXmlIArchive& ar, const char* name, Container& items)
{
    const auto previous = ar.pushNode(name);
    if (!previous)
        return;
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<T>();
        if (!KvXmlIArchive::loadNvp(ar, KvNvp("", i, item.get(), false)))
            break;
        items.push_back(item.release());
    }
    ar.popNode(previous);
}

template <class Container>
void saveItems(KvXmlOArchive& ar, const char* name, const Container& items)
{
    const auto previous = KvXmlOArchive::pushNode_(ar, name);
    for (const auto* item : items)
        KvXmlOArchive::saveNvp(ar, KvNvp("value", item));
    KvXmlOArchive::popNode_(ar, previous);
}

} // namespace

KvAnimation::KvAnimation()
{
    KvAtom::addAlivenessList(this);
    if (const IKvAnimeProject* project = KvAnimeProject())
        settings = project->defaultAnimationSettings();
}

KvAnimation::KvAnimation(const KvAnimation& src)
    : KvObject(src),
      overrideSettings(src.overrideSettings),
      settings(src.settings),
      pack_(src.pack_),
      animeModel_(src.animeModel_)
{
    KvAtom::addAlivenessList(this);
    KvUndoBuffer::RecordingOff recordingOff;
    for (const auto& [part, partAnime] : src.partAnimeDic_)
        addPartAnime(part, new KvPartAnime(*partAnime, this, nullptr));
    for (const KvLabel* label : src.labels)
        labels.push_back(new KvLabel(*label));
    for (const KvGuidelineParam* line : src.guidelines)
        guidelines.push_back(new KvGuidelineParam(*line));
    BGImageLoad(true);
    BGImageLoad(false);
}

KvAnimation::~KvAnimation()
{
    for (auto& [part, partAnime] : partAnimeDic_)
        delete partAnime;
    partAnimeDic_.clear();
    partAnimeIndex_.clear();
    delete thumbnail_;
    delete bgImageFront_;
    delete bgImageBack_;
    for (KvLabel* label : labels)
        delete label;
    for (KvGuidelineParam* line : guidelines)
        delete line;
}

std::vector<KvAnimation::PartAndAnime>::const_iterator
KvAnimation::indexPlace_(const KvPart* part) const
{
    return std::lower_bound(partAnimeIndex_.begin(), partAnimeIndex_.end(), part,
                            [](const PartAndAnime& e, const KvPart* p) {
                                return std::less<const KvPart*>()(e.first, p);
                            });
}

KvPartAnime* KvAnimation::anime(const KvPart* part) const
{
    const size_t last = lastPlace_.load(std::memory_order_relaxed);
    if (last < partAnimeIndex_.size() && partAnimeIndex_[last].first == part)
        return partAnimeIndex_[last].second;
    const auto it = indexPlace_(part);
    if (it == partAnimeIndex_.end() || it->first != part)
        return nullptr;
    lastPlace_.store(size_t(it - partAnimeIndex_.begin()), std::memory_order_relaxed);
    return it->second;
}

void KvAnimation::addPartAnime(KvPart* part, KvPartAnime* partAnime)
{
    if (partAnimeDic_.count(part))
        return;
    partAnime->animation_ = this;
    partAnime->part_ = part;
    partAnimeDic_.emplace(part, partAnime);
    // The index is in the map's order; the place is found in the index itself, since laying
    // it out again from the map for every part made reading an animation quadratic.
    const auto place = partAnimeIndex_.begin() + (indexPlace_(part) - partAnimeIndex_.cbegin());
    if (place != partAnimeIndex_.end() && place->first == part) {
        place->second = partAnime;
        --indexHoles_;
    } else {
        partAnimeIndex_.emplace(place, part, partAnime);
    }
    partAnime->setDeleting(false);
}

KvPartAnime* KvAnimation::removePartAnime(KvPart* part, bool destroy)
{
    const auto it = partAnimeDic_.find(part);
    if (it == partAnimeDic_.end())
        return nullptr;
    KvPartAnime* partAnime = it->second;
    partAnimeDic_.erase(it);
    // The index holds each part once, in order: its place is found by halving, since a walk
    // from the front for every part made emptying an animation quadratic; mostly anime() has
    // just found it.
    const size_t last = lastPlace_.load(std::memory_order_relaxed);
    const size_t place = last < partAnimeIndex_.size() && partAnimeIndex_[last].first == part
                             ? last
                             : size_t(indexPlace_(part) - partAnimeIndex_.cbegin());
    partAnimeIndex_[place].second = nullptr;
    if (++indexHoles_ * 2 > partAnimeIndex_.size()) {
        std::erase_if(partAnimeIndex_, [](const PartAndAnime& entry) { return !entry.second; });
        indexHoles_ = 0;
    }
    partAnime->setDeleting(true);
    if (destroy) {
        delete partAnime;
        return nullptr;
    }
    partAnime->animation_ = nullptr;
    return partAnime;
}

KvPartAnime* KvAnimation::createPartAnime(KvPart* part, int time)
{
    if (KvPartAnime* existing = anime(part))
        return existing;
    auto* partAnime = new KvPartAnime();
    addPartAnime(part, partAnime);
    if (time >= 0) {
        KvUndoBuffer::RecordingOff recordingOff;
        KvAnimeUndoHooks::setDefaultKeys(partAnime, time, part->type);
    }
    return partAnime;
}

bool KvAnimation::fixToPartAnimeData()
{
    bool fixed = false;
    for (auto& [part, partAnime] : partAnimeDic_)
        fixed = partAnime->fixToData() || fixed;
    return fixed;
}

namespace {
// The part animations the animation writes: its own, or those lent to it for the write.
const KvAnimation::PartAnimeDic& partAnimesWritten(const KvAnimation* animation)
{
    // Lent only to the write of the pack under way.
    const KvAnimePack* writing = KvAnimePack::sSerializingInstance;
    if (writing && writing == animation->pack())
        if (const KvLentPartAnimes* lent = writing->lentPartAnimes())
            if (const auto found = lent->animes.find(animation); found != lent->animes.end())
                return found->second;
    return animation->partAnimeDic();
}
} // namespace

void KvAnimation::getUsedCellMaps(std::vector<KvCellMap*>* maps, std::set<int>* lostMapIds) const
{
    for (const auto& [part, partAnime] : partAnimesWritten(this))
        partAnime->getUsedCellMaps(maps, lostMapIds);
}

void KvAnimation::insertFrames(int time, int count, const std::vector<KvPart*>* parts)
{
    if (!parts) {
        for (auto& [part, partAnime] : partAnimeDic_)
            partAnime->moveKeyframesAfterOfAllAttrs(time, count);
    } else {
        for (KvPart* part : *parts)
            if (KvPartAnime* partAnime = anime(part))
                partAnime->moveKeyframesAfterOfAllAttrs(time, count);
    }
    settings.frameCount += count;
}

int KvAnimation::findAnimetionLabel(std::string& name)
{
    for (const KvLabel* label : labels)
        if (label->name == name)
            return label->time;
    return -1;
}

int KvAnimation::limitToRange_(int time) const
{
    if (time < settings.startFrame)
        time = settings.startFrame;
    if (time >= settings.endFrame)
        time = settings.endFrame;
    return time;
}

int KvAnimation::CalcAnimeLabel2Frame(std::string& label, int offset)
{
    if (label == "_start")
        return limitToRange_(settings.startFrame + offset);
    if (label == "_end")
        return limitToRange_(settings.endFrame + offset);
    if (label == "none")
        return offset;
    for (const KvLabel* l : labels)
        if (l->name == label)
            return limitToRange_(l->time + offset);
    return limitToRange_(offset);
}

bool KvAnimation::IsExistLabel(int time)
{
    for (const KvLabel* label : labels)
        if (label->time == time)
            return true;
    return false;
}

KvAnimation* KvAnimation::getMySetupAnimation()
{
    if (!mySetupAnimation_)
        setMySetupAnimation();
    return mySetupAnimation_;
}

void KvAnimation::setMySetupAnimation()
{
    const IKvAnimePackAccess* access = KvAnimePackAccess();
    if (!pack_ || !access)
        return;
    if (KvAnimation* setup = access->setupAnimation(pack_))
        mySetupAnimation_ = setup;
}

KvCell* KvAnimation::getSetupMesh(KvPart* part, int time)
{
    KvAnimation* setup = getMySetupAnimation();
    KvCellAnime shown;
    const KvPartAnime* own = anime(part);
    if (const KvAttrKeyList* cells = own ? own->keyframes(KvAttributeKind::CELL) : nullptr) {
        cells->value(time, &shown);
        return shown.cell();
    }
    const KvPartAnime* resting = setup ? setup->anime(part) : nullptr;
    if (const KvAttrKeyList* cells = resting ? resting->keyframes(KvAttributeKind::CELL) : nullptr) {
        cells->value(0, &shown);
        return shown.cell();
    }
    return nullptr;
}

KvBgImage* KvAnimation::BGImageLoad(bool front)
{
    KvBgImage*& image = front ? bgImageFront_ : bgImageBack_;
    delete image;
    image = nullptr;
    image = BGImageOpen(settings.bgSettings[front ? 0 : 1].imagePath);
    return image;
}

KvBgImage* KvAnimation::BGImageOpen(std::string path)
{
    if (path.empty())
        return nullptr;
    const IKvAnimeProject* project = KvAnimeProject();
    if (!KvPath::isAbsolute(path)) {
        // A relative path names a file of the current project's folder.
        if (!project)
            return nullptr;
        path = KvPath::makeAbsolute(project->directory(), path);
    }
    auto image = std::make_unique<KvBgImage>();
    image->parent = project ? project->projectObject() : nullptr;
    image->filePath = path;
    if (!image->load())
        return nullptr;
    return image.release();

}

bool KvAnimation::changeName(const std::string& newName, std::string* suggestion)
{
    if (IKvAnimePackAccess* access = pack_ ? KvAnimePackAccess() : nullptr)
        return access->changeAnimeName(pack_, this, newName, suggestion);
    setName(newName);
    return true;
}

void KvAnimation::onChangeDirty(bool dirty)
{
    if (dirty == isDirty())
        return;
    if (dirty)
        if (KvFileObject* pack = KvGetAnimeLinks().fileOf(pack_))
            pack->setDirty_(true);
}

void KvAnimation::RedrawThumbnail()
{
    delete thumbnail_;
    thumbnail_ = nullptr;
}

void KvAnimation::setThumbnail(QImage* image)
{
    if (image == thumbnail_)
        return;
    delete thumbnail_;
    thumbnail_ = image;
}

bool KvAnimation::save(KvXmlOArchive& ar, unsigned version) const
{
    KvRestoreAfterScope<KvAnimation> serializing(sSerializingInstance,
                                                 const_cast<KvAnimation*>(this));
    if (isSetup) {
        // A setup animation has one frame, in the object as in the file.
        KvAnimationSettings& own = const_cast<KvAnimationSettings&>(settings);
        own.frameCount = 1;
        own.startFrame = 0;
        own.endFrame = 0;
    }
    KvObject::save(ar, version);
    ar.save(KvNvp("overrideSettings", &overrideSettings));
    KvXmlOArchive::saveNvp(ar, KvNvp("settings", &settings));
    saveItems(ar, "labels", labels);
    if (savesFor(KvEditorVersionId::v6_4))
        saveItems(ar, "guidelines", guidelines);
    if (savesFor(KvEditorVersionId::v6_0))
        ar.save(KvNvp("isSetup", &isSetup));
    if (savesFor(KvEditorVersionId::v7_1_2))
        ar.save(KvNvp("lastFrame", &lastFrame));

    // In the order of the parts in the model, which the pack has just numbered.
    std::map<int32_t, const KvPartAnime*> partAnimes;
    static const PartAnimeDic none;
    const KvAnimePack* writing = KvAnimePack::sSerializingInstance;
    const bool frameOnly = writing && writing == pack_ && writing->lentPartAnimes() &&
                           writing->lentPartAnimes()->frameOnly;
    for (const auto& e : frameOnly ? none : partAnimesWritten(this)) {
        if (!e.first) {
            KvLog(WRN, "Excluded partAnime not linked with any parts.");
            continue;
        }
        KV_ASSERT(partAnimes.find(e.first->arrayIndex) == partAnimes.end());
        partAnimes[e.first->arrayIndex] = e.second;
    }
    const auto previous = KvXmlOArchive::pushNode_(ar, "partAnimes");
    for (const auto& [index, partAnime] : partAnimes) {
        if (partAnime->attrKeyListDic().empty()) {
            KvLog(WRN, noKeysMessage(partAnime));
            continue;
        }
        KvXmlOArchive::saveNvp(ar, KvNvp("partAnime", partAnime));
        ar.writeOutLastChild();
    }
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvAnimation::load(KvXmlIArchive& ar, unsigned version)
{
    KvRestoreAfterScope<KvAnimation> serializing(sSerializingInstance, this);
    KvObject::load(ar, version);
    {
        KvXmlOptionalScope quiet(ar);
        ar.load(KvNvp("overrideSettings", &overrideSettings));
    }
    KvXmlIArchive::loadNvp(ar, KvNvp("settings", &settings));
    loadItems<KvLabel>(ar, "labels", labels);
    {
        KvXmlOptionalScope quiet(ar);
        loadItems<KvGuidelineParam>(ar, "guidelines", guidelines);
        ar.load(KvNvp("isSetup", &isSetup));
        ar.load(KvNvp("lastFrame", &lastFrame));
    }
    // Before the keys are read: keys past the frame count are dropped.
    if (isSetup) {
        settings.frameCount = 1;
        settings.startFrame = 0;
        settings.endFrame = 0;
    }
    BGImageLoad(true);
    BGImageLoad(false);

    const auto previous = ar.pushNode("partAnimes");
    if (!previous)
        return false;
    const char* begin = nullptr;
    const char* end = nullptr;
    if (ar.heldContent(&begin, &end)) {
        if (loadHeldPartAnimes_(ar, begin, end)) {
            ar.heldContentTaken();
            ar.popNode(previous);
            return true;
        }
        ar.parseHeldContent();
    }
    for (int i = 0; ar.hasChild(i); ++i) {
        auto partAnime = std::make_unique<KvPartAnime>();
        partAnime->animation_ = this;
        if (!KvXmlIArchive::loadNvp(ar, KvNvp("", i, partAnime.get(), false))) {
            KvLog(ERR, "Failed to read partAnime: count:%d", i);
            ar.popNode(previous);
            return false;
        }
        // Read whole: its part of the document goes while it is still in the cache.
        ar.releaseChild(i);
        if (partAnime->attrKeyListDic().empty()) {
            KvLog(WRN, noKeysMessage(partAnime.get()));
            continue;
        }
        // A part the model doesn't know has been reported by the part animation.
        fileReadPartAnime_(std::move(partAnime));
    }
    partAnimeIndex_.shrink_to_fit();
    ar.popNode(previous);
    return true;
}

// A read part animation filed when its part has none yet; a second one for the same part is
// dropped with a warning, and the first stays, as files have always loaded.
void KvAnimation::fileReadPartAnime_(std::unique_ptr<KvPartAnime> partAnime)
{
    KvPart* part = partAnime->part();
    if (!part)
        return;
    if (anime(part)) {
        KvLog(WRN, "%sDuplicate partAnime for part %s dropped; the first one is kept.",
              KvMakePartAnimeLocationString(partAnime.get(), this, pack_, nullptr).c_str(),
              part->name().c_str());
        return;
    }
    addPartAnime(part, partAnime.release());
}

bool KvAnimation::loadHeldPartAnimes_(KvXmlIArchive& ar, const char* begin, const char* end)
{
    // All read before any is filed or logged: a content the plain reader does not take is
    // read again from its parse, as if this had not been tried.
    struct Read {
        std::unique_ptr<KvPartAnime> partAnime;
        KvPartAnime::HeldNotes notes;
    };
    std::vector<Read> read;
    KvXmlRawReader r(begin, end);
    // The text read so far goes back in steps while the keys are made: the file's text and
    // the keys made of it would otherwise both be held until the last key.
    constexpr ptrdiff_t kReleaseStep = ptrdiff_t(2) << 20;
    const char* released = begin;
    for (KvXmlRawReader::Token t = r.next(); t != KvXmlRawReader::Finished; t = r.next()) {
        if (t != KvXmlRawReader::Start)
            return false;
        Read item{std::make_unique<KvPartAnime>(), {}};
        item.partAnime->animation_ = this;
        if (!item.partAnime->loadHeld(ar, r, &item.notes))
            return false;
        read.push_back(std::move(item));
        if (r.at() - released >= kReleaseStep) {
            released = r.at();
            ar.heldContentReadTo(released);
        }
    }
    for (Read& item : read) {
        item.partAnime->logHeld(item.notes);
        if (item.partAnime->attrKeyListDic().empty()) {
            KvLog(WRN, noKeysMessage(item.partAnime.get()));
            continue;
        }
        fileReadPartAnime_(std::move(item.partAnime));
    }
    partAnimeIndex_.shrink_to_fit();
    return true;
}

void KvInstallAnimationLinks() { installLinks(); }
