/*
 * Keeps a list of image entries, converts it to and from XML, and finds, makes, adds and removes
 * entries. serialize_ wraps save in a root tag with a version, while deserialize_ goes straight to
 * load; both pairs meet in the same "files" node format. newTextureInfo only builds an entry, and
 * addTextureInfo must follow to put it in the list. Paths are made relative to the project found
 * through parent, and are used as given when there is none.
 */
#include "model/project/texturelist.h"

#include "foundation/files/path.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/image/image.h"
#include "model/project/filecreate.h"
#include "model/project/filetype.h"
#include "model/project/project.h"
#include "model/project/versioncompat.h"

namespace {
// "name.ext" of a path; the dot stays also without an extension.
std::string entryName(const std::string& path)
{
    return KvPath::getFilenameOnly(path) + "." + KvPath::getExtension(path);
}
} // namespace

// ---- entries

TextureInfo::TextureInfo() { setDirty_(false); }

TextureInfo::~TextureInfo() = default;

// A freshly loaded entry has neither an image nor a fullPathName, so this is empty until one of
// them is set.
std::string TextureInfo::fullPath() const { return image ? image->fullPath() : fullPathName; }

bool TextureInfo::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("PathName", &pathName));
    ar.save(KvNvp<int>("index", &index));
    ar.save(KvNvp<int>("flags", &flags));
    return true;
}

bool TextureInfo::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<std::string>("PathName", &pathName));
    ar.load(KvNvp<int>("index", &index));
    ar.load(KvNvp<int>("flags", &flags));
    // The name is not stored in the file, so it has to be derived here, after pathName has been
    // read.
    setName(entryName(pathName));
    return true;
}

// ---- the list

KvTextureList::~KvTextureList() = default;

KvTextureList* KvTextureList::createFromFile(const std::string& path,
                                             const KvFileIoOption& option)
{
    return KvNewFileObjectFromFile<KvTextureList>(path, option);
}

std::string KvTextureList::defaultFileExtension() { return gKvFileExtTextureList; }

std::string KvTextureList::fileFilter()
{
    return dnlib::Format("texture List files (*.%s)", defaultFileExtension().c_str());
}

// Null when the parent is missing or is not a project; the callers here test for that.
KvProject* KvTextureList::project() const { return dynamic_cast<KvProject*>(parent); }

std::string KvTextureList::projRelPath() const
{
    const KvProject* owner = project();
    return KvMakeProjectRelPath(filePath, KvBaseDirType::None, owner ? &owner->access() : nullptr);
}

bool KvTextureList::loadFromFile(const std::string& path, const KvFileIoOption& option)
{
    return KvFileObject::loadFromFile(path, option);
}

bool KvTextureList::serialize_(KvXmlOArchive& ar)
{
    // Texture lists have no version of their own: they carry the cell maps'.
    const KvFileVersionDesc& desc = KvGetFileVersionDesc(KvGetEditorVersionToSave());
    // The root must exist before save pushes "files" below it, so a failure ends the write here.
    if (!ar.createRootTag("KelvoraTextureList", "",
                          desc.cellMap.string(KvVersionValue::threeParts)))
        return false;
    return save(ar, 0);
}

bool KvTextureList::deserialize_(KvXmlIArchive& ar) { return load(ar, 0); }

bool KvTextureList::save(KvXmlOArchive& ar, unsigned) const
{
    // Done before writing because each entry writes its own index. After the first of three
    // entries is removed, the other two are saved as 0 and 1. The list is const, but the entries
    // it points to do change.
    for (size_t i = 0; i < files.size(); ++i)
        files[i]->index = static_cast<int32_t>(i);
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "files");
    for (const TextureInfo* info : files) {
        const KvXmlNodeHandle filesNode = KvXmlOArchive::pushNode_(ar, "value");
        const bool ok = info->save(ar, 0);
        // Popped before the result is tested, so the nesting stays balanced on the early exit too.
        KvXmlOArchive::popNode_(ar, filesNode);
        if (!ok)
            break;
    }
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvTextureList::load(KvXmlIArchive& ar, unsigned)
{
    const KvXmlNodeHandle previous = ar.pushNode("files");
    // Nothing was pushed, so there is nothing to pop, and the list stays as it was.
    if (!previous)
        return true;
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        const KvXmlNodeHandle filesNode = ar.pushNode(i);
        if (!filesNode)
            continue;
        // Skips children that are not elements, such as comments. The node was already entered, so
        // it must be left before the next index is looked up among its siblings. The element's
        // name is not checked.
        if (ar.currentNode()->GetNodeType() != KvXmlNodeElement) {
            ar.popNode(filesNode);
            continue;
        }
        auto* info = new TextureInfo;
        const bool ok = info->load(ar, 0);
        ar.popNode(filesNode);
        // The entry is not in the list yet, so it is deleted here; entries read before it stay.
        if (!ok) {
            delete info;
            break;
        }
        // Order comes from the position in the file; the index that was read does not sort
        // anything.
        files.push_back(info);
    }
    ar.popNode(previous);
    return true;
}

bool KvTextureList::exists(std::string path) const
{
    const KvProject* owner = project();
    // Entries store relative paths, so the argument is converted before comparing. With the
    // project in /p, /p/img/a.png is looked up as img/a.png and also matches an entry img/a.tga.
    const std::string rel = owner ? KvPath::makeRelative(owner->projectDir(), path) : path;
    const std::string name = KvPath::getFilenameOnly(rel);
    const std::string dir = KvPath::getDirectory(rel);
    for (const TextureInfo* info : files) {
        if (KvPath::getFilenameOnly(info->pathName) == name &&
            KvPath::getDirectory(info->pathName) == dir)
            return true;
    }
    return false;
}

// The caller holds the new entry until it is added.
TextureInfo* KvTextureList::newTextureInfo(const std::string& path, KvImage* image) const
{
    const KvProject* owner = project();
    auto* info = new TextureInfo;
    info->setName(entryName(path));
    info->pathName = owner ? KvPath::makeRelative(owner->projectDir(), path) : path;
    info->fullPathName = path;
    // A placeholder; the list's save sets the real position.
    info->index = 0;
    info->flags = 0;
    info->image = image;
    return info;
}

bool KvTextureList::addTextureInfo(TextureInfo* info)
{
    // Duplicates are not refused here; a caller that wants each image once asks exists first.
    files.push_back(info);
    return true;
}

bool KvTextureList::removeTextureInfo(TextureInfo* info)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        // Compares the whole pathName, extension included, unlike exists. The match is by text and
        // not by pointer, so the entry taken out can be a different object from info.
        if ((*it)->pathName == info->pathName) {
            // erase invalidates the iterator, so the loop must end right after it.
            files.erase(it);
            return true;
        }
    }
    return false;
}
