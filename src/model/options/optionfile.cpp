// The option file: "KelvoraOption" in the data folder, written whole and read back by
// element name, with the upgrades of files written by older editors.

#include "model/options/option.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/qtsupport/appdatafolder.h"
#include "foundation/text/strings.h"
#include "foundation/values/versionvalue.h"
#include "foundation/xml/xmlinterface.h"
#include "model/message/messagedisplay.h"
#include "model/options/attrkindlist.h"
#include "model/options/xmlmember.h"
#include "model/project/filetype.h"


#include <algorithm>
#include <set>

namespace {
// Written as the root tag and compared when reading: after a change here, files with the former
// name are refused as an unknown type.
const char* const kRootName = "KelvoraOption";
// Stamped into each file written and used as the limit above which a file counts as newer. A
// format change that needs a step in upgrade_ needs a higher number here, or files already
// converted would be converted again.
const char* const kFileVersion = "2.04.00";
const char* const kXmlParser = "pugixml";
// A window of an option file that lacks its record opens at this size.
constexpr int kMissingWindowWidth = 520;
constexpr int kMissingWindowHeight = 480;

KvVersionValue version(const std::string& text)
{
    KvVersionValue v;
    v.setValue(text, KvVersionValue::threeParts);
    return v;
}

// Strictly older: a file of version 2.00.00 is not older than "2.00.00" but is older than
// "2.00.01". Both sides are reduced to one integer from the same three parts, so they compare as
// numbers and not as text.
bool olderThan(const KvVersionValue& v, const char* text)
{
    return v.integer(KvVersionValue::threeParts) <
           version(text).integer(KvVersionValue::threeParts);
}

void addFeature(KvProjectSettings& settings, const char* feature)
{
    settings.availableFeatures.insert(feature);
}

// The fixed settings from "language" to "keepPivotView", in file order, once for both
// directions; counted receives the result of each read that decides whether the file
// was read whole.
template <class Ar, class Self, class Counted>
void fixedMembers(Ar& ar, Self& s, Counted counted)
{
    constexpr bool reading = kvIsReading<Ar>;
    // A window record that fails to read gets a usable size but still counts as not read. The load
    // then answers false, and createFromFile writes the file again with the record in it.
    const auto window = [&](const char* name, auto& record) {
        const bool read = KvXmlMember(ar, name, record);
        if constexpr (reading) {
            if (!read) {
                record.size.w = kMissingWindowWidth;
                record.size.h = kMissingWindowHeight;
            }
        }
        counted(read);
    };

    counted(KvXmlEnumMember(ar, "language", s.language));
    counted(KvXmlMember(ar, "fmxSettings", s.fmxSettings));
    counted(KvXmlMember(ar, "lastImportDirectory", s.lastImportDirectory));
    counted(KvXmlMember(ar, "lastProjectDirectory", s.lastProjectDirectory));
    counted(KvXmlMember(ar, "lastBootDate", s.lastBootDate));
    counted(KvXmlMember(ar, "lastUpdateCheckDate", s.lastUpdateCheckDate));
    counted(KvXmlMember(ar, "lastRSSBuildDate", s.lastRSSBuildDate));
    counted(KvXmlMember(ar, "undoBufferMax", s.undoBufferMax));
    counted(KvXmlMember(ar, "includeDependenciesAtExport", s.includeDependenciesAtExport));
    counted(KvXmlMember(ar, "addPosDiffAtTopToAllKeysWhenPartMoved",
                        s.addPosDiffAtTopToAllKeysWhenPartMoved));
    // Only one back end exists; whatever the file named, it is the one used.
    KvXmlMember(ar, "xmlParser", s.xmlParser);
    // Has to be decided at compile time: when saving, s is const and the assignment would not
    // compile. The read above is not counted, so a file without this element can still load as
    // whole.
    if constexpr (reading)
        s.xmlParser = kXmlParser;
    counted(KvXmlMember(ar, "logCommand", s.logCommand));
    counted(KvXmlMember(ar, "sendUsageStatistics", s.sendUsageStatistics));
    counted(KvXmlMember(ar, "adjustXYPosAfterCellPivotChange", s.adjustXYPosAfterCellPivotChange));
    counted(KvXmlMember(ar, "adjustXYPosEvenIfPartsAreLocked", s.adjustXYPosEvenIfPartsAreLocked));
    counted(KvXmlMember(ar, "enableNewImageLoader", s.enableNewImageLoader));
    counted(KvXmlMember(ar, "openedEffectEditor", s.openedEffectEditor));
    counted(KvXmlMember(ar, "dontQueryGoNotUndoableCommand", s.dontQueryGoNotUndoableCommand));
    counted(KvXmlMember(ar, "dontQueryDeleteFile", s.dontQueryDeleteFile));
    counted(KvXmlMember(ar, "cellMapAutoLoad", s.cellMapAutoLoad));
    counted(KvXmlMember(ar, "effectPlaySpeedAcceptsNegative", s.effectPlaySpeedAcceptsNegative));
    counted(KvXmlMember(ar, "newProjectCreateFolder", s.newProjectCreateFolder));
    counted(KvXmlMember(ar, "ToolBarSmallIcon", s.ToolBarSmallIcon));
    counted(KvXmlMember(ar, "backupSettings", s.backupSettings));
    window("swsExportDialog", s.swsExportDialog);
    window("swsAnimeSelector", s.swsAnimeSelector);
    counted(KvXmlMember(ar, "cellListViewSettings", s.cellListViewSettings));
    counted(KvXmlMember(ar, "tmplateContainerViewSettings", s.tmplateContainerViewSettings));
    counted(KvXmlMember(ar, "cellMapViewSettings", s.cellMapViewSettings));
    counted(KvXmlMember(ar, "cellEditViewSettings", s.cellEditViewSettings));
    counted(KvXmlMember(ar, "attributeViewSettings", s.attributeViewSettings));
    counted(KvXmlMember(ar, "layoutViewSettings", s.layoutViewSettings));
    counted(KvXmlMember(ar, "frameControlViewSettings", s.frameControlViewSettings));
    counted(KvXmlMember(ar, "previewSettings", s.previewSettings));
    counted(KvXmlMember(ar, "projectSettings", s.projectSettings));
    counted(KvXmlMember(ar, "animeSettings", s.animeSettings));
    counted(KvXmlMember(ar, "texPackSettings", s.texPackSettings));
    counted(KvXmlMember(ar, "renderingSettings", s.renderingSettings));
    counted(KvXmlMember(ar, "effectEditorSettings", s.effectEditorSettings));
    counted(KvXmlMember(ar, "curveParameterSettings", s.curveParameterSettings));
    counted(KvXmlMember(ar, "deprecatedFeatureConverterSettings",
                        s.deprecatedFeatureConverterSettings));
    counted(KvXmlMember(ar, "oldVersionExporterSettings", s.oldVersionExporterSettings));
    counted(KvXmlMember(ar, "projectOptimizerOption", s.projectOptimizerOption));
    counted(KvXmlMember(ar, "manualWeightOption", s.manualWeightOption));
    counted(KvXmlMember(ar, "importPsdOption", s.importPsdOption));
    counted(KvXmlMember(ar, "keepPivotPosition", s.keepPivotPosition));
    counted(KvXmlMember(ar, "keepPivotView", s.keepPivotView));
}
} // namespace

std::string KvOption::defaultFileExtension() { return gKvFileExtOption; }

std::string KvOption::fileFilter()
{
    return dnlib::Format("Option files (*.%s)|*.%s", gKvFileExtOption, gKvFileExtOption);
}

std::string KvOption::getDefaultFileExtension() const { return defaultFileExtension(); }

std::string KvOption::getFileFilter() const { return fileFilter(); }

std::string KvOption::defaultFilePath()
{
    return KvPath::combine(qtliblayer::getApplicationDataFolder().toStdString(),
                           std::string("KvOption.") + gKvFileExtOption);
}

// The store is returned on every path, even when nothing could be read; a failure shows only in
// messages and the log, and the caller gets whatever values the store then holds.
KvOption* KvOption::createFromFile(const std::string& path, const KvFileIoOption& option)
{
    KvOption* store = getInstance();
    store->filePath = path;
    // Both flags describe a single read and are set by deserialize_ on this same store, so an
    // earlier read's answer must be cleared first.
    store->m_unreadable = false;
    store->m_contentReached = false;
    // False covers several cases: a missing file, one that is no XML, one with a foreign root, and
    // one that was read but lacked counted members. The last sets no unreadable flag, so it is
    // rewritten in place with the absent members at the values the store holds.
    if (store->loadFromFile(path, option))
        return store;
    // No content reached: the file is missing, or no XML at all.
    if (!store->missing && !store->m_contentReached) {
        // Reached only when parsing failed. For a foreign root deserialize_ has already set the
        // flag and shown its own message, and m_contentReached keeps a second one from appearing.
        store->m_unreadable = true;
        KvShowMessage_(KvMessageId::ErrorFileLoadFailedInvalid,
                       KvPath::convertSeparatorToNative(path).c_str());
    }
    // What could not be read stays the user's: it is never overwritten in place.
    if (store->m_unreadable && !store->keepUnreadableFile_(path))
        return store;
    // The file written carries the name its next load reconciles to, so that load keeps it.
    if (option.reconcileName)
        store->setName(KvPath::getFilenameOnly(path));
    // On a first start the data folder may not exist yet.
    KvPath::createDirectoryForFile(path);
    store->saveToFile(path, option, true);
    return store;
}

bool KvOption::keepUnreadableFile_(const std::string& path) const
{
    // With nothing at the path there is nothing to lose, so the caller may go on and write.
    if (!KvFile::exists(path))
        return true;
    const std::string kept = KvFile::keepAside(path);
    if (kept.empty()) {
        KvLog(ERR, "Could not keep the unreadable option file %s; it is left unchanged.",
              path.c_str());
        // Makes createFromFile return before its save, which would otherwise overwrite the user's
        // only copy.
        return false;
    }
    KvLog(WRN, "The unreadable option file %s was kept as %s.", path.c_str(), kept.c_str());
    return true;
}

bool KvOption::serialize_(KvXmlOArchive& ar)
{
    ar.createRootTag(kRootName, "", kFileVersion, "");
    save(ar, 0);
    // Comes after save, so that the kept content meets a root which already holds the members of
    // this editor.
    if (m_newerContent)
        m_newerContent->mergeInto(ar.rootNode());
    return true;
}

bool KvOption::save(KvXmlOArchive& ar, unsigned version) const
{
    KvFileObject::save(ar, version);
    // Write results are of no interest here, so the callback does nothing; it is there because
    // reading and writing share the list.
    fixedMembers(ar, *this, [](bool) {});
    KvXmlMember(ar, "recentProjects", recentProjects);
    KvXmlMember(ar, "strValues", m_strValues);
    KvXmlMember(ar, "intValues", m_intValues);
    KvXmlMember(ar, "floatValues", m_floatValues);
    KvXmlMember(ar, "boolValues", m_boolValues);
    KvSaveAttrKindList(ar, "findAttributes", findAttributes);
    // Makes the new element the current node and returns the one before it. The matching popNode_
    // must follow, or whatever is written next would land inside "uiLayoutSettings".
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, "uiLayoutSettings");
    // The slots carry no number of their own: each is a "value" element, and its position among
    // them is the slot that load fills.
    for (const KvUiLayoutSettings& slot : m_uiLayoutSettings)
        if (!KvXmlMember(ar, "value", slot))
            break;
    KvXmlOArchive::popNode_(ar, previous);
    return true;
}

bool KvOption::deserialize_(KvXmlIArchive& ar)
{
    // Set before any check, because getting here already means the file was parsed; createFromFile
    // relies on this to tell a broken file from a foreign one.
    m_contentReached = true;
    const std::string nativePath = KvPath::convertSeparatorToNative(ar.filePath());
    std::string rootName;
    std::string versionText;
    bool rootRead = false;
    // An exception from the root tag is turned into an unreadable file, so createFromFile moves
    // the file aside instead of the error leaving the load.
    try {
        rootRead = ar.getRootTag(&rootName, nullptr, &versionText);
    } catch (...) {
        m_unreadable = true;
        KvShowMessage_(KvMessageId::ErrorFileLoadFailedInvalid, nativePath.c_str());
        return false;
    }
    // Nothing has been read into the settings at this point, so a file of another kind leaves them
    // as they were.
    if (!rootRead || rootName != kRootName) {
        m_unreadable = true;
        KvShowMessage_(KvMessageId::ErrorFileUnknownType, nativePath.c_str());
        return false;
    }

    const KvVersionValue fileVersion = version(versionText);
    // A newer editor's settings that this one does not know go back into the file.
    m_newerContent.reset();
    // False here means the file is newer than kFileVersion. The reset just above matters when a
    // store reads a second file: content kept from the first would otherwise be merged into later
    // writes.
    if (!checkFileVersion(fileVersion, version(kFileVersion), nullptr)) {
        // The depth is measured before capture, so a tree beyond the limit is not captured at all.
        if (KvKeptXmlNode::depthOf(ar.rootNode()) <= KvKeptXmlNode::kMaxDepth) {
            m_newerContent = KvKeptXmlNode::capture(ar.rootNode());
        } else {
            // Too deep to keep: the whole file goes aside before anything else is read; the
            // settings this editor knows are still read, and its next save writes a file of
            // its own.
            KvLog(WRN, "The option file %s nests its settings too deeply to keep them.",
                  nativePath.c_str());
            keepUnreadableFile_(ar.filePath());
        }
    }

    bool ok = false;
    {
        // The braces end the type check scope right after load, before the steps below change the
        // settings.
        KvXmlTypeCheckScope types(ar.filePath());
        ok = load(ar, 0);
    }
    // These two steps run even when load answered false, because createFromFile then saves the
    // store and the new file carries the current version. Skipped steps would not be made up for
    // by the next read.
    afterLoad_();
    upgrade_(fileVersion);
    return ok;
}

bool KvOption::load(KvXmlIArchive& ar, unsigned version)
{
    bool ok = true;
    // The read has already happened when its result arrives here, so one failure lowers the answer
    // for good but does not keep the later members from being read.
    const auto counted = [&ok](bool read) { ok = read && ok; };

    KvFileObject::load(ar, version);
    fixedMembers(ar, *this, counted);
    counted(KvXmlMember(ar, "recentProjects", recentProjects));
    {
        // Keeps an absent table from being reported; the results still go to counted. The braces
        // end this before "findAttributes", whose absence is reported again.
        KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
        counted(KvXmlMember(ar, "strValues", m_strValues));
        counted(KvXmlMember(ar, "intValues", m_intValues));
        counted(KvXmlMember(ar, "floatValues", m_floatValues));
        counted(KvXmlMember(ar, "boolValues", m_boolValues));
    }
    counted(KvLoadAttrKindList(ar, "findAttributes", findAttributes));

    const KvXmlNodeHandle previous = ar.pushNode("uiLayoutSettings");
    if (!previous) {
        counted(false);
    } else {
        // Must follow pushNode, since the children counted are those of the current node. With six
        // values the first four are read; with two, slots 2 and 3 keep what they held.
        const int count = std::min(ar.childCount(), uiLayoutSettingsNum_);
        // An element without children counts as not read, just like an absent one.
        counted(count > 0);
        for (int i = 0; i < count; ++i) {
            KvUiLayoutSettings& slot = m_uiLayoutSettings[static_cast<size_t>(i)];
            // Leaves the loop and not the function, so that popNode below still puts the archive
            // back on the node it came from.
            if (!KvXmlIArchive::loadNvp(ar, KvNvp<KvUiLayoutSettings>("", i, &slot, false)))
                break;
        }
        ar.popNode(previous);
    }
    return ok;
}

// Brings what was read into the state this editor works with, whatever the version of the file. It
// overrides values from the file, so it has to run after load.
void KvOption::afterLoad_()
{
    KvXmlSetParser(xmlParser);
    normalizeRecentProjects_();

    KvProjectSettings& ps = projectSettings;
    // The old switch has to be looked at before it is cleared below; its one remaining effect is
    // that "effect" becomes an available feature.
    if (ps.strictVer4)
        addFeature(ps, "effect");
    // From here to restrictXYAsInteger the compatibility switches get set values, so what the file
    // says about them has no effect after a load.
    ps.strictVer4 = false;
    ps.dontUseMatrixForTransform = false;
    ps.rootPartFunctionAsVer4 = false;
    ps.interpolateColorBlendAsVer4 = true;
    ps.interpolateVertexOffsetAsVer4 = true;
    ps.restrictXYAsInteger = false;

    // useDX decides first: without it the answer is "GDIP" even if useDXSoftware is set. With
    // useDX alone it is "DXHardware", with both "DXSoftware".
    const char* drawType = !fmxSettings.useDX             ? "GDIP"
                           : !fmxSettings.useDXSoftware ? "DXHardware"
                                                        : "DXSoftware";
    // Replaces the value just read from "strValues", so fmxSettings is what decides the drawing
    // type after a load. The three names must stay among the allowed values in defineKeys_.
    setValue("env.other.guiDrawType", drawType);
}

// The first of equal paths stays and the order is kept: a\b, c, a/b becomes a/b, c. Paths are
// compared after conversion, since the two spellings would otherwise count as different projects.
void KvOption::normalizeRecentProjects_()
{
    std::deque<std::string> unique;
    std::set<std::string> seen;
    for (const std::string& path : recentProjects) {
        std::string normal = KvPath::yenToSlash(path);
        // The set takes a copy of the text, which is why it can still be moved into the list
        // afterwards.
        if (seen.insert(normal).second)
            unique.push_back(std::move(normal));
    }
    recentProjects = std::move(unique);
}

// The steps are separate tests, not alternatives, so an old file passes through each one that
// applies. A file of 1.02.01 gets the float vertex animation, the 2.00.00 step and the hidden
// curve editor, but not the 1.02.00 step; one of 2.00.00 gets only the first.
void KvOption::upgrade_(const KvVersionValue& fileVersion)
{
    KvProjectSettings& ps = projectSettings;
    if (olderThan(fileVersion, "2.00.01"))
        ps.vertexAnimeFloat = true;
    if (olderThan(fileVersion, "2.00.00")) {
        addFeature(ps, "mask");
        addFeature(ps, "bone");
        addFeature(ps, "mesh");
        // Only the first saved layout is adapted to the new panel sizes; the other three stay as
        // read.
        KvUiLayoutSettings& slot = m_uiLayoutSettings[0];
        slot.RightPanelSplitter = 180;
        slot.swsLayoutInfo.size.h = 190;
        ps.initializeAvailableAttrs(nullptr);
    }
    if (olderThan(fileVersion, "1.02.00"))
        addFeature(ps, "effect");
    if (olderThan(fileVersion, "1.02.02"))
        m_uiLayoutSettings[0].swsCurveEditor.isVisible = false;
}
