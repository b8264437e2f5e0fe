#pragma once
// The frame-edit fixture: walk has 10 frames, body POSX keys at 0, 5, 8 and 9, arm CELL keys
// at 0 and 5, and labels start 3, hit 4, swing 4, land 8. run and Setup as in the key fixture.

#include "editundotest.h"

#include "edit/controllers/controller.h"
#include "model/anim/animation.h"
#include "model/anim/animationsettings.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/partanime.h"

#include <functional>
#include <string>
#include <vector>

namespace edittest {

inline std::string framesFixture()
{
    return kvtest::readFile(kvtest::fixture("labelundo/frames.kvae"));
}

struct FramesPack : LoadedPack {
    // edit, when given, changes the fixture's text before it loads.
    explicit FramesPack(const std::function<std::string(std::string)>& edit = {})
        : LoadedPack([edit](const std::string&) {
              return edit ? edit(framesFixture()) : framesFixture();
          })
    {
    }
    KvAnimation* anime(const char* name) const { return pack->anime(name); }
    KvPart* part(const char* name) const { return pack->model()->findPart(name); }
    KvUndoBuffer* buffer() const { return KvUndoBufferManager::getBuffer(pack); }
    // Undoes every step of the pack.
    void undoAll()
    {
        while (buffer()->undo()) {
        }
    }
};

// The pack's project is the controller's, with the animation current, for the scope.
struct CurrentIn {
    CurrentIn(FramesPack& p, KvAnimation* animation)
    {
        gController.SetCurrentProject(p.project.get(), true);
        p.project->setCurrentAnimation(animation);
        gController.SetCurrentTime(0);
    }
    ~CurrentIn()
    {
        gController.SetCurrentTime(0);
        gController.SetCurrentProject(nullptr, true);
    }
    CurrentIn(const CurrentIn&) = delete;
    CurrentIn& operator=(const CurrentIn&) = delete;
};

// "name@time" for every label, in list order.
inline std::vector<std::string> labelsOf(const KvAnimation* animation)
{
    std::vector<std::string> out;
    for (const KvLabel* label : animation->labels)
        out.push_back(label->name + "@" + std::to_string(label->time));
    return out;
}

// The frames of the part animation's keys of the kind; empty without them.
inline std::vector<int> keyTimes(const KvPartAnime* partAnime, KvAttributeKind kind)
{
    std::vector<int> out;
    if (const KvAttrKeyList* list = partAnime ? partAnime->keyframes(kind) : nullptr)
        for (const auto& [time, key] : list->keyframeDic())
            out.push_back(time);
    return out;
}

} // namespace edittest
