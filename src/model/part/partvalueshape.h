#pragma once
// The value of a shape part: which outline it draws, and whether it draws as a mask. The
// owned shape object is of the kind the type names; changing the type replaces it.

#include "model/part/partvalue.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class KvShape;
class QSizeF;

class KvPartValueShape : public KvPartValue {
public:
    static const char* const TAG; // "shape"

    // The number of a type is the number of its outline points.
    enum Type : int {
        TYPE_UNKNOWN = 0,
        TYPE_TRIANGLE = 3,
        TYPE_RECTANGLE = 4,
        TYPE_ARROW = 7,
        TYPE_STAR = 10,
    };

    KvPartValueShape();
    ~KvPartValueShape() override;

    // A different type replaces the shape object; the same type does nothing.
    void setType(Type type);
    // A new shape object of the type at its default size; none for a type without one.
    void changeShape(Type type);
    void setMask(bool mask) { m_mask = mask; }
    // Ignored without a shape object.
    void setSize(const QSizeF& size);

    Type getType() const { return m_type; }
    bool isMask() const { return m_mask; }

    bool update();
    // The shape, updated first; null when the type has none.
    KvShape* getShape();

    int GetSize() const override;
    int EncodeData(void* dst) const override;
    // Takes the type as stored but keeps the shape object until the type is set again.
    int DecodeData(const void* src, int size) override;

    KvPartValue* duplicate() const override;

    // (Re)builds the name and display-text tables.
    static void initMap();
    // Names and display texts of the types, in ascending type order.
    static QList<QString> getAvailableTypeList();
    static QList<QString> getAvailableTypeNameList();
    // Exact, case-sensitive; TYPE_UNKNOWN for a name of no type.
    static Type toType(const QString& name);
    // "unknown" for a number of no type.
    static QString fromType(Type type);

private:
    Type m_type = TYPE_RECTANGLE;
    bool m_mask = false;
    bool m_changed = true;
    std::unique_ptr<KvShape> m_shape;

    // Type to name, and type to display text.
    static QMap<int, QString> s_mapFromType;
    static QMap<int, QString> s_mapFromTypeName;
};
