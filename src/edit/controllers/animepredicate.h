#pragma once
// One action applied to each animation of a list by KvModelController::DoInAnimations.

#include <string>

class KvAnimation;

class KvAnimePredicate {
public:
    virtual ~KvAnimePredicate() = default;
    // For the log lines.
    virtual std::string name() const = 0;
    virtual void apply(KvAnimation* animation) = 0;
};
