#pragma once
// The questions asked before a cell map, an animation pack or an animation goes away while
// other files still use it; each is false only when the user answered No.

#include <string>
#include <vector>

class KvAnimePack;
class KvCellMap;

bool confirmCellMapAnimeReferences(KvCellMap* cellMap);
bool confirmCellMapEffectReferences(KvCellMap* cellMap);
bool confirmAnimePackReferences(const std::vector<KvAnimePack*>& packs);

// The "%s" of those questions: one line per (label, value) pair list, ten at most, then an
// omitted-below line when there were more.
class KvReferenceListText {
public:
    void add(const std::string& file);
    void add(const std::string& file, const std::string& label, const std::string& name);
    std::string text() const;

private:
    std::string m_text;
    int m_count = 0;
};
