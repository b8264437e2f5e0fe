/*
 * Runs editor edits as googletest tests and checks the editor after each step. registerTests adds
 * PartsTest, whose body builds one AddPartAction per part type and calls doSet. That performs the
 * edit itself once, then moves through the editor's "Undo" and "Redo" commands, with a data check
 * and a view check after each step. Failed checks are non-fatal expectations, so the remaining
 * steps still run.
 */
#include "app/shell/tasks/edittests.h"

#include "gui/commands/gui.h"
#include "edit/controllers/controller.h"
#include "edit/controllers/editorviewport.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/log/log.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/part/parttype.h"
#include "model/project/project.h"
#include "views/timeline/framecontrolstate.h"

#include <gtest/gtest.h>

namespace kvtest::edit {

bool isValidData(KvAtom* atom)
{
    // isAlive comes first, so isDeleting is called on a live atom and not on a stale pointer.
    return !atom || (KvAtom::isAlive(atom) && !atom->isDeleting());
}

void onExpectFailed(const char* file, const char* function, int line)
{
    KvLog(DBG, "%s(%d): KV Expect Failed in %s()", file, line, function);
}

bool test() { return parts::test() && key::test() && attributes::test(); }

void installTimeLineExpect()
{
    class Expect final : public IKvTimeLineExpect {
    public:
        void expectFailed(const char* expression, const char* file, const char* function, int line) override
        {
            // The failure carries the file and line of the failed expectation, so the report
            // points there and not at this handler.
            ADD_FAILURE_AT(file, line) << expression;
            onExpectFailed(file, function, line);
        }
    };
    // Static, because its address is handed over and must stay valid after this function returns.
    static Expect expect;
    KvSetTimeLineExpect(&expect);
}

namespace view {
bool isVisibleObjectsValid()
{
    KvEditorViewPort& views = KvGetEditorViewPort();
    // Both self-tests run before their results are combined, so a time line failure does not hide
    // one in the curve editor.
    const bool fc_item_test = views.timeLineItemValidation();
    EXPECT_TRUE(fc_item_test);
    const bool ce_test = views.curveEditorSelfTest();
    EXPECT_TRUE(ce_test);
    return fc_item_test && ce_test;
}
bool test() { return true; }
} // namespace view

namespace parts {
bool test() { return true; }
}
namespace key {
bool test() { return true; }
}
namespace attributes {
bool test() { return true; }
}
namespace selection {
bool test() { return true; }
}
namespace clipboard {
bool test() { return true; }
}

void Action::doSet()
{
    struct Step {
        const char* trace;
        bool (Action::*run)();
    };
    // The order matters: each step starts from the state the one before it left. The last undo
    // takes the edit back again, so the next action does not build on this one.
    static const Step steps[] = {{"Do", &Action::perform},
                                 {"Undo", &Action::deperform},
                                 {"Redo", &Action::reperform},
                                 {"Undo to resume", &Action::deperform}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.trace);
        EXPECT_TRUE((this->*step.run)());
        EXPECT_TRUE(validateData());
        EXPECT_TRUE(validateView());
    }
}

bool Action::deperform()
{
    KvGUI::DoCommand("Undo");
    return true;
}

bool Action::reperform()
{
    KvGUI::DoCommand("Redo");
    return true;
}

bool Action::validateView()
{
    EXPECT_TRUE(view::isVisibleObjectsValid());
    return onValidateView();
}

namespace parts {

bool AddPartAction::onPerform()
{
    // Only the "Do" step sets newPart. The checks after undo and redo look at this same pointer,
    // so they depend on isValidData to tell whether it may be read.
    newPart = gModelController.CreatePart(params);
    EXPECT_TRUE(newPart != nullptr);
    return true;
}

bool AddPartAction::onValidateData()
{
    // The part undone away is kept by its undo step; one that is gone is never read.
    if (!newPart || !isValidData(newPart))
        return true;
    EXPECT_TRUE(newPart->model());
    if (newPart->model()) {
        EXPECT_TRUE(newPart->model()->hasPart(newPart));
    }
    return true;
}

} // namespace parts

namespace {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each lookup needs the one before it: without a project or the pack, every later pointer
        // is null. A test that uses these fields has to check them first.
        project = gController.getProject();
        pack = project ? dynamic_cast<KvAnimePack*>(project->getResource("01-new.kvae")) : nullptr;
        model = pack ? pack->model() : nullptr;
        setupAnimation = pack ? pack->getSetupAnimation() : nullptr;
        animation = pack ? pack->anime("anime_1") : nullptr;
        onSetUp();
    }
    void TearDown() override { onTearDown(); }
    virtual void onSetUp() {}
    virtual void onTearDown() {}

    KvProject* project = nullptr;
    KvAnimePack* pack = nullptr;
    KvModel* model = nullptr;
    KvAnimation* setupAnimation = nullptr;
    KvAnimation* animation = nullptr;
};

class PartsTest : public EditTest {
public:
    void TestBody() override
    {
        SCOPED_TRACE("by Type");
        // Each type gets its own action. The traces nest, so a failure while undoing type 3 is
        // reported with "Undo", the name of type 3 and "by Type".
        for (int type = 0; type < 16; ++type) {
            KvCreatePartParams params;
            params.type = static_cast<KvPartType>(type);
            SCOPED_TRACE(KvToString(params.type));
            parts::AddPartAction action(params);
            action.doSet();
        }
    }
};

} // namespace

void registerTests()
{
    static bool registered = false;
    if (registered)
        return;
    // A second registration would add the same test again and run it twice. The factory below
    // returns the fixture type EditTest, which googletest expects to be the same for all tests of
    // one suite.
    registered = true;
    ::testing::RegisterTest("PartsTest", "AddPartType", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> EditTest* { return new PartsTest(); });
}

} // namespace kvtest::edit
