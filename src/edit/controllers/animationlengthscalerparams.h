#pragma once

#include <vector>

class KvAnimation;

// The length scaler's choice: the factor in percent, whether animations whose shrink would
// merge keys are passed over, and the ones that were.
struct KvAnimationLengthScalerParams {
    float scale = 100.0f;
    bool ignoreAnimesLoseKey = false;
    std::vector<KvAnimation*> ignoredAnimes;
};
