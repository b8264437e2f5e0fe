#pragma once
// A list of attribute kinds as one element holding one "item" per kind, its text the
// kind's four-letter tag.

#include "model/attr/attributekind.h"

#include <string>

class KvXmlOArchive;
class KvXmlIArchive;

template <class List>
bool KvSaveAttrKindList(KvXmlOArchive& ar, const std::string& name, const List& list);
// When the element is present the list is emptied and refilled in file order, skipping
// texts that name no kind; false, list unchanged, when it is absent.
template <class List>
bool KvLoadAttrKindList(KvXmlIArchive& ar, const std::string& name, List& list);
