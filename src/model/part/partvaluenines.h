#pragma once
// The value of a nine-slice part: its margins and fill mode live in the owned nine-slice
// geometry, which playback feeds with the cell, texture and size every frame.

#include "model/part/partvalue.h"

#include <memory>

class KvNines;
class QMargins;
class QRectF;
class QSizeF;

class KvPartValueNines : public KvPartValue {
public:
    static const char* const TAG; // "nines"

    KvPartValueNines();
    ~KvPartValueNines() override;

    void setMask(bool mask) { m_mask = mask; }
    // The attribute panel's note of whether it last showed the part without ('*') or with
    // ('/') a cell; '-' when it never did.
    void setCell(char marker) { m_cell = marker; }
    bool isMask() const { return m_mask; }
    char getCell() const { return m_cell; }

    // Each marks the value changed, also when the geometry sees no difference.
    void setCoord(const QRectF& coord);
    void setRegion(const QRectF& region);
    void setMargin(const QMargins& margin);
    void setFillMode(int mode);
    void setSize(const QSizeF& size);

    // Updates the geometry after a change; true when there was one.
    bool update();
    // The geometry, updated first.
    KvNines* getNines();

    int GetSize() const override;
    int EncodeData(void* dst) const override;
    int DecodeData(const void* src, int size) override;

    KvPartValue* duplicate() const override;

private:
    bool m_mask = false;
    char m_cell = '-';
    bool m_changed = true;
    std::unique_ptr<KvNines> m_nines;
};
