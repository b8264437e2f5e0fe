#include "gui/widgets/valuescale.h"

#include <climits>
#include <cmath>

namespace {
int truncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

bool KvValueScale::setDecimalsAndMag(int type, int count, bool force)
{
    if (type == Integer)
        count = 0;
    else if (type == Decimal)
        count = count < 0 ? 0 : (count > 9 ? 9 : count);
    else
        return false;
    if (!force && count == m_decimals[type])
        return false;
    m_decimals[type] = count;
    int mag = 1;
    double unit = 1.0;
    for (int i = 0; i < count; ++i) {
        mag *= 10;
        unit *= 0.1; // repeated, not 10^-n: the positions rely on this exact unit
    }
    m_magnification[type] = mag;
    m_unit[type] = unit;
    return true;
}

bool KvValueScale::select(int type)
{
    if (!isType(type))
        return false;
    m_type = type;
    m_currentMag = m_magnification[type];
    m_currentUnit = m_unit[type];
    return true;
}

int KvValueScale::toPosition(double value) const
{
    return truncateToInt(static_cast<double>(m_currentMag) * value);
}

int KvValueScale::stepPosition(double step) const
{
    const int tenths = truncateToInt(static_cast<double>(m_currentMag) * step * 10);
    return static_cast<int>((static_cast<long long>(tenths) + 5) / 10);
}
