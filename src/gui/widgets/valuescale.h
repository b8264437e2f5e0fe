#pragma once
// The value-type scheme of the number widgets that pair an integer control (slider, dial,
// range slider) with a decimal spin box: how many decimals each type shows and by how much a
// value is magnified to become an integer position.

class KvValueScale {
public:
    enum { Integer = 0, Decimal = 1, TypeCount = 2 };

    // Stores count decimals for type (forced to 0 for integers, clamped to 0..9 for
    // decimals). False, with nothing changed, for an unknown type, or when the count is
    // already stored and force is not set.
    bool setDecimalsAndMag(int type, int count, bool force);
    // Copies the tables of type into the current magnification and unit; false for an
    // unknown type.
    bool select(int type);

    int valueType() const { return m_type; }
    int decimals(int type) const { return isType(type) ? m_decimals[type] : 0; }
    int currentDecimals() const { return m_decimals[m_type]; }
    int currentMagnification() const { return m_currentMag; }
    double currentUnit() const { return m_currentUnit; }

    // (int)(current magnification x value), truncated toward zero and kept inside the int
    // range, so many decimals or a large maximum never overflow.
    int toPosition(double value) const;
    // The integer step of a value step: the nearest position count, halves going up.
    int stepPosition(double step) const;

    static bool isType(int type) { return type >= 0 && type < TypeCount; }

private:
    int m_type = Integer;
    int m_decimals[TypeCount] = {0, 2};
    int m_magnification[TypeCount] = {1, 100};
    double m_unit[TypeCount] = {1.0, 0.010000000000000002};
    int m_currentMag = 1;
    double m_currentUnit = 1.0;
};
