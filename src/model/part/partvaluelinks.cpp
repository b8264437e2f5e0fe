/*
 * Moves the settings of shape, text and nine-slice parts between their part values and the XML
 * keys of the part element. The part's type chooses the group of keys; saving reads the value the
 * part already holds, while loading makes a missing one first. Loading fills locals, lets the
 * archive overwrite them and hands them to the value's setters, so that the setters' clamping and
 * change marks apply. KvInstallPartValueLinks registers both functions, together with those that
 * destroy and duplicate a value, as the part's links.
 */
#include "model/part/partvaluelinks.h"

#include "foundation/xml/nvp.h"
#include "foundation/xml/xmliarchive.h"
#include "foundation/xml/xmloarchive.h"
#include "model/geometry/nines.h"
#include "model/part/part.h"
#include "model/part/partlinks.h"
#include "model/part/partvaluenines.h"
#include "model/part/partvalueshape.h"
#include "model/part/partvaluetext.h"

#include <QMargins>

#include <string>
#include <utility>

namespace {

// The value of the part's own kind, or null when it holds none or one of another kind.
template <class Value>
Value* valueOf(const KvPart& part)
{
    // The cast below relies on this check. getTag returns a std::string, so the characters are
    // compared, not the pointers. A text part that holds a value tagged "shape" gives null, and
    // its text keys are then neither written nor read.
    if (!part.partValue || part.partValue->getTag() != Value::TAG)
        return nullptr;
    return static_cast<Value*>(part.partValue);
}

// The part's value of the kind its type asks for, made first when it has none.
template <class Value>
Value* valueFor(KvPart& part)
{
    // Only an empty slot is filled. A value of another kind is neither replaced nor deleted;
    // valueOf then returns null and the caller loads nothing.
    if (!part.partValue)
        part.partValue = new Value;
    return valueOf<Value>(part);
}

// Writes no key when the part is of another type, or when its value is absent or of another kind.
// The settings are copied to locals first because a name-value pair takes an address, and the
// getters return by value.
void saveKeys(const KvPart& part, KvXmlOArchive& ar)
{
    switch (part.type) {
    case KvPartType::shape:
        if (KvPartValueShape* shape = valueOf<KvPartValueShape>(part)) {
            // The type is stored by name, not by number, and toType must know the same name on
            // loading. A type without a name is written as "unknown", which toType turns back into
            // TYPE_UNKNOWN.
            const std::string type = KvPartValueShape::fromType(shape->getType()).toStdString();
            const bool mask = shape->isMask();
            ar.save(KvNvp("shapeType", &type));
            ar.save(KvNvp("shapeMask", &mask));
        }
        break;
    case KvPartType::text:
        if (KvPartValueText* text = valueOf<KvPartValueText>(part)) {
            const bool bitmap = text->isBitmap();
            const std::string family = text->getFamily().toStdString();
            const std::string charMap = text->getCharMap().toStdString();
            const int size = text->getSize();
            const float space = text->getSpace();
            const bool smooth = text->isSmooth();
            const bool mask = text->isMask();
            const int width = text->getWidth();
            const int height = text->getHeight();
            // The file holds the anchor's number and loadKeys casts that number back, so
            // renumbering KvAnchor would change what existing files mean.
            const int anchor = text->getAnchor();
            ar.save(KvNvp("textBitmap", &bitmap));
            ar.save(KvNvp("textFamily", &family));
            ar.save(KvNvp("textCharMap", &charMap));
            ar.save(KvNvp("textSize", &size));
            ar.save(KvNvp("textSpace", &space));
            ar.save(KvNvp("textSmooth", &smooth));
            ar.save(KvNvp("textMask", &mask));
            ar.save(KvNvp("textWidth", &width));
            ar.save(KvNvp("textHeight", &height));
            ar.save(KvNvp("eAnchor", &anchor));
        }
        break;
    case KvPartType::nines:
        if (KvPartValueNines* nines = valueOf<KvPartValueNines>(part)) {
            // getNines first updates a geometry that is marked changed. Saving can therefore clear
            // that mark, although the part is const here, and a later update() then returns false.
            const QMargins margin = nines->getNines()->getMargin();
            const int left = margin.left();
            const int right = margin.right();
            const int top = margin.top();
            const int bottom = margin.bottom();
            const int fillMode = nines->getNines()->getFillMode();
            const bool mask = nines->isMask();
            ar.save(KvNvp("ninesMarginL", &left));
            ar.save(KvNvp("ninesMarginR", &right));
            ar.save(KvNvp("ninesMarginT", &top));
            ar.save(KvNvp("ninesMarginB", &bottom));
            ar.save(KvNvp("ninesFillMode", &fillMode));
            ar.save(KvNvp("ninesMask", &mask));
        }
        break;
    default:
        break;
    }
}

// Keys missing from the element leave the value's setting as it is, except the names,
// which read as empty.
void loadKeys(KvPart& part, KvXmlIArchive& ar)
{
    // Lives until the function returns, so that it covers each load in the switch.
    KvXmlOptionalScope<KvXmlIArchive> quiet(ar);
    switch (part.type) {
    case KvPartType::shape:
        if (KvPartValueShape* shape = valueFor<KvPartValueShape>(part)) {
            std::string type;
            bool mask = shape->isMask();
            ar.load(KvNvp("shapeType", &type));
            ar.load(KvNvp("shapeMask", &mask));
            // An absent or unrecognised name gives TYPE_UNKNOWN, and setType then leaves the value
            // without a shape object. "star" gives TYPE_STAR and a new star object, unless the
            // value is a star already.
            shape->setType(KvPartValueShape::toType(QString::fromStdString(type)));
            shape->setMask(mask);
        }
        break;
    case KvPartType::text:
        if (KvPartValueText* text = valueFor<KvPartValueText>(part)) {
            bool bitmap = text->isBitmap();
            std::string family;
            std::string charMap;
            int size = text->getSize();
            float space = text->getSpace();
            bool smooth = text->isSmooth();
            bool mask = text->isMask();
            int width = text->getWidth();
            int height = text->getHeight();
            int anchor = text->getAnchor();
            ar.load(KvNvp("textBitmap", &bitmap));
            ar.load(KvNvp("textFamily", &family));
            ar.load(KvNvp("textCharMap", &charMap));
            ar.load(KvNvp("textSize", &size));
            ar.load(KvNvp("textSpace", &space));
            ar.load(KvNvp("textSmooth", &smooth));
            ar.load(KvNvp("textMask", &mask));
            ar.load(KvNvp("textWidth", &width));
            ar.load(KvNvp("textHeight", &height));
            ar.load(KvNvp("eAnchor", &anchor));
            text->setBitmap(bitmap);
            text->setFamily(QString::fromStdString(family));
            text->setCharMap(QString::fromStdString(charMap));
            text->setSize(size);
            text->setSpace(space);
            text->setSmooth(smooth);
            text->setMask(mask);
            // Width and height are clamped by their setters to 0 .. kMaxFixedSize: a stored 10000
            // becomes 8192, and -5 becomes 0, which means automatic.
            text->setWidth(width);
            text->setHeight(height);
            text->setAnchor(static_cast<KvAnchor>(anchor));
        }
        break;
    case KvPartType::nines:
        if (KvPartValueNines* nines = valueFor<KvPartValueNines>(part)) {
            const QMargins margin = nines->getNines()->getMargin();
            int left = margin.left();
            int right = margin.right();
            int top = margin.top();
            int bottom = margin.bottom();
            int fillMode = nines->getNines()->getFillMode();
            bool mask = nines->isMask();
            ar.load(KvNvp("ninesMarginL", &left));
            ar.load(KvNvp("ninesMarginR", &right));
            ar.load(KvNvp("ninesMarginT", &top));
            ar.load(KvNvp("ninesMarginB", &bottom));
            ar.load(KvNvp("ninesFillMode", &fillMode));
            ar.load(KvNvp("ninesMask", &mask));
            // QMargins takes left, top, right, bottom, which is not the order of the keys: L=1,
            // R=2, T=3, B=4 must become QMargins(1, 3, 2, 4).
            nines->setMargin(QMargins(left, top, right, bottom));
            nines->setFillMode(fillMode);
            nines->setMask(mask);
        }
        break;
    default:
        break;
    }
}

} // namespace

void KvInstallPartValueLinks()
{
    KvPartValueLinks links;
    // The destructor of KvPartValue is virtual, so deleting through the base pointer also releases
    // what the derived kind owns.
    links.destroy = [](KvPartValue* value) { delete value; };
    // The virtual call keeps the kind: a text value gives a text value, which the caller then
    // owns.
    links.duplicate = [](const KvPartValue& value) { return value.duplicate(); };
    links.saveKeys = saveKeys;
    links.loadKeys = loadKeys;
    KvSetPartValueLinks(std::move(links));
}
