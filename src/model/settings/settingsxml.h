#pragma once
// What the settings records share in their XML form: the version gate of writers and the
// lists of enumeration values.

#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/project/versioncompat.h"

#include <string>
#include <type_traits>

// Whether a member list run over the archive visits an element the given editor version
// introduced: a reader takes every element present, a writer only what the target editor
// knows.
template <class Ar>
bool KvXmlSince(KvEditorVersionId id)
{
    if constexpr (std::is_same_v<Ar, KvXmlIArchive>)
        return true;
    else
        return KvGetEditorVersionToSave() >= id;
}

// Enumeration values as one element holding one "item" per value, its text the value's
// name (KvToString), in the container's order.
template <class Container>
bool KvSaveEnumItemList(KvXmlOArchive& ar, const std::string& name, const Container& values)
{
    const KvXmlNodeHandle previous = KvXmlOArchive::pushNode_(ar, name);
    bool ok = true;
    for (const auto value : values) {
        const std::string& text = KvToString(value);
        if (!ar.save(KvNvp<std::string>("item", &text))) {
            ok = false;
            break;
        }
    }
    KvXmlOArchive::popNode_(ar, previous);
    return ok;
}

// When the element is present the container is emptied and refilled from its children
// by position, whatever their names, passing over texts that name no value; false, the
// container unchanged, when it is absent.
template <class Container>
bool KvLoadEnumItemList(KvXmlIArchive& ar, const std::string& name, Container& values)
{
    using E = typename Container::value_type;
    const KvXmlNodeHandle previous = ar.pushNode(name);
    if (!previous)
        return false;
    values.clear();
    const int count = ar.childCount();
    for (int i = 0; i < count; ++i) {
        std::string text;
        if (!ar.load(KvNvp<std::string>("", i, &text, false)))
            continue;
        E value = E::invalid;
        KvFromString(&value, text);
        if (value == E::invalid)
            continue;
        if constexpr (requires { values.push_back(value); })
            values.push_back(value);
        else
            values.insert(value);
    }
    ar.popNode(previous);
    return true;
}

// Either direction, for member lists run over both archives.
template <class Container>
bool KvXmlEnumItemList(KvXmlOArchive& ar, const std::string& name, const Container& values)
{
    return KvSaveEnumItemList(ar, name, values);
}
template <class Container>
bool KvXmlEnumItemList(KvXmlIArchive& ar, const std::string& name, Container& values)
{
    return KvLoadEnumItemList(ar, name, values);
}
