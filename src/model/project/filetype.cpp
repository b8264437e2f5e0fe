#include "model/project/filetype.h"

#include "foundation/files/path.h"
#include "foundation/log/assert.h"

#include <QString>

#include <array>

namespace {
using RT = KvResourceType;
using FF = KvFileFormat;

struct Row {
    std::string ext;
    KvResourceType type;
    KvFileFormat format;
};

// Files the editor opens by their extension, in the order they are tried.
const std::array<Row, 10>& recognitionTable()
{
    static const std::array<Row, 10> rows = {{
        {gKvFileExtOption, RT::option, FF::option},
        {gKvFileExtProject, RT::project, FF::project},
        {gKvFileExtEditAnime, RT::animePack, FF::editAnime},
        {gKvFileExtEditCell, RT::cellMap, FF::editCell},
        {gKvFileExtFont, RT::charMap, FF::font},
        {gKvFileExtEffect, RT::effect, FF::effect},
        {gKvFileExtEditSequence, RT::sequencePack, FF::editSequence},
        {gKvFileExtAudio, RT::audioPack, FF::audio},
        {gKvFileExtSignalSettings, RT::option, FF::option},
        {gKvFileExtZurOzUr6Info, RT::importSource, FF::zurOzUr6Info},
    }};
    return rows;
}

// Every pair that has an extension, written or read; the first row of a pair wins.
const std::array<Row, 18>& extensionTable()
{
    static const std::array<Row, 18> rows = {{
        {gKvFileExtOption, RT::option, FF::option},
        {gKvFileExtProject, RT::project, FF::project},
        {gKvFileExtEditAnime, RT::animePack, FF::editAnime},
        {gKvFileExtPlayAnimeBinary, RT::animePack, FF::playAnimeBinary},
        {gKvFileExtEditCell, RT::cellMap, FF::editCell},
        {gKvFileExtPlayCellBinary, RT::cellMap, FF::playCellBinary},
        {gKvFileExtOldWorkspace, RT::importSource, FF::oldWorkspace},
        {gKvFileExtOldAnimeXml, RT::animePack, FF::oldAnimeXml},
        {gKvFileExtOldAnimeBinary, RT::animePack, FF::oldAnimeBinary},
        {gKvFileExtEditSequence, RT::sequencePack, FF::editSequence},
        {gKvFileExtKvpCocos2dx_c, RT::animePack, FF::kvpCocos2dx_c},
        {gKvFileExtKvpCocos2dx_binary, RT::animePack, FF::kvpCocos2dx_binary},
        {gKvFileExtKvpCorona_lua, RT::animePack, FF::kvpCorona_lua},
        {gKvFileExtKvpHtml5_js, RT::animePack, FF::kvpHtml5_js},
        {gKvFileExtKvpHtml5_json, RT::animePack, FF::kvpHtml5_json},
        {gKvFileExtCocos2dKvPlist, RT::cellMap, FF::cocos2dKvPlist},
        {gKvFileExtSignalSettings, RT::option, FF::option},
        {gKvFileExtZurOzUr6Info, RT::importSource, FF::zurOzUr6Info},
    }};
    return rows;
}

// The image extensions the bitmap loader reads, compared in lower case.
bool isReadableImage(const std::string& path)
{
    static const std::array<std::string, 9> readable = {"bmp", "gif", "jpg", "psd", "png",
                                                        "pvr", "tga", "tif", "webp"};
    const std::string ext =
        QString::fromStdString(KvPath::getExtension(path)).toLower().toStdString();
    if (ext.empty())
        return false;
    for (const std::string& e : readable)
        if (e == ext)
            return true;
    return false;
}
} // namespace

bool KvGetFileFormat(const std::string& path, KvResourceType* type, KvFileFormat* format)
{
    const std::string ext = KvPath::getExtension(path);
    KvResourceType t = RT::invalid;
    KvFileFormat f = FF::invalid;
    bool found = false;
    for (const Row& row : recognitionTable()) {
        if (row.ext == ext) {
            t = row.type;
            f = row.format;
            found = true;
            break;
        }
    }
    if (!found && isReadableImage(path)) {
        t = RT::image;
        found = true;
    }
    if (type)
        *type = t;
    if (format)
        *format = f;
    return found;
}

const std::string& KvGetFileExtension(KvResourceType type, KvFileFormat format)
{
    for (const Row& row : extensionTable())
        if (row.type == type && row.format == format)
            return row.ext;
    KvPrintAssertMsg_(__FILE__, __LINE__, __func__, "Extension not found: resType:%d format:%d",
                      static_cast<int>(type), static_cast<int>(format));
    KvAssertFail_("0", __FILE__, __LINE__, __func__);
}

void KvGetAnimeExportableFormats(std::vector<KvFileFormat>* list)
{
    *list = {FF::oldAnimeXml,        FF::oldAnimeBinary, FF::kvpCocos2dx_c,
             FF::kvpCocos2dx_binary, FF::kvpCorona_lua,  FF::kvpHtml5_js,
             FF::kvpHtml5_json};
}

void KvGetCellMapExportableFormats(std::vector<KvFileFormat>* list) { list->clear(); }
