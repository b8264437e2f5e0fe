#pragma once
// The value of the texture change attribute: the name of the texture a part changes to. The
// image it resolves to is working state: never saved, loaded, compared or copied.

#include <string>

class KvObject;
class KvXmlOArchive;
class KvXmlIArchive;

class KvTexChangeAttr {
public:
    KvTexChangeAttr() = default;
    // Copies keep the name only; their image is unresolved.
    KvTexChangeAttr(const KvTexChangeAttr& other) : TextureName(other.TextureName) {}
    KvTexChangeAttr& operator=(const KvTexChangeAttr& other)
    {
        TextureName = other.TextureName;
        image = nullptr;
        return *this;
    }

    // "TextureName: <name> \n" and "image: " with the image's name or "null".
    virtual std::string ToString() const;
    virtual std::string describe() const { return ToString(); }
    // "TextureName".
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);

    bool operator==(const KvTexChangeAttr& other) const
    {
        return TextureName == other.TextureName;
    }

    std::string TextureName;
    const KvObject* image = nullptr; // not owned
};
