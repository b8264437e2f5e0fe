#pragma once
// Following an instance part to the animation it plays and coming back: each jump remembers
// the animation, instance part and frame it left, each return goes back to the last place
// whose animation is still in the project.

#include <cstdint>
#include <deque>

class KvAnimation;
class KvPart;

class KvModelController_Move {
public:
    class KvInstanceJumpStack {
    public:
        struct Place {
            KvAnimation* animation = nullptr; // not owned
            KvPart* part = nullptr;           // not owned
            int32_t frame = 0;
        };
        virtual ~KvInstanceJumpStack() = default;
        // Made on first use; lives until the program ends.
        static KvInstanceJumpStack* inst();

        std::deque<Place> places; // a stack: the back is the last place left
    };

    // Opens the source animation of the current instance part, remembering the place.
    static void jumpToSourceAnime();
    // Goes back to the last remembered place whose animation still exists.
    static void returnToInstancePart();
    static bool canReturnToInstancePart();
    static void clearInstanceJumpStack();
};
