#pragma once
// Names of enumerations as the files store them, and the conversions both ways. -1 is
// "invalid" in every table, a value outside the table "not registered"; a name that is no
// entry (matched byte for byte) reads as -1.
//
// Other enumerations get KvToString and KvFromString of their own over KvEnumName and
// KvEnumValue, so the archives' saveEnumNvp and loadEnumNvp find them.

#include <cstdint>
#include <span>
#include <string>

extern const std::string gKvEmptyString;
extern const std::string gInvalidEnumIndexString;
extern const std::string gNotRegisteredEnumIndexString;

// The name of value in a table indexed by value (a reference that lives as long as the
// process), and the value of a name (-1 when none matches).
const std::string& KvEnumName(int value, std::span<const std::string> table);
int KvEnumValue(const std::string& name, std::span<const std::string> table);
int KvEnumValue(const char* name, std::span<const std::string> table);

// Colour blend operations.
enum class KvBlendType : int32_t {
    invalid = -1,
    mix = 0,
    mul,
    add,
    sub,
    mulalpha,
    screen,
    exclusion,
    invert,
    mul2,
    div2,
    screen2,
    overlay2,
};

// Kinds of files the program reads or writes.
enum class KvFileFormat : int32_t {
    invalid = -1,
    option = 0,
    project,
    editAnime,
    playAnimeBinary,
    editCell,
    playCellBinary,
    font,
    oldWorkspace,
    oldAnimeXml,
    oldAnimeBinary,
    kvpCocos2dx_c,
    kvpCocos2dx_binary,
    kvpCorona_lua,
    kvpHtml5_js,
    kvpHtml5_json,
    cocos2dKvPlist,
    effect,
    editSequence,
    audio,
    zurOzUr6Info,
};

enum class KvLanguage : int32_t { invalid = -1, ja = 0, en, zh };

// How a cell's mesh is divided.
enum class KvMeshDivType : int32_t { invalid = -1, unknown = 0, polyline, boxdiv };

// What a sequence does at its end: loop the last item, keep the last frame, loop all.
enum class KvSequenceType : int32_t { invalid = -1, last = 0, keep, top };

const std::string& KvToString(KvBlendType value);
const std::string& KvToString(KvFileFormat value);
const std::string& KvToString(KvLanguage value);
const std::string& KvToString(KvMeshDivType value);
const std::string& KvToString(KvSequenceType value);

void KvFromString(KvBlendType* out, const std::string& name);
void KvFromString(KvFileFormat* out, const std::string& name);
void KvFromString(KvLanguage* out, const std::string& name);
void KvFromString(KvMeshDivType* out, const std::string& name);
void KvFromString(KvSequenceType* out, const std::string& name);
