#pragma once
// The median of a benchmark's figures: on a shared machine it is less swayed than the mean.

#include <algorithm>
#include <vector>

namespace kvbench {
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
} // namespace kvbench
