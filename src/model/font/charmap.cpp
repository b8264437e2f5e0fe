/*
 * Reads a BMFont text file into the sections of a font map, and saves the font by copying that
 * file and writing its page images. read cuts each line into tokens; a tag token picks the
 * collector for its kind of record, and the pairs after it gather there until the next tag or the
 * end of the file. Only then does apply pass them to the section's set, so an id may stand
 * anywhere in its record. Page images are loaded during reading, through the current project. The
 * map's folder and file name must therefore be set before read, and saving uses them again to find
 * the source.
 */
#include "model/font/charmap.h"

#include "foundation/files/currentfolderscope.h"
#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/ipc/semaphore.h"
#include "foundation/log/log.h"
#include "model/font/charmappage.h"
#include "model/object/sourcetreehook.h"
#include "model/project/currentproject.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {
constexpr int kLockRetries = 10;
constexpr int kLockTimeoutMs = 500;

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Font numbers are plain decimal; anything else reads as 0.
int32_t toInt(const QString& value) { return value.trimmed().toInt(nullptr, 10); }

// Character codes are 16 bits wide: larger ids wrap.
QChar toChar(int32_t id) { return QChar(char16_t(uint32_t(id) & 0xFFFFu)); }

// The text between the first and the last double quote.
QString unquote(const QString& value)
{
    const qsizetype first = value.indexOf('"');
    // A value without quotes gives an empty string, not the value itself.
    if (first < 0)
        return QString();
    const qsizetype last = value.lastIndexOf('"');
    // A lone quote takes everything after it.
    if (last == first)
        return value.mid(first + 1);
    return value.mid(first + 1, last - first - 1);
}

// Splits at sep wherever it lies outside double quotes; quotes stay in the pieces.
QStringList splitOutsideQuotes(const QString& text, QChar sep)
{
    // Cutting file="my font.png" id=0 at blanks gives two pieces, file="my font.png" and id=0. An
    // unclosed quote keeps the rest of the text in one piece.
    QStringList parts;
    QString piece;
    bool quoted = false;
    for (QChar c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == sep && !quoted) {
            parts << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece is added even when empty, so the list has at least one entry.
    parts << piece;
    return parts;
}

// Trimmed, with each run of blanks made one space; a "=" or "," with a blank on both sides
// outside quotes loses those blanks, so that "id = 65" reads as "id=65".
QString cleanLine(const QString& raw)
{
    const QString line = raw.trimmed();
    QString collapsed;
    bool blank = false;
    for (QChar c : line) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        // A blank is written only once a further character follows, so none ends up at the end.
        if (blank)
            collapsed += ' ';
        blank = false;
        collapsed += c;
    }
    QString clean;
    bool quoted = false;
    for (qsizetype i = 0; i < collapsed.size(); ++i) {
        const QChar c = collapsed[i];
        if (c == '"')
            quoted = !quoted;
        // For "id = 65", clean holds "id " when the equals sign comes: the blank is chopped, the
        // sign added and the next blank skipped. With a blank on one side only nothing is joined,
        // and the later split at blanks parts the pair.
        if (!quoted && (c == '=' || c == ',') && clean.endsWith(' ') &&
            i + 1 < collapsed.size() && collapsed[i + 1] == ' ') {
            clean.chop(1);
            clean += c;
            ++i;
            continue;
        }
        clean += c;
    }
    return clean;
}

// Collects the key=value pairs of one record and hands them to the map's section.
class ParamProc {
public:
    explicit ParamProc(KvCharMap* map_) : map(map_) {}
    virtual ~ParamProc() = default;

    virtual void reset() { params.clear(); }
    // Takes a token with exactly one equals sign outside quotes and refuses others, such as a bare
    // word. Keys are stored in lower case, which the sections' set methods rely on when they
    // compare names. A key given twice keeps its last value.
    virtual bool addParam(const QString& token)
    {
        const QStringList parts = splitOutsideQuotes(token, '=');
        if (parts.size() != 2)
            return false;
        params[parts[0].trimmed().toLower()] = parts[1].trimmed();
        return true;
    }
    virtual bool apply() { return true; }

protected:
    template <typename Set>
    void applyAll(Set&& set) const
    {
        // Pairs arrive in the order of their keys, not in file order, so a section's set must not
        // depend on what came before.
        for (const auto& [key, value] : params)
            set(key, value);
    }
    // Every pair of the record whose id is under idKey; false when the id is missing or
    // negative.
    template <typename Set>
    bool applyToRecord(const char* idKey, Set&& set) const
    {
        // The id is looked up before anything is passed on, so a record without one leaves the
        // section untouched.
        const auto found = params.find(idKey);
        if (found == params.end())
            return false;
        // An id that is not a number reads as 0 and files the record there.
        const int32_t id = toInt(found->second);
        if (id < 0)
            return false;
        // The id pair is passed along with the others, so set must cope with that key too.
        for (const auto& [key, value] : params)
            set(id, key, value);
        return true;
    }

    KvCharMap* map;
    std::map<QString, QString> params;
};

class InfoParamProc : public ParamProc {
public:
    using ParamProc::ParamProc;
    bool apply() override
    {
        applyAll([this](const QString& k, const QString& v) { map->getInfo()->set(k, v); });
        return true;
    }
};

class CommonParamProc : public ParamProc {
public:
    using ParamProc::ParamProc;
    bool apply() override
    {
        applyAll([this](const QString& k, const QString& v) { map->getCommon()->set(k, v); });
        return true;
    }
};

class PagesParamProc : public ParamProc {
public:
    using ParamProc::ParamProc;
    bool apply() override
    {
        // The page gets its file name and its folder before its image is loaded. A failed load
        // does not fail the record: the result of loadImage is not looked at.
        KvCharMap::Pages* pages = map->getPages();
        int32_t page = 0;
        if (!applyToRecord("id", [&](int32_t id, const QString& k, const QString& v) {
                pages->set(id, k, v);
                page = id;
            }))
            return false;
        pages->setDir(page, map->getDir());
        // The controller's current project; while a project opens, the one being loaded.
        KvProjectAccess* project = KvGetCurrentProjectAccess();
        // Without a project the page keeps its file name and folder but gets no image. The message
        // is logged for the first such page only.
        if (!project) {
            if (!missingProject)
                KvLog(ERR, "No project is open to take the page images of the font %s",
                      utf8(map->getFileName()).c_str());
            missingProject = true;
            return false;
        }
        pages->loadImage(page, project);
        return true;
    }

    // read checks this at the end and then reports failure, although the other records have been
    // taken in.
    bool missingProject = false;
};

// Serves both the "chars" and the "char" tag. A line such as "chars count=95" carries no id, so
// applyToRecord turns it away and no element is made.
class CharsParamProc : public ParamProc {
public:
    using ParamProc::ParamProc;
    bool apply() override
    {
        return applyToRecord("id", [this](int32_t id, const QString& k, const QString& v) {
            map->getChars()->set(id, k, v);
        });
    }
};

// Records are filed under the first character of the pair. A "kernings count=..." line has no such
// key and is dropped.
class KerningsParamProc : public ParamProc {
public:
    using ParamProc::ParamProc;
    bool apply() override
    {
        return applyToRecord("first", [this](int32_t id, const QString& k, const QString& v) {
            map->getKernings()->set(id, k, v);
        });
    }
};

} // namespace

// Sections

bool KvCharMap::Info::set(const QString& key, const QString& value)
{
    if (key == "face")
        face = unquote(value);
    else if (key == "unicode")
        unicode = toInt(value) != 0;
    else if (key == "smooth")
        smooth = toInt(value) != 0;
    else
        return false;
    return true;
}

void KvCharMap::Info::clear() { *this = Info(); }

bool KvCharMap::Common::set(const QString& key, const QString& value)
{
    // Names are in lower case because addParam lowers every key: lineHeight in the file arrives as
    // lineheight.
    int32_t* field = key == "lineheight" ? &lineHeight
                     : key == "base"     ? &base
                     : key == "scalew"   ? &scaleW
                     : key == "scaleh"   ? &scaleH
                     : key == "pages"    ? &pages
                                         : nullptr;
    if (!field)
        return false;
    *field = toInt(value);
    return true;
}

void KvCharMap::Common::clear() { *this = Common(); }

KvCharMap::Pages::Pages() = default;

KvCharMap::Pages::~Pages() { clear(); }

// Never returns null: an unknown id gains an empty page. Every method that goes through here, the
// getters included, can therefore make the page count grow.
KvCharMapPage* KvCharMap::Pages::page(int32_t id)
{
    std::unique_ptr<KvCharMapPage>& slot = pages[id];
    if (!slot)
        slot = std::make_unique<KvCharMapPage>();
    return slot.get();
}

bool KvCharMap::Pages::set(int32_t id, const QString& key, const QString& value)
{
    // The page is made before the key is looked at, so a record with nothing but an id still
    // creates one.
    KvCharMapPage* p = page(id);
    if (key != "file")
        return false;
    p->setFile(unquote(value));
    return true;
}

void KvCharMap::Pages::setDir(int32_t id, const QDir& dir) { page(id)->setDir(dir); }

bool KvCharMap::Pages::loadImage(int32_t id, KvProjectAccess* project)
{
    return page(id)->loadImage(project);
}

bool KvCharMap::Pages::saveImage(int32_t id, const QDir& dir) { return page(id)->saveImage(dir); }

KvImage* KvCharMap::Pages::getImage(int32_t id) { return page(id)->getImage(); }

KvImageTexture* KvCharMap::Pages::getTexture(int32_t id) { return page(id)->getTexture(); }

bool KvCharMap::Pages::reload()
{
    for (auto& [id, p] : pages)
        p->reload();
    return true;
}

void KvCharMap::Pages::clear()
{
    for (auto& [id, p] : pages) {
        // A page with a count of one leaves the source tree while its pointer is still good, since
        // the reset below destroys it. A page with a higher count is not taken out here.
        if (p->refCount() == 1)
            KvRemoveObjectFromSourceTree(p.get());
        p.reset();
    }
    pages.clear();
}

bool KvCharMap::Chars::set(int32_t id, const QString& key, const QString& value)
{
    // The code wraps to 16 bits, so id 65601 lands on the same element as 65, the letter A. The
    // element comes into being with the first pair, whatever its key.
    Elem& e = elems[toChar(id)];
    const int32_t n = toInt(value);
    if (key == "id")
        return true;
    if (key == "x")
        e.setSrcX(n);
    else if (key == "y")
        e.setSrcY(n);
    else if (key == "width")
        e.setSrcWidth(n);
    else if (key == "height")
        e.setSrcHeight(n);
    else if (key == "xoffset")
        e.setOffsetX(n);
    else if (key == "yoffset")
        e.setOffsetY(n);
    else if (key == "xadvance")
        e.setAdvance(n);
    else if (key == "page")
        e.setPage(n);
    else
        return false;
    return true;
}

// Null for a character the font does not have. Otherwise the pointer leads into the element
// itself, so it must not be used after clear.
const QRect* KvCharMap::Chars::getSrcRect(QChar c) const
{
    const auto found = elems.find(c);
    return found == elems.end() ? nullptr : &found->second.srcRect;
}

const QPoint* KvCharMap::Chars::getOffset(QChar c) const
{
    const auto found = elems.find(c);
    return found == elems.end() ? nullptr : &found->second.offset;
}

// A character the font does not have gives -1, as it does in getPage.
int32_t KvCharMap::Chars::getAdvance(QChar c) const
{
    const auto found = elems.find(c);
    return found == elems.end() ? -1 : found->second.advance;
}

int32_t KvCharMap::Chars::getPage(QChar c) const
{
    const auto found = elems.find(c);
    return found == elems.end() ? -1 : found->second.page;
}

void KvCharMap::Chars::getKeys(QList<QChar>& list) const
{
    list.clear();
    for (const auto& [c, e] : elems)
        list << c;
}

// Takes the smallest x and the smallest y separately, so they can come from different characters:
// offsets (2, 5) and (4, -1) give (2, -1).
void KvCharMap::Chars::updateOffset()
{
    offset = QPoint(0, 0);
    if (elems.empty())
        return;
    // Starts from a real element, not from zero; otherwise a font whose offsets are all positive
    // would give 0.
    offset = elems.begin()->second.offset;
    for (const auto& [c, e] : elems) {
        offset.setX(std::min(offset.x(), e.offset.x()));
        offset.setY(std::min(offset.y(), e.offset.y()));
    }
}

void KvCharMap::Chars::clear()
{
    elems.clear();
    offset = QPoint(0, 0);
}

// Called once per pair of the record, in key order: amount, then first, then second. The amount is
// thus set before the following character is known, and "first" itself is answered with false,
// which the caller ignores.
bool KvCharMap::Kernings::set(int32_t first, const QString& key, const QString& value)
{
    Elem& e = elems[toChar(first)];
    if (key == "second")
        e.setNext(toChar(toInt(value)));
    else if (key == "amount")
        e.setAmount(toInt(value));
    else
        return false;
    return true;
}

// The map

KvCharMap::KvCharMap(KvFileObject* owner)
{
    parent = owner;
    setDirty_(false);
}

KvCharMap::~KvCharMap() { clear(); }

KvCharMap* KvCharMap::createFromFile(const std::string& path, const KvFileIoOption& option,
                                     void*)
{
    return loadNew_(new KvCharMap(nullptr), path, option);
}

std::string KvCharMap::defaultFileExtension() { return "fnt"; }

std::string KvCharMap::fileFilter() { return "BMFont files (*.fnt)"; }

std::string KvCharMap::projRelPath() const
{
    return KvMakeProjectRelPath(filePath, KvBaseDirType::None);
}

bool KvCharMap::loadFromFile(const std::string& path, const KvFileIoOption&)
{
    const QString name = QString::fromUtf8(path.c_str());
    if (!QFileInfo(name).isFile())
        return false;
    // Must be set before read, which hands this folder to each page as its record is applied.
    // Being absolute, it still holds when the current folder changes later.
    dir = QFileInfo(name).absoluteDir();
    fileName = name;
    QFile file(name);
    return read(&file);
}

// The device must come closed: it is opened here and closed again after reading. Records are added
// to what the sections already hold, as nothing is cleared first. The result is false when the
// device does not open or a page found no project; malformed records are skipped without failing
// the read.
bool KvCharMap::read(QIODevice* device)
{
    if (!device->open(QIODevice::ReadOnly))
        return false;

    InfoParamProc infoProc(this);
    CommonParamProc commonProc(this);
    PagesParamProc pagesProc(this);
    CharsParamProc charsProc(this);
    KerningsParamProc kerningsProc(this);
    const std::map<QString, ParamProc*> tags = {
        {"info", &infoProc},      {"common", &commonProc},     {"page", &pagesProc},
        {"chars", &charsProc},    {"char", &charsProc},        {"kernings", &kerningsProc},
        {"kerning", &kerningsProc},
    };

    // A record runs on over lines that start without a tag.
    ParamProc* active = nullptr;
    while (!device->atEnd()) {
        const QByteArray raw = device->readLine();
        // An empty read before the end means that the device failed; without this the loop might
        // never finish.
        if (raw.isEmpty())
            break;
        const QString line = cleanLine(QString::fromUtf8(raw));
        if (line.isEmpty())
            continue;
        for (const QString& token : splitOutsideQuotes(line, ' ')) {
            // In "char id=65 x=10" the first token picks the collector and the other two are
            // gathered. The next tag applies them as id and x of character 65. Tokens ahead of the
            // first tag are dropped.
            const auto tag = tags.find(token.trimmed().toLower());
            if (tag != tags.end()) {
                // The old record is applied before the reset, because two "char" lines in a row
                // share one collector and its pairs would be lost.
                if (active)
                    active->apply();
                active = tag->second;
                active->reset();
            } else if (active) {
                active->addParam(token);
            }
        }
    }
    // No tag follows the last record, so it is applied here.
    if (active)
        active->apply();
    device->close();
    // Needs every character in place, so it comes after the last record.
    chars.updateOffset();
    return !pagesProc.missingProject;
}

bool KvCharMap::saveToFile(const std::string& path, const KvFileIoOption&, bool markClean)
{
    KvSemaphore lock(kLockRetries, kLockTimeoutMs);
    if (lock.HasError())
        return false;
    // The default path stands for the map's own file.
    const std::string& target = path == s_defaultFilePath ? filePath : path;
    const QFileInfo destination(QString::fromUtf8(target.c_str()));

    // Remembers a failure without stopping. The pages are tried even if the copy fails, and
    // saveImage stands to the left of the && so that one bad page does not keep the later ones
    // from being written.
    bool ok = true;
    // The text of the font is copied from the file it was read from, not written from the
    // sections.
    const std::string source =
        utf8(QDir::cleanPath(dir.absoluteFilePath(QFileInfo(fileName).fileName())));
    const std::string copy = utf8(QDir::cleanPath(destination.absoluteFilePath()));
    if (!KvFile::copy(source, copy, false)) {
        KvLog(WRN, "Failed to copy the font %s to %s: %s", source.c_str(), copy.c_str(),
              KvFile::errorMessage.c_str());
        ok = false;
    }
    // The count is read again for each id: a missing id gains an empty page.
    for (int32_t id = 0; id < pages.getCount(); ++id)
        ok = pages.saveImage(id, destination.absoluteDir()) && ok;
    // The callback runs only when the copy and every page succeeded, so a partial save does not
    // change the dirty state through it.
    if (ok && setCleanDirtyCallbac_)
        setCleanDirtyCallbac_(this, markClean);
    return ok;
}

bool KvCharMap::reload(const KvFileIoOption* option)
{
    // The old value is kept and put back, so a reload inside another does not end the outer one's
    // flag early.
    const bool wasReloading = std::exchange(reloading, true);
    KvCurrentFolderScope folder;
    // A relative filePath is looked up from the current folder, so that is first moved to the
    // project's base folder.
    if (KvProjectAccess* project = KvGetCurrentProjectAccess())
        project->setCurrentToBaseDir(KvBaseDirType::None);
    bool ok = false;
    {
        // The inner block destroys the scratch map while the flag is still set and before the
        // folder scope ends.
        KvCharMap scratch(nullptr);
        scratch.filePath = filePath;
        ok = scratch.loadFromFile(filePath, option ? *option : s_defaultFileIoOption);
    }
    reloading = wasReloading;
    return ok;
}

// Empties the sections but leaves filePath, so reload and a save to the default path still know
// the file. The destructor comes through here too, which lets the pages leave the source tree.
void KvCharMap::clear()
{
    dir = QDir(QString());
    fileName.clear();
    info.clear();
    common.clear();
    pages.clear();
    chars.clear();
    kernings.clear();
}
