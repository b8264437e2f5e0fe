// The command handlers reach the controllers' own operations once the editor is installed.

#include "familytest.h"

#include "model/anim/animation.h"
#include "model/project/project.h"

#include <functional>

using namespace familytest;

namespace {

// Offers public access to what the case lambdas need. They take this class by reference, and the
// fixture's protected members cannot be reached that way from the derived test class.
class ControllerCommandOperations : public FamilyTest {
public:
    KvPart* part(const char* name) { return p.part(name); }
    void setAttribute(KvAttributeKind kind) { p.project->setCurrentAttribute(kind); }
    // Both ends are included: 0 to 10 adds eleven cells, 9 to 9 adds one. Cells are added to those
    // already there, so the caller clears the chart first.
    void selectFrames(const char* part, int first, int last)
    {
        for (int frame = first; frame <= last; ++frame)
            timeLine().chart.insert({p.part(part), frame});
    }
};

TEST_F(ControllerCommandOperations, TheInstalledOperationsAreTheControllers)
{
    // Compares addresses, so an equal but separate table would fail.
    EXPECT_EQ(&KvGetCommandOperations(), &KvControllerCommandOperations());
}

// Each command run by name leaves the pack exactly as the controller's call made directly,
// and changes it (the operations left unregistered only log).
TEST_F(ControllerCommandOperations, CommandsEditThePackAsTheControllerDoes)
{
    struct Case {
        const char* command;
        std::function<void(ControllerCommandOperations&)> select;
        std::function<void(ControllerCommandOperations&)> direct;
    };
    const Case cases[] = {
        {"DuplicatePreviousKeyframe",
         [](ControllerCommandOperations& t) {
             t.setAttribute(KvAttributeKind::POSX);
             t.selectFrames("body", 9, 9);
         },
         [](ControllerCommandOperations& t) {
             gModelController.DuplicatePreviousKeyframe(9, KvAttributeKind::invalid,
                                                        t.part("body"));
         }},
        {"FlipKeyframeSelected",
         [](ControllerCommandOperations& t) { t.selectFrames("body", 0, 10); },
         [](ControllerCommandOperations&) { gModelController.FlipKeyframeSelected(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        timeLine().chart.clear();
        c.select(*this);
        run(c.command);
        const std::string byCommand = p.saved();
        EXPECT_FALSE(byCommand == before) << "the pack changed";
        // Undoes everything in the pack's buffer and then in the global history, since an edit may
        // be in either.
        while (p.buffer() && p.buffer()->undo()) {
        }
        while (global.undo()) {
        }
        // The direct call must start from the same keys as the command did, or comparing the
        // results would mean nothing. The chart selection is left in place for it.
        ASSERT_TRUE(p.savedKeys() == before);
        c.direct(*this);
        EXPECT_TRUE(p.saved() == byCommand);
        while (p.buffer() && p.buffer()->undo()) {
        }
        ASSERT_TRUE(p.savedKeys() == before);
    }
}

} // namespace
