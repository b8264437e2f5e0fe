/*
 * Holds a shape part's type and mask, and owns the KvShape object made for the type. setType and
 * setSize mark a change, and update(), which getShape() calls first, recalculates the shape later.
 * A type that makeShape doesn't handle has no object, so the code allows for a null shape. The
 * static tables, built from kTypes on first use, give the name and the display text of each type.
 */
#include "model/part/partvalueshape.h"

#include "foundation/qtsupport/guistring.h"
#include "model/clipboard/bytestream.h"
#include "model/geometry/shape.h"

const char* const KvPartValueShape::TAG = "shape";

QMap<int, QString> KvPartValueShape::s_mapFromType;
QMap<int, QString> KvPartValueShape::s_mapFromTypeName;

namespace {

struct TypeEntry {
    KvPartValueShape::Type type;
    const char* name;
    const char* textId;
};

// A new type needs a row here for its names and a case in makeShape for its object; TYPE_UNKNOWN
// has neither.
constexpr TypeEntry kTypes[] = {
    {KvPartValueShape::TYPE_TRIANGLE, "triangle", "ShapeTypeTriangle"},
    {KvPartValueShape::TYPE_RECTANGLE, "rectangle", "ShapeTypeRectangle"},
    {KvPartValueShape::TYPE_ARROW, "arrow", "ShapeTypeArrow"},
    {KvPartValueShape::TYPE_STAR, "star", "ShapeTypeStar"},
};

std::unique_ptr<KvShape> makeShape(KvPartValueShape::Type type)
{
    switch (type) {
    case KvPartValueShape::TYPE_TRIANGLE:
        return std::make_unique<KvShapeTriangle>();
    case KvPartValueShape::TYPE_RECTANGLE:
        return std::make_unique<KvShapeRectangle>();
    case KvPartValueShape::TYPE_ARROW:
        return std::make_unique<KvShapeArrow>();
    case KvPartValueShape::TYPE_STAR:
        return std::make_unique<KvShapeStar>();
    default:
        return nullptr;
    }
}

} // namespace

KvPartValueShape::KvPartValueShape() : KvPartValue(TAG), m_shape(makeShape(TYPE_RECTANGLE)) {}

KvPartValueShape::~KvPartValueShape() = default;

void KvPartValueShape::setType(Type type)
{
    if (type == m_type)
        return;
    // changeShape neither records the type nor marks the change, so both are done here. The new
    // object starts at its default size, so a size set earlier has to be set again.
    m_type = type;
    changeShape(type);
    m_changed = true;
}

void KvPartValueShape::changeShape(Type type)
{
    m_shape.reset();
    m_shape = makeShape(type);
}

void KvPartValueShape::setSize(const QSizeF& size)
{
    if (!m_shape)
        return;
    m_shape->setSize(size);
    m_changed = true;
}

bool KvPartValueShape::update()
{
    if (!m_changed)
        return false;
    // Without a shape object there is nothing to recalculate, but the mark is still cleared and
    // the caller is told of the change.
    if (m_shape)
        m_shape->update();
    m_changed = false;
    return true;
}

KvShape* KvPartValueShape::getShape()
{
    update();
    return m_shape.get();
}

// Four bytes for the type and one for the mask flag, as EncodeData writes them.
int KvPartValueShape::GetSize() const { return KvPartValue::GetSize() + 5; }

int KvPartValueShape::EncodeData(void* dst) const
{
    KvByteWriter out(dst);
    writeTag(out);
    out.i32(m_type);
    out.flag(m_mask);
    return out.pos();
}

int KvPartValueShape::DecodeData(const void* src, int size)
{
    KvByteReader in(src, size);
    if (!readOwnTag(in))
        return -1;
    const int32_t type = in.i32();
    const bool mask = in.flag();
    // One check covers both reads. The members are assigned only after it, so short input returns
    // -1 and changes nothing.
    if (!in.ok())
        return -1;
    m_type = static_cast<Type>(type);
    m_mask = mask;
    m_changed = true;
    return in.pos();
}

KvPartValue* KvPartValueShape::duplicate() const
{
    auto* copy = new KvPartValueShape;
    // For a rectangle this does nothing, as the constructor has already made one; another type
    // gets its own object here.
    copy->setType(m_type);
    copy->setMask(m_mask);
    return copy;
}

void KvPartValueShape::initMap()
{
    s_mapFromType.clear();
    s_mapFromTypeName.clear();
    for (const TypeEntry& entry : kTypes) {
        s_mapFromType.insert(entry.type, QString::fromLatin1(entry.name));
        // The display texts are looked up now and stay as they are until initMap runs again.
        s_mapFromTypeName.insert(entry.type, QString::fromStdString(KvGUIStringArgs(entry.textId)));
    }
}

QList<QString> KvPartValueShape::getAvailableTypeList()
{
    if (s_mapFromType.isEmpty())
        initMap();
    // QMap keeps its keys sorted, so the list is triangle (3), rectangle (4), arrow (7), star
    // (10), in step with getAvailableTypeNameList.
    return s_mapFromType.values();
}

QList<QString> KvPartValueShape::getAvailableTypeNameList()
{
    if (s_mapFromTypeName.isEmpty())
        initMap();
    return s_mapFromTypeName.values();
}

KvPartValueShape::Type KvPartValueShape::toType(const QString& name)
{
    if (s_mapFromType.isEmpty())
        initMap();
    for (auto it = s_mapFromType.cbegin(); it != s_mapFromType.cend(); ++it) {
        if (it.value() == name)
            return static_cast<Type>(it.key());
    }
    return TYPE_UNKNOWN;
}

QString KvPartValueShape::fromType(Type type)
{
    if (s_mapFromType.isEmpty())
        initMap();
    // For instance, 7 gives "arrow" and 5 gives "unknown".
    return s_mapFromType.value(type, QStringLiteral("unknown"));
}
