/*
 * Builds, copies, renames and serializes a sequence and its items. Each sequence gets its own
 * animation pack through the installed links when constructed and gives it back through them when
 * destroyed, so the links must be set before a sequence is made if it is to have one. pack_ points
 * back to the owning sequence pack without owning it; renames and dirtiness are passed up through
 * it.
 */
#include "model/sequence/sequence.h"

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/sequence/sequencelinks.h"
#include "model/sequence/sequencepack.h"
#include "model/undo/undobuffer.h"

bool KvSequenceItem::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("refAnimePack", &refAnimePack));
    ar.save(KvNvp<std::string>("refAnime", &refAnime));
    ar.save(KvNvp<int>("repeatCount", &repeatCount));
    return true;
}

bool KvSequenceItem::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<std::string>("refAnimePack", &refAnimePack));
    ar.load(KvNvp<std::string>("refAnime", &refAnime));
    ar.load(KvNvp<int>("repeatCount", &repeatCount));
    return true;
}

KvSequence::KvSequence() { createAnimePack_(); }

KvSequence::KvSequence(const KvSequence& other)
    : KvObject(other), index(other.index), type(other.type), list(other.list),
      pack_(other.pack_)
{
    // Makes a new private pack instead of taking over other's pointer, since both destructors
    // would otherwise destroy the same pack.
    createAnimePack_();
}

KvSequence::~KvSequence()
{
    const KvSequenceLinks& links = KvGetSequenceLinks();
    if (animePack_ && links.destroyAnimePack)
        links.destroyAnimePack(animePack_);
}

void KvSequence::createAnimePack_()
{
    const KvSequenceLinks& links = KvGetSequenceLinks();
    // Both creators are needed before anything is made; without them animePack_ and animation_
    // stay null and the destructor has nothing to give back.
    if (!links.createAnimePack || !links.createAnimeNonUndo)
        return;
    // Held until the function returns, so it covers the pack and both animations.
    KvUndoBuffer::RecordingOff recordingOff;
    animePack_ = links.createAnimePack();
    if (!animePack_)
        return;
    links.createAnimeNonUndo(animePack_, "Setup", true);
    animation_ = links.createAnimeNonUndo(animePack_, name(), false);
}

void KvSequence::copy(const KvSequence& source)
{
    // Sets the name past the pack, whose map is keyed by it. A sequence that is entered must
    // therefore be taken out first and entered again afterwards, as KvSequencePack::updateSequence
    // does.
    setName(source.name());
    pack_ = source.pack_;
    index = source.index;
    type = source.type;
    if (&source != this)
        list = source.list;
}

bool KvSequence::changeName(const std::string& newName, std::string* suggestion)
{
    if (pack_)
        return pack_->changeSequenceName(this, newName, suggestion);
    setName(newName);
    return true;
}

void KvSequence::onChangeDirty(bool dirty)
{
    if (dirty == isDirty())
        return;
    // Only becoming dirty travels upward; becoming clean travels down from the pack, so the two
    // handlers do not call each other in a circle.
    if (dirty && pack_)
        pack_->setDirty_(true);
}

bool KvSequence::save(KvXmlOArchive& ar, unsigned version) const
{
    KvObject::save(ar, version);
    ar.save(KvNvp<int>("index", &index));
    KvXmlOArchive::saveEnumNvp(ar, "type", &type);
    KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvSequenceItem>>("list", &list), "value");
    return true;
}

bool KvSequence::load(KvXmlIArchive& ar, unsigned version)
{
    KvObject::load(ar, version);
    ar.load(KvNvp<int>("index", &index));
    KvXmlIArchive::loadEnumNvp(ar, "type", &type);
    // Items by position, whatever their element names.
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvSequenceItem>>("list", &list));
    return true;
}
