#include "model/effect/effectfile.h"

#include "foundation/files/path.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/cell/cellmap.h"
#include "model/project/filecreate.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

namespace {
constexpr char kRootName[] = "KelvoraEffect";

const KvKeptXmlNode* childNamed(const KvKeptXmlNode& node, const char* name)
{
    for (const KvKeptXmlNode& child : node.children) {
        if (!child.isText && child.name == name)
            return &child;
    }
    return nullptr;
}

std::string textOf(const KvKeptXmlNode* node)
{
    std::string text;
    if (node) {
        for (const KvKeptXmlNode& child : node->children) {
            if (child.isText)
                text += child.text;
        }
    }
    return text;
}

// The cell of a behaviour: its own keys, or those an older layout keeps in its list.
void readBehaviorCell(const KvKeptXmlNode* behavior, KvEffectEmitterRef& ref)
{
    if (!behavior)
        return;
    for (const KvKeptXmlNode* holder : {behavior, childNamed(*behavior, "list")}) {
        if (holder && childNamed(*holder, "CellName")) {
            ref.cellName = textOf(childNamed(*holder, "CellName"));
            ref.cellMapName = textOf(childNamed(*holder, "CellMapName"));
        }
    }
}
} // namespace

KvEffectFile::~KvEffectFile() = default;

std::string KvEffectFile::defaultFileExtension() { return gKvFileExtEffect; }

std::string KvEffectFile::fileFilter()
{
    return dnlib::Format("Effect files (*.%s)", defaultFileExtension().c_str());
}

std::string KvEffectFile::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::Effect);
}

KvEffectFile* KvEffectFile::createFromFile(const std::string& path, const KvFileIoOption& option)
{
    return KvNewFileObjectFromFile<KvEffectFile>(path, option);
}

std::vector<KvEffectEmitterRef> KvEffectFile::emitters() const
{
    std::vector<KvEffectEmitterRef> refs;
    for (const KvKeptXmlNode& data : content.nodes) {
        const KvKeptXmlNode* nodes =
            data.name == "effectData" ? childNamed(data, "nodeList") : nullptr;
        if (!nodes)
            continue;
        for (const KvKeptXmlNode& node : nodes->children) {
            // The stored kind of an emitter is spelled so.
            if (node.isText || textOf(childNamed(node, "type")) != "Emmiter")
                continue;
            KvEffectEmitterRef ref;
            ref.nodeName = textOf(childNamed(node, "name"));
            readBehaviorCell(childNamed(node, "behavior"), ref);
            refs.push_back(ref);
        }
    }
    return refs;
}

std::vector<std::string> KvEffectFile::emitterCellMapNames(KvFileObject* effect)
{
    std::vector<std::string> names;
    if (const auto* file = dynamic_cast<const KvEffectFile*>(effect)) {
        for (const KvEffectEmitterRef& ref : file->emitters())
            names.push_back(ref.cellMapName);
    }
    return names;
}

std::vector<KvProjectConsistency::EffectNode> KvEffectFile::effectNodes(KvFileObject* effect)
{
    std::vector<KvProjectConsistency::EffectNode> nodes;
    const auto* file = dynamic_cast<const KvEffectFile*>(effect);
    if (!file)
        return nodes;
    const KvProject* project = getCurrentKvProject();
    for (const KvEffectEmitterRef& ref : file->emitters()) {
        KvProjectConsistency::EffectNode node;
        node.kindName = "Emitter";
        node.cellMapName = ref.cellMapName;
        const KvFileObject* found =
            project && !ref.cellMapName.empty() ? project->getResource(ref.cellMapName) : nullptr;
        const auto* map = dynamic_cast<const KvCellMap*>(found);
        node.cell = map ? map->findCellByName(ref.cellName) : nullptr;
        nodes.push_back(node);
    }
    return nodes;
}

bool KvEffectFile::save(KvXmlOArchive& ar, unsigned version) const
{
    KvFileObject::save(ar, version);
    content.write(ar);
    return true;
}

bool KvEffectFile::load(KvXmlIArchive& ar, unsigned version)
{
    KvFileObject::load(ar, version);
    content.keepUnknown(ar, {"name", "tags", "order", "exportPath"});
    return true;
}

bool KvEffectFile::serialize_(KvXmlOArchive& ar)
{
    const KvFileVersionDesc& desc = KvGetFileVersionDesc(KvGetEditorVersionToSave());
    if (!ar.createRootTag(kRootName, "", desc.effect.string(KvVersionValue::threeParts)))
        return false;
    return save(ar, 0);
}

bool KvEffectFile::deserialize_(KvXmlIArchive& ar)
{
    return KvReadRootTag(ar, kRootName, *this, &KvFileVersionDesc::effect) && load(ar, 0);
}
