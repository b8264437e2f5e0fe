/*
 * Stores and compares the nested signal value: the attribute holds commands, and each command
 * holds parameters. For a parameter, fieldOf maps the type to the one value field in use, and
 * save, load and the comparison all follow that mapping, so a new type has to be added there as
 * well as to the name table.
 */
#include "model/attr/value/signalattr.h"

#include "foundation/values/enumnames.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"

#include <array>

namespace {
// The position is the enum value: "integer" stands at 2 because KvSignalParamType::integer is 2.
// Names and enumerators must stay in the same order; invalid (-1) has no entry.
const std::array<std::string, 5> kParamTypeNames = {"none", "index", "integer", "floating",
                                                     "text"};
} // namespace

const std::string& KvToString(KvSignalParamType value)
{
    return KvEnumName(static_cast<int>(value), kParamTypeNames);
}

void KvFromString(KvSignalParamType* out, const std::string& name)
{
    *out = static_cast<KvSignalParamType>(KvEnumValue(name, kParamTypeNames));
}

namespace {
// Which value field a parameter type uses.
enum class Field { none, integer, floating, text };

Field fieldOf(KvSignalParamType type)
{
    // index and integer share the int. A type without a case of its own, such as invalid, uses no
    // field, so its value is neither written, read nor compared.
    switch (type) {
    case KvSignalParamType::index:
    case KvSignalParamType::integer:
        return Field::integer;
    case KvSignalParamType::floating:
        return Field::floating;
    case KvSignalParamType::text:
        return Field::text;
    default:
        return Field::none;
    }
}
} // namespace

bool KvSignalParam::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<std::string>("paramId", &paramId));
    KvXmlOArchive::saveEnumNvp(ar, "type", &type);
    // The int and the float share the same bytes, so only the member that the type selects may be
    // read.
    switch (fieldOf(type)) {
    case Field::integer:
        ar.save(KvNvp<int>("value", &value.i));
        break;
    case Field::floating:
        ar.save(KvNvp<float>("value", &value.f));
        break;
    case Field::text:
        ar.save(KvNvp<std::string>("value", &textValue));
        break;
    case Field::none:
        break;
    }
    return true;
}

bool KvSignalParam::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<std::string>("paramId", &paramId));
    // The type has to be read before the switch, since it picks the member that receives "value".
    // Fields the type does not use keep what they held before.
    KvXmlIArchive::loadEnumNvp(ar, "type", &type);
    switch (fieldOf(type)) {
    case Field::integer:
        ar.load(KvNvp<int>("value", &value.i));
        break;
    case Field::floating:
        ar.load(KvNvp<float>("value", &value.f));
        break;
    case Field::text:
        ar.load(KvNvp<std::string>("value", &textValue));
        break;
    case Field::none:
        break;
    }
    return true;
}

bool KvSignalParam::operator==(const KvSignalParam& other) const
{
    // Past this check both sides use the same field. An index 3 and an integer 3 differ here,
    // although both keep the 3 in value.i.
    if (type != other.type)
        return false;
    switch (fieldOf(type)) {
    case Field::integer:
        return value.i == other.value.i && paramId == other.paramId;
    case Field::floating:
        return value.f == other.value.f && paramId == other.paramId;
    case Field::text:
        return textValue == other.textValue && paramId == other.paramId;
    case Field::none:
        break;
    }
    // Without a value field the ids alone decide, whatever is left in value or textValue.
    return paramId == other.paramId;
}

bool KvSignalCommand::save(KvXmlOArchive& ar, unsigned) const
{
    ar.save(KvNvp<bool>("active", &active));
    ar.save(KvNvp<std::string>("commandId", &commandId));
    KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvSignalParam>>("params", &params));
    ar.save(KvNvp<std::string>("note", &note));
    return true;
}

bool KvSignalCommand::load(KvXmlIArchive& ar, unsigned)
{
    ar.load(KvNvp<bool>("active", &active));
    ar.load(KvNvp<std::string>("commandId", &commandId));
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvSignalParam>>("params", &params));
    ar.load(KvNvp<std::string>("note", &note));
    return true;
}

bool KvSignalCommand::operator==(const KvSignalCommand& other) const
{
    // Vectors compare element by element, so the same parameters in another order make a different
    // command.
    return params == other.params && active == other.active && commandId == other.commandId &&
           note == other.note;
}

std::string KvSignalAttr::ToString() const
{
    return "commands.size: " + std::to_string(commands.size());
}

bool KvSignalAttr::save(KvXmlOArchive& ar, unsigned) const
{
    KvXmlOArchive::saveNvp(ar, KvNvp<std::vector<KvSignalCommand>>("commands", &commands));
    return true;
}

bool KvSignalAttr::load(KvXmlIArchive& ar, unsigned)
{
    KvXmlIArchive::loadNvp(ar, KvNvp<std::vector<KvSignalCommand>>("commands", &commands));
    return true;
}
