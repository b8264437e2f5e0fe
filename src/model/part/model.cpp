/*
 * Keeps a tree of parts with two views of it: a dictionary by name and a flat array in tree order.
 * Adding, moving or removing a part only marks the array stale, and partArray() rebuilds it on
 * demand. Parts leave the dictionary through onPartRemoved, which they call themselves when
 * deleted or detached. Saving numbers the parts by array position; loading checks the whole list
 * first, then builds the tree and last hands out mesh bindings and bone numbers.
 */
#include "model/part/model.h"

#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/text/strings.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/anim/meshbind.h"
#include "model/object/fileobject.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/project/uniquename.h"
#include "model/project/versioncompat.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

KvModel::KvModel()
{
    // Named before setRootPart, which files the part under the name it has at that moment.
    auto* root = new KvPart;
    root->setName("root");
    setRootPart(root);
    root->inheritType = KvInheritType::self;
}

KvModel::~KvModel()
{
    // Done in the body because each dying part calls back into onPartRemoved, which needs the
    // dictionary still alive.
    if (m_root)
        m_root->del();
    m_root = nullptr;
}

void KvModel::onChangeDirty(bool dirty)
{
    if (dirty == isDirty())
        return;
    if (!dirty)
        return;
    if (KvFileObject* pack = KvGetAnimeLinks().fileOf(m_owner))
        pack->setDirty_(true);
}

void KvModel::setRootPart(KvPart* part)
{
    // Only the object itself: callers replace a root that has no children.
    delete m_root;
    m_root = part;
    if (!part)
        return;
    part->setModel_(this);
    // The old root took its own name out while being deleted, so the new one may bear the same
    // name, as when a loaded "root" replaces the one from the constructor.
    KV_ASSERT_MSG(m_nameDic.find(part->name()) == m_nameDic.end(), "%s",
                  "nameDic_.find(part->name) == nameDic_.end()");
    m_nameDic[part->name()] = part;
}

void KvModel::addPart(KvPart* reference, KvPart* part, KvNodeOffset offset)
{
    part->setModel_(this);
    // The range test leans on the enumerator order, with prev first and cbtm last.
    if (offset < KvNodeOffset::prev || offset > KvNodeOffset::cbtm)
        offset = KvNodeOffset::cbtm;
    if (!reference) {
        reference = m_root;
        if (offset == KvNodeOffset::prev || offset == KvNodeOffset::next)
            offset = KvNodeOffset::cbtm;
    }
    part->addTo(reference, offset);
    // A part that an undo puts back still carries the mark removePart set.
    part->setDeleting(false);
    m_arrayDirty = true;
    KV_ASSERT_MSG(m_nameDic.find(part->name()) == m_nameDic.end(), "%s",
                  "nameDic_.find(partAdded->name) == nameDic_.end()");
    m_nameDic[part->name()] = part;
}

void KvModel::removePart(KvPart* part, bool deleteIt, std::vector<KvPartAnime*>* removedAnimes,
                         bool removeAnimes)
{
    part->setDeleting(true);
    if (deleteIt) {
        part->del();
    } else {
        // The first false keeps the part animations alive: they are handed to removedAnimes
        // instead of being deleted.
        KvPartRemoveContext context{false, removeAnimes, removedAnimes};
        part->apply_(static_cast<KvNode::ApplyFn>(&KvPart::onRemovedFromModel),
                     KvNode::kSkipSiblings, &context);
        part->remove();
    }
    m_arrayDirty = true;
}

void KvModel::movePart(KvPart* reference, KvPart* part, KvNodeOffset offset)
{
    if (reference == part)
        return;
    if (!reference) {
        part->moveTo(m_root, KvNodeOffset::cbtm);
    } else {
        if (offset < KvNodeOffset::prev || offset > KvNodeOffset::cbtm)
            offset = KvNodeOffset::cbtm;
        part->moveTo(reference, offset);
    }
    m_arrayDirty = true;
}

bool KvModel::changePartName(KvPart* part, const std::string& name, std::string* suggestion)
{
    if (m_nameDic.count(name)) {
        if (suggestion)
            *suggestion = getUniquePartName(name, false);
        return false;
    }
    // The entry is found by the part's present name, so it has to go before setName; renaming
    // first would leave the old key behind.
    const auto it = m_nameDic.find(part->name());
    KV_ASSERT_MSG(it != m_nameDic.end(), "%s", "it != nameDic_.end()");
    m_nameDic.erase(it);
    m_nameDic[name] = part;
    part->setName(name);
    return true;
}

std::string KvModel::getUniquePartName(const std::string& name, bool numberAlways) const
{
    // Nothing is reserved: the name is free only until the next part is added or renamed.
    return KvGetUniqueName_(
        [this](const std::string& candidate) { return m_nameDic.count(candidate) != 0; }, name,
        numberAlways, kMaxPartNameLength, true);
}

void KvModel::onPartRemoved(KvPart* part)
{
    // Works only if the part still has the name it was filed under, so parts in a model are
    // renamed through changePartName. Clearing the model pointer makes a later removal or deletion
    // of the part skip this work.
    const auto it = m_nameDic.find(part->name());
    KV_ASSERT_MSG(it != m_nameDic.end(), "%s", "it != nameDic_.end()");
    m_nameDic.erase(it);
    part->setModel_(nullptr);
}

KvPart* KvModel::findPart(const std::string& name) const
{
    return m_root ? m_root->find(name) : nullptr;
}

bool KvModel::hasPart(const KvPart* part) const
{
    // Only addresses are compared, so the pointer is never followed.
    const auto& parts = partArray();
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

// Hands out the cache itself. A call after a structural change refills it, so a loop that changes
// the tree and asks again must walk a copy.
const std::vector<KvPart*>& KvModel::partArray() const
{
    if (m_arrayDirty)
        buildArray_();
    return m_partArray;
}

void KvModel::buildArray_() const
{
    m_partArray.clear();
    // Cleared before the root test, so that an empty tree counts as built too.
    m_arrayDirty = false;
    if (!m_root)
        return;
    std::vector<KvNode*> nodes;
    m_root->makeArray(&nodes);
    m_partArray.reserve(nodes.size());
    for (KvNode* node : nodes)
        m_partArray.push_back(static_cast<KvPart*>(node));
}

int KvModel::partsCount() const { return static_cast<int>(partArray().size()); }

int KvModel::getLastBoneID() const
{
    int last = -1;
    for (const KvPart* part : m_partArray)
        if (part->type == KvPartType::armature)
            last = std::max(last, static_cast<int>(part->boneIndex));
    return last;
}

bool KvModel::IsUsedCheckInstancePartsByName(const std::string& packName) const
{
    const auto& parts = partArray();
    return std::any_of(parts.begin(), parts.end(),
                       [&](const KvPart* part) { return part->refAnimePack == packName; });
}

int KvModel::EnumUsedInstancename(std::vector<KvAnimation*>& animations) const
{
    const auto& packOf = KvGetAnimeLinks().animationPack;
    for (const KvPart* part : partArray()) {
        if (part->type != KvPartType::instance)
            continue;
        KvAnimation* animation = part->getRefAnime_();
        // Giving up here leaves the animations already appended in the vector, so its content
        // counts only when the answer is not 0. Two parts that refer to one animation add it
        // twice.
        if (!animation)
            return 0;
        const KvAnimePack* pack = packOf ? packOf(animation) : nullptr;
        if (pack == m_owner)
            return 0;
        animations.push_back(animation);
    }
    return static_cast<int>(animations.size());
}

bool isMeshBindingError(const KvModel* model)
{
    KvPart* root = model->rootPart();
    // An empty bone list is never an error; without a root, any entry is one.
    for (const auto& [name, index] : model->boneList())
        if (!root || !root->find(name))
            return true;
    return false;
}

// ---- the "Model" element

bool KvModel::save(KvXmlOArchive& ar, unsigned version) const
{
    // Numbers all parts before the first is written. Parents come first in the array, so a
    // parent's index is already current when its child asks for it: a root, its child and a
    // grandchild get indexes 0, 1, 2 and parents -1, 0, 1.
    const auto& parts = partArray();
    std::vector<const KvMeshBind*> binds;
    for (size_t i = 0; i < parts.size(); ++i) {
        KvPart* part = parts[i];
        part->arrayIndex = static_cast<int32_t>(i);
        const KvPart* parent = part->parentPart();
        part->parentIndex = parent ? parent->arrayIndex : -1;
        if (part->type == KvPartType::mesh)
            binds.push_back(&part->meshBind);
    }

    const KvXmlNodeHandle list = KvXmlOArchive::pushNode_(ar, "partList");
    for (const KvPart* part : parts) {
        const KvXmlNodeHandle item = KvXmlOArchive::pushNode_(ar, "value");
        const bool ok = part->save(ar, version);
        KvXmlOArchive::popNode_(ar, item);
        if (!ok)
            break;
    }
    KvXmlOArchive::popNode_(ar, list);

    if (KvGetEditorVersionToSave() >= KvEditorVersionId::v6_0) {
        KvXmlOArchive::saveNvp(ar, KvNvp<std::map<std::string, int32_t>>("boneList", &m_boneList));
        const KvXmlNodeHandle meshList = KvXmlOArchive::pushNode_(ar, "meshList");
        // Bindings carry no part name here; their order, that of the mesh parts in the array, is
        // what pairs them again in loadMeshList_.
        for (const KvMeshBind* bind : binds) {
            const KvXmlNodeHandle item = KvXmlOArchive::pushNode_(ar, "value");
            bind->save(ar, version);
            KvXmlOArchive::popNode_(ar, item);
        }
        KvXmlOArchive::popNode_(ar, meshList);
    }
    return true;
}

namespace {
// Runs read positioned on each child of the named element in turn, whatever the child's
// name, until it answers false. False when there is no such element.
template <class Read>
bool readChildren(KvXmlIArchive& ar, const char* name, Read read)
{
    const KvXmlNodeHandle list = ar.pushNode(name);
    if (!list)
        return false;
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        const KvXmlNodeHandle item = ar.pushNode(i);
        if (!item)
            break;
        const bool more = read();
        // Popped before the answer is looked at, so that a read that stops early still leaves the
        // archive where it was.
        ar.popNode(item);
        if (!more)
            break;
    }
    ar.popNode(list);
    return true;
}
} // namespace

bool KvModel::loadParts_(KvXmlIArchive& ar, std::vector<KvPart*>& parts) const
{
    bool ok = true;
    const bool present = readChildren(ar, "partList", [&] {
        auto part = std::make_unique<KvPart>();
        ok = part->load(ar, 0);
        // A part that fails is freed by its pointer; those already in the vector are left for the
        // caller to delete.
        if (ok)
            parts.push_back(part.release());
        return ok;
    });
    if (!present || !ok)
        return false;
    // The tree is built by name and parent number: both must make a tree.
    std::set<std::string> names;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!names.insert(parts[i]->name()).second)
            return false;
        const int parent = parts[i]->parentIndex;
        // Each part after the first must name an earlier one, which rules out cycles and lets load
        // add the parts in one pass. Part 3 may name 0, 1 or 2; -1, 3 or 4 fails the whole list.
        if (i > 0 && (parent < 0 || static_cast<size_t>(parent) >= i))
            return false;
    }
    return true;
}

void KvModel::loadBoneList_(KvXmlIArchive& ar)
{
    KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
    readChildren(ar, "boneList", [&] {
        std::string key;
        std::string text;
        const bool hasKey = ar.load(KvNvp<std::string>("key", &key, true));
        ar.load(KvNvp<std::string>("", &text));
        // An item without a key or text is passed over and reading goes on; a repeated key keeps
        // its last number.
        if (hasKey && !text.empty())
            m_boneList[key] = dnlib::KvClampedInt(text.c_str());
        return true;
    });
}

void KvModel::loadMeshList_(KvXmlIArchive& ar, const std::vector<KvPart*>& meshParts)
{
    std::vector<std::unique_ptr<KvMeshBind>> binds;
    {
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        readChildren(ar, "meshList", [&] {
            auto bind = std::make_unique<KvMeshBind>();
            // Stops at the first bad binding, since skipping it would shift the later ones onto
            // the wrong meshes.
            if (!bind->load(ar, 0))
                return false;
            binds.push_back(std::move(bind));
            return true;
        });
    }
    // Bindings go to the mesh parts by position; extra ones are dropped.
    for (size_t i = 0; i < binds.size() && i < meshParts.size(); ++i)
        meshParts[i]->meshBind = *binds[i];
}

bool KvModel::load(KvXmlIArchive& ar, unsigned)
{
    std::vector<KvPart*> parts;
    if (!loadParts_(ar, parts)) {
        // These parts have joined no model or tree yet, so each is deleted on its own.
        for (KvPart* part : parts)
            delete part;
        KvLog(ERR, "Failed to read part structure.");
        return false;
    }
    // An empty list is valid and keeps the root from the constructor.
    if (parts.empty())
        return true;

    setRootPart(parts[0]);
    if (parts[0]->type != KvPartType::null)
        KvLog(WRN, "The type of root part must be null part. name: %s", parts[0]->name().c_str());
    std::vector<KvPart*> meshParts;
    std::map<std::string, KvPart*> later;
    for (size_t i = 1; i < parts.size(); ++i) {
        KvPart* part = parts[i];
        // The parent is already in the tree, and adding at the end keeps siblings in file order.
        addPart(parts[static_cast<size_t>(part->parentIndex)], part, KvNodeOffset::cbtm);
        if (part->type == KvPartType::mesh)
            meshParts.push_back(part);
        // The root is not entered, so a bone entry with its name gives it no index.
        later[part->name()] = part;
    }
    // File order may differ from tree order, so the array stays marked for a rebuild.
    m_partArray = parts;
    m_arrayDirty = true;

    loadBoneList_(ar);
    loadMeshList_(ar, meshParts);
    for (const auto& [name, index] : m_boneList) {
        const auto it = later.find(name);
        if (it != later.end())
            it->second->boneIndex = index;
    }
    // Searches the finished tree. A mismatch is only recorded, and the load still succeeds.
    m_meshBindingError = isMeshBindingError(this);
    return true;
}
