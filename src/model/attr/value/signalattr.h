#pragma once
// The value of the signal attribute: the commands a key sends, each with an id, an active
// flag, a note and typed parameters.

#include <cstdint>
#include <string>
#include <vector>

class KvXmlOArchive;
class KvXmlIArchive;

enum class KvSignalParamType : int32_t {
    invalid = -1,
    none = 0,
    index,
    integer,
    floating,
    text,
};

// Files store the type by these names.
const std::string& KvToString(KvSignalParamType value);
void KvFromString(KvSignalParamType* out, const std::string& name);

class KvSignalParam {
public:
    // "paramId", "type" and, by the type, "value" (none for none or an unknown type).
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    // The types, then the value the type uses, then the id.
    bool operator==(const KvSignalParam& other) const;

    std::string paramId;
    KvSignalParamType type = KvSignalParamType::none;
    // One numeric slot: an int for index and integer, a float for floating.
    union {
        int32_t i;
        float f;
    } value{0};
    std::string textValue; // the value of a text parameter
};

class KvSignalCommand {
public:
    // "active", "commandId", "params" (one "value" element per parameter), "note".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Parameters read are appended after those already present.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvSignalCommand& other) const;

    bool active = true;
    std::string commandId;
    std::vector<KvSignalParam> params;
    std::string note;
};

class KvSignalAttr {
public:
    // "commands.size: " and the number of commands.
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "commands", one "value" element per command.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    // Commands read are appended after those already present.
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvSignalAttr& other) const { return commands == other.commands; }

    std::vector<KvSignalCommand> commands;
};
