#pragma once
// Which kind of file a path names, by the text after the last dot of its file name, and the
// extension of each kind and format. Extensions compare exactly, case included; only the
// image test ignores case.

#include "foundation/values/enumnames.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Extensions without the dot.
inline constexpr char gKvFileExtOption[] = "kvop";
inline constexpr char gKvFileExtProject[] = "kvpj";
inline constexpr char gKvFileExtEditAnime[] = "kvae";
inline constexpr char gKvFileExtPlayAnimeBinary[] = "kvab";
inline constexpr char gKvFileExtEditCell[] = "kvce";
inline constexpr char gKvFileExtPlayCellBinary[] = "kvcb";
inline constexpr char gKvFileExtFont[] = "fnt";
inline constexpr char gKvFileExtOldWorkspace[] = "kvw";
inline constexpr char gKvFileExtOldAnimeXml[] = "kvax";
inline constexpr char gKvFileExtOldAnimeBinary[] = "kva";
inline constexpr char gKvFileExtEffect[] = "kvee";
inline constexpr char gKvFileExtEditSequence[] = "kvqe";
inline constexpr char gKvFileExtAudio[] = "kvse";
inline constexpr char gKvFileExtTextureList[] = "kvte";
inline constexpr char gKvFileExtSignalSettings[] = "kv-signalsettings";
inline constexpr char gKvFileExtZurOzUr6Info[] = "kv6-zurozur6-info";
inline constexpr char gKvFileExtKvpCocos2dx_c[] = "c";
inline constexpr char gKvFileExtKvpCocos2dx_binary[] = "kvba";
inline constexpr char gKvFileExtKvpCorona_lua[] = "lua";
inline constexpr char gKvFileExtKvpHtml5_js[] = "js";
inline constexpr char gKvFileExtKvpHtml5_json[] = "json";
inline constexpr char gKvFileExtCocos2dKvPlist[] = "plist";

// The kind of a file: how a project loads it and which folder it lives in. 6 is unused.
enum class KvResourceType : int32_t {
    invalid = -1,
    option = 0,
    project = 1,
    animePack = 2,
    cellMap = 3,
    charMap = 4,
    image = 5,
    importSource = 7,
    effect = 8,
    sequencePack = 9,
    audioPack = 10,
};

// True when path is recognised; either output may be null.
bool KvGetFileFormat(const std::string& path, KvResourceType* type, KvFileFormat* format);
// The extension of a kind and format; a pair the table does not hold stops the program.
const std::string& KvGetFileExtension(KvResourceType type, KvFileFormat format);
void KvGetAnimeExportableFormats(std::vector<KvFileFormat>* list);
void KvGetCellMapExportableFormats(std::vector<KvFileFormat>* list);

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, no reflection, no final XOR): the
// key of the string switches on extensions.
constexpr uint16_t KvCrc16CcittFalse(std::string_view text)
{
    uint16_t crc = 0xFFFF;
    for (char c : text) {
        crc ^= static_cast<uint16_t>(static_cast<unsigned char>(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}
