#include "edit/legacy/kvwfile.h"

#include "foundation/files/file.h"
#include "foundation/files/path.h"
#include "foundation/log/log.h"
#include "foundation/platform/inifile.h"
#include "foundation/text/strings.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/options/xmlmember.h"
#include "model/project/project.h"

#include <cstdio>
#include <memory>

namespace {
template <class Ar, class Self>
void members(Ar& ar, Self& s)
{
    KvXmlMember(ar, "saveAsUTF8", s.saveAsUTF8);
}

std::string numbered(const char* format, size_t i)
{
    return dnlib::Format(format, static_cast<int>(i));
}

std::string hexText(int64_t value)
{
    return "0x" + dnlib::IntToHex(static_cast<int32_t>(static_cast<uint32_t>(value)), 8);
}

// "0x" and hexadecimal digits, else a decimal number; the default for anything else.
int64_t colourFromText(const std::string& text, int64_t fallback)
{
    try {
        if (text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0))
            return static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
        return static_cast<uint32_t>(std::stoul(text, nullptr, 10));
    } catch (...) {
        return fallback;
    }
}

bool removeByteOrderMark(const std::string& path)
{
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), in);
    std::fclose(in);
    if (size < 0 || read < bytes.size())
        return false;
    if (bytes.size() < 3 || bytes.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return true;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const size_t rest = bytes.size() - 3;
    const size_t written = rest ? std::fwrite(bytes.data() + 3, 1, rest, out) : 0;
    std::fclose(out);
    return written == rest;
}
} // namespace

KV_XML_MEMBERS_IO(KvKvwExportSettings, members)

KvKvwContents KvCreateKvwContents(const std::string& kvwPath, KvProject* project,
                                  const std::vector<std::string>& motionFiles)
{
    KvKvwContents contents;
    contents.path = kvwPath;
    auto dotted = [](std::string path) {
        return KvPath::isAbsolute(path) ? path : "./" + path;
    };
    if (project) {
        for (const auto& [path, map] : project->cellMaps()) {
            KvImage* image = map->getImage();
            if (image && image->isValid())
                contents.baseImages.push_back(dotted(image->projRelPath()));
        }
    }
    const std::string folder = KvPath::getDirectory(kvwPath);
    for (const std::string& file : motionFiles)
        contents.animations.push_back(dotted(KvPath::makeRelative(folder, file)));
    if (project) {
        const KvAnimationSettings& s = project->animeSettings();
        const float w = static_cast<float>(s.canvasSize.x);
        const float h = static_cast<float>(s.canvasSize.y);
        const float mx = (s.pivot.x + 0.5f) * w;
        const float my = (0.5f - s.pivot.y) * h;
        contents.marginX = static_cast<int32_t>(mx);
        contents.screenW = static_cast<int32_t>(w - mx);
        if (contents.screenW < 9)
            contents.screenW = 8;
        contents.marginY = static_cast<int32_t>(my);
        contents.screenH = static_cast<int32_t>(h - my);
        if (contents.screenH < 9)
            contents.screenH = 8;
        const KvTColor<unsigned char>& c = s.bgColor;
        contents.bgColor =
            int64_t(c.a) << 24 | int64_t(c.r) << 16 | int64_t(c.g) << 8 | int64_t(c.b);
    }
    contents.useImageFlip = 1;
    return contents;
}

bool KvKvwExporter::save(const std::string& path, const KvKvwContents& contents,
                         const KvKvwExportSettings& settings)
{
    try {
        if (!KvFile::isWritable(path))
            throw false;
        std::unique_ptr<KvIIniFile> ini(KvOpenIniFile(path));
        if (!settings.saveAsUTF8)
            ini->SetCodec("Shift-JIS");
        ini->WriteString("Kelvora", "Application", "Kelvora 4");
        ini->WriteString("Kelvora", "Version", "400");
        for (size_t i = 0; i < contents.baseImages.size(); ++i)
            ini->WriteString("File", numbered("BaseImage%03d", i + 1),
                             KvPath::slashToYen(contents.baseImages[i]));
        for (size_t i = 0; i < contents.animations.size(); ++i)
            ini->WriteString("File", numbered("Animation%03d", i + 1),
                             KvPath::slashToYen(contents.animations[i]));
        const auto low = [](int64_t v) { return static_cast<int>(static_cast<int32_t>(v)); };
        ini->WriteInt("Animation_Screen", "ScreenW", contents.screenW);
        ini->WriteInt("Animation_Screen", "ScreenH", contents.screenH);
        ini->WriteInt("Animation_Screen", "MarginX", contents.marginX);
        ini->WriteInt("Animation_Screen", "MarginY", contents.marginY);
        ini->WriteString("Animation_Screen", "BGColor", hexText(contents.bgColor));
        ini->WriteInt("Animation_Screen", "BGImagePos", low(contents.bgImagePos));
        ini->WriteInt("Animation_Screen", "BGImageTile", low(contents.bgImageTile));
        ini->WriteString("Animation_Screen", "BGImage", contents.bgImage);
        ini->WriteInt("Animation_Transparent", "Direct_TransType", low(contents.directTransType));
        ini->WriteString("Animation_Transparent", "Direct_TransColor",
                         hexText(contents.directTransColor));
        ini->WriteInt("Animation_Transparent", "Index_TransType", low(contents.indexTransType));
        ini->WriteInt("Animation_Transparent", "IcTransIndex", low(contents.icTransIndex));
        ini->WriteInt("Animation_Transparent", "DefaultBlendType",
                      low(contents.defaultBlendType));
        ini->WriteInt("Animation_Transparent", "SkipRestFrames", low(contents.skipRestFrames));
        ini->WriteInt("Animation_Other", "UseImageFlip", low(contents.useImageFlip));
        ini->WriteString("Env_Layout", "UseDirectX", "0");
        ini->Flush();
        ini.reset();
        if (!removeByteOrderMark(path))
            throw false;
        return true;
    } catch (...) {
        KvLog(ERR, "Failed to save kvw file: %s", path.c_str());
        return false;
    }
}

bool LoadKVW(const std::string& path, KvKvwContents* contents)
{
    if (!contents)
        return false;
    try {
        contents->path = path;
        std::unique_ptr<KvIIniFile> ini(KvOpenIniFile(path));
        contents->screenW = ini->ReadInt("Animation_Screen", "ScreenW", 256);
        contents->screenH = ini->ReadInt("Animation_Screen", "ScreenH", 256);
        contents->marginX = ini->ReadInt("Animation_Screen", "MarginX", 8);
        contents->marginY = ini->ReadInt("Animation_Screen", "MarginY", 8);
        contents->bgColor =
            colourFromText(ini->ReadString("Animation_Screen", "BGColor", "0x00000000"), 0);
        contents->bgImagePos = ini->ReadInt("Animation_Screen", "BGImagePos", 0);
        contents->bgImageTile = ini->ReadInt("Animation_Screen", "BGImageTile", 0);
        contents->bgImage = ini->ReadString("Animation_Screen", "BGImage", std::string());
        contents->directTransType = ini->ReadInt("Animation_Transparent", "Direct_TransType", 0);
        contents->directTransColor = colourFromText(
            ini->ReadString("Animation_Transparent", "Direct_TransColor", "0x00000000"), 0);
        contents->indexTransType = ini->ReadInt("Animation_Transparent", "Index_TransType", 0);
        contents->icTransIndex = ini->ReadInt("Animation_Transparent", "IcTransIndex", 0);
        contents->defaultBlendType =
            ini->ReadInt("Animation_Transparent", "DefaultBlendType", 0);
        contents->skipRestFrames = ini->ReadInt("Animation_Transparent", "SkipRestFrames", 0);
        contents->useImageFlip = ini->ReadInt("Animation_Other", "UseImageFlip", 0);
        auto list = [&](const char* format, std::vector<std::string>& out) {
            for (size_t i = 1;; ++i) {
                const std::string entry =
                    ini->ReadString("File", numbered(format, i), std::string());
                if (entry.empty())
                    break;
                out.push_back(KvPath::yenToSlash(entry));
            }
        };
        list("BaseImage%03d", contents->baseImages);
        list("Animation%03d", contents->animations);
        return true;
    } catch (...) {
        KvLog(ERR, "Failed to load kvw file: %s", path.c_str());
        return false;
    }
}
