#pragma once
// The editor's own edit tests, run inside the program by the task "test": each edit is done,
// undone, redone and undone again through the editor's commands, with checks of the data and
// the views after every step.

#include "edit/controllers/createpartparams.h"
#include "model/object/atom.h"

class KvAnimation;
class KvAnimePack;
class KvModel;
class KvPart;
class KvProject;

namespace kvtest::edit {

// True for null, or for an atom that is alive and not being deleted.
bool isValidData(KvAtom* atom);
void onExpectFailed(const char* file, const char* function, int line);
bool test();
// The time line's self-test reports each failed expectation to the running test
// (KvInstallAppHooks).
void installTimeLineExpect();

namespace view {
// The time line's and the curve editor's self-tests.
bool isVisibleObjectsValid();
bool test();
} // namespace view

namespace parts {
bool test();
}
namespace key {
bool test();
}
namespace attributes {
bool test();
}
namespace selection {
bool test();
}
namespace clipboard {
bool test();
}

// One edit under test.
class Action : public KvAtom {
public:
    // Do, undo, redo and undo to resume, each checked.
    virtual void doSet();
    virtual bool onPerform() = 0;
    virtual bool onValidateView() { return true; }
    virtual bool onValidateData() { return true; }
    virtual bool perform() { return onPerform(); }
    // The commands "Undo" and "Redo".
    virtual bool deperform();
    virtual bool reperform();
    virtual bool validateView();
    virtual bool validateData() { return onValidateData(); }
};

namespace parts {

class AddPartAction : public Action {
public:
    explicit AddPartAction(const KvCreatePartParams& params) : params(params) {}
    bool onPerform() override;
    bool onValidateData() override;

    KvCreatePartParams params;
    KvPart* newPart = nullptr;
};

} // namespace parts

// Registers the edit tests with googletest; once per process.
void registerTests();

} // namespace kvtest::edit
