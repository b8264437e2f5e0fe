#pragma once
// One key of an attribute: the frame it stands on, how the value runs to the next key
// (interpolation type, curve handles, easing rate) and the value, which the key owns.
// Keys live in the key list of their attribute kind, which files them by frame; a key's
// frame changes only through that list.

#include "foundation/interp/interpolation.h"
#include "foundation/values/curve.h"
#include "model/attr/attributekind.h"
#include "model/object/atom.h"

#include <cstdint>
#include <string_view>

class KvAttrValue;
class KvXmlOArchive;
class KvXmlIArchive;
class KvXmlRawReader;

class KvKeyframe : public KvAtom {
public:
    // Time 0, type none, a zero curve, easing rate 1 and no value; the caller sets the value.
    KvKeyframe() = default;
    // Takes over value.
    KvKeyframe(int32_t time, KvAttrValue* value);
    // Holds the kind's initial value (see KvAttrValue::create).
    KvKeyframe(int32_t time, KvAttributeKind kind);
    ~KvKeyframe() override;
    KvKeyframe(const KvKeyframe&) = delete;
    // Copies time, type, curve and easing rate, then assigns the other's value into this
    // key's own value object. Both keys hold values of one type, or neither holds one;
    // anything else ends the program.
    KvKeyframe& operator=(const KvKeyframe& r);

    // Keys are made by the million and read together at every drawn frame: they come from
    // a pool of their own, one after another in the order they are made.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    // A new key with the same time, type, curve and easing rate and a clone of the value;
    // the caller owns it.
    virtual KvKeyframe* duplicate() const;
    // The key element's content, into or from the element the key list made current. The
    // value's reader decides the result of load; save is always true.
    virtual bool save(KvXmlOArchive& ar, unsigned version) const;
    virtual bool load(KvXmlIArchive& ar, unsigned version);
    // The same read with each member found by a look-up of its own, for an archive that
    // stands on no node (each read then warns) and to check the one-pass read against.
    bool loadEachByName(KvXmlIArchive& ar, unsigned version);
    // The types of the keys of one list, looked up once for each name the list gives.
    struct HeldTypes {
        static constexpr int kTypes = 8;
        std::string_view texts[kTypes];
        KvInterpolationType types[kTypes] = {};
        int count = 0;
        // As load reads a type; invalid for a name too long to look up.
        KvInterpolationType of(std::string_view text);
    };
    // The same read from a content held aside, the reader standing on the key's start tag:
    // false, with the reader anywhere, for anything load would read otherwise than plainly
    // (a value of its own reader, a warning); the caller then has the content parsed.
    bool loadHeld(KvXmlIArchive& ar, KvXmlRawReader& r, HeldTypes& types);

    // Destroys the value held and holds the kind's initial value instead; returns it.
    KvAttrValue* makeValue(KvAttributeKind kind);
    // Destroys the value held and takes over value (which may be null) instead. The value
    // is the key's: never delete it or put another in its place by hand.
    void setValue(KvAttrValue* value);

    // Zero handles, sync on and easing rate 1; hermite and bezier keys then get the handle
    // length and sync of the editor's curve parameter settings.
    void SetDefaultCurveParameter();

    // What an evaluation reads of a key runs from the type, in the padding after the atom's
    // flag, to the value pointer (31 bytes; 16 for the key after a frame, which gives only
    // its value). Keys then take 96 bytes.
    KvInterpolationType ipType = KvInterpolationType::none;
    float easingRate = 1.0f;

private:
    // A boolean, integer or decimal value the key made itself lives here, rather than in a
    // block of its own, just before its pointer: it is read with the type and easing rate
    // and crosses a line boundary less often.
    alignas(8) unsigned char m_inline[16];

public:
    KvAttrValue* value = nullptr;
    int32_t time = 0;

private:
    bool holdsInline_() const { return value == reinterpret_cast<const void*>(m_inline); }
    void dropValue_();
    // Makes the value of the kind of the list being read, if any, and drops an interpolation
    // type the kind does not take (with its warning); false when the key has no value.
    bool takeListsValue_();
    // A value the key holds itself, read from its text; false for a value of any other type.
    bool readOwnValue_(const KvXmlIArchive& ar, const char* text);

public:
    // Read by bezier keys only.
    KvCurve curve;

    // The key being written or read, for load messages; null otherwise.
    static inline KvKeyframe* sSerializingInstance = nullptr;
};

// A boolean, integer or decimal key's value as a number (true is 1); 0 for other values.
float KvKeyframeNumber(const KvKeyframe* key);
