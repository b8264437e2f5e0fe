/*
 * Drives the hook manager through its static interface with small recording hooks. A hook takes
 * its id when it is constructed, is registered, then gets Initialize before its first step and
 * Execute in the runs that follow until it marks itself finished, when the manager drops it. By
 * default the manager then deletes it and keeps its result code if that is not 0. The manager's
 * list, ids and flags are shared by the whole process, so the fixture destroys it around each
 * test, and a hook on the stack must be off the list by then.
 */
#include "foundation/hooks/hook.h"
#include "foundation/hooks/hookmanager.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records its calls; finishes after a number of steps (or never, with -1) and with a code.
class StepHook : public KvHook {
public:
    // A count of 1 finishes in the first step, and so does 0. The log and the flag belong to the
    // test: the log must live until the last step, the flag until the destructor.
    StepHook(std::vector<std::string>* log, int stepsToFinish, int32_t code = 0,
             bool* deleted = nullptr)
        : m_log(log), m_steps(stepsToFinish), m_code(code), m_deleted(deleted)
    {
    }
    // Hooks still registered at the end of a test die in TearDown, when the test's locals are
    // gone. That works for hooks without a flag, because the log is not touched here.
    ~StepHook() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    void Initialize() override { m_log->push_back("init" + std::to_string(GetID())); }
    void Execute() override
    {
        m_log->push_back("exec" + std::to_string(GetID()));
        // The count drops only while it is not negative: 2 becomes 1 and the hook goes on, then 0
        // and it finishes, while -1 is never lowered. The code is set before the finished mark, so
        // it is in place when the manager looks.
        if (m_steps >= 0 && --m_steps <= 0) {
            resultCode = m_code;
            SetFinished(true);
        }
    }

private:
    std::vector<std::string>* m_log;
    int m_steps;
    int32_t m_code;
    bool* m_deleted;
};

// The renderers' contract: keep working until asked to stop, then end by themselves.
class StoppableHook : public KvHook {
public:
    int steps = 0;
    void Execute() override
    {
        ++steps;
        // The request is seen only inside a step, so a stopped hook needs one more run before it
        // can leave.
        if (IsStopRequested()) {
            resultCode = 3;
            SetFinished(true);
        }
    }
};

class HookManagerTest : public ::testing::Test {
protected:
    void SetUp() override { KvHookManager::Destroy(); }
    void TearDown() override { KvHookManager::Destroy(); }
};

} // namespace

TEST_F(HookManagerTest, IdsCountFromZeroInConstructionOrder)
{
    std::vector<std::string> log;
    auto* a = new StepHook(&log, -1);
    auto* b = new StepHook(&log, -1);
    EXPECT_EQ(a->GetID(), 0);
    EXPECT_EQ(b->GetID(), 1);
    EXPECT_EQ(KvHookManager::GetUID(), 2);
    // Registration hands back the id taken at construction.
    EXPECT_EQ(KvHookManager::ResistFunction(b), 1);
    EXPECT_EQ(KvHookManager::ResistFunction(a), 0);
    EXPECT_TRUE(KvHookManager::isLive(0));
    EXPECT_TRUE(KvHookManager::isLive(a));
    EXPECT_FALSE(KvHookManager::isLive(2));
}

TEST_F(HookManagerTest, FreshDefaults)
{
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    EXPECT_FALSE(KvHookManager::IsNeedUpdate());
    std::vector<std::string> log;
    StepHook hook(&log, -1);
    EXPECT_FALSE(hook.IsStarted());
    EXPECT_FALSE(hook.IsFinished());
    EXPECT_TRUE(hook.IsAutoDelete());
    EXPECT_FALSE(hook.IsStopRequested());
    EXPECT_EQ(hook.GetResultCode(), 0);
}

TEST_F(HookManagerTest, HookFinishingInFirstStepLeavesAtOnce)
{
    std::vector<std::string> log;
    bool deleted = false;
    const int id = KvHookManager::ResistFunction(new StepHook(&log, 1, 0, &deleted));
    KvHookManager::NeedUpdate(true);
    KvHookManager::MyInstance()->Execute();
    EXPECT_EQ(log, (std::vector<std::string>{"init0", "exec0"}));
    EXPECT_FALSE(KvHookManager::isLive(id));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(KvHookManager::IsNeedUpdate());
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
}

TEST_F(HookManagerTest, StepsEveryHookInOrderAndInitialisesOnce)
{
    std::vector<std::string> log;
    KvHookManager::ResistFunction(new StepHook(&log, 2));
    KvHookManager::ResistFunction(new StepHook(&log, 3));
    KvHookManager* m = KvHookManager::MyInstance();
    // Counts 2 and 3 give three runs: both hooks step, both step and hook 0 leaves, then hook 1
    // steps alone and leaves.
    m->Execute();
    m->Execute();
    EXPECT_FALSE(KvHookManager::isLive(0));
    EXPECT_TRUE(KvHookManager::isLive(1));
    m->Execute();
    EXPECT_FALSE(KvHookManager::isLive(1));
    EXPECT_EQ(log, (std::vector<std::string>{"init0", "exec0", "init1", "exec1", "exec0",
                                             "exec1", "exec1"}));
}

TEST_F(HookManagerTest, LastErrorOfFinishedAutoDeletedHooks)
{
    std::vector<std::string> log;
    KvHookManager::ResistFunction(new StepHook(&log, 1, 5));
    KvHookManager::ResistFunction(new StepHook(&log, 1, 7));
    KvHookManager::MyInstance()->Execute();
    // Both hooks fail in the same run and the later code, 7, replaces 5. Reading hands the code
    // out and resets it to 0, hence the second call's result.
    EXPECT_EQ(KvHookManager::GetErrorCode(), 7);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);

    // A later success does not wipe an earlier failure; only taking the code does.
    KvHookManager::ResistFunction(new StepHook(&log, 1, 5));
    KvHookManager::MyInstance()->Execute();
    KvHookManager::ResistFunction(new StepHook(&log, 1, 0));
    KvHookManager::MyInstance()->Execute();
    EXPECT_EQ(KvHookManager::GetErrorCode(), 5);
}

TEST_F(HookManagerTest, HookKeptByItsOwnerLeavesWithoutDeletionOrErrorCopy)
{
    std::vector<std::string> log;
    bool deleted = false;
    StepHook hook(&log, 1, 9, &deleted);
    // Needed before the run: the hook lives on the stack, and the manager deletes finished hooks
    // that still have the default.
    hook.SetAutoDelete(false);
    const int id = KvHookManager::ResistFunction(&hook);
    KvHookManager::MyInstance()->Execute();
    EXPECT_FALSE(KvHookManager::isLive(id));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(KvHookManager::GetErrorCode(), 0);
    EXPECT_EQ(hook.GetResultCode(), 9);
}

TEST_F(HookManagerTest, RegistrationRestartsAHook)
{
    std::vector<std::string> log;
    StepHook hook(&log, 1);
    hook.SetAutoDelete(false);
    KvHookManager::ResistFunction(&hook);
    KvHookManager::MyInstance()->Execute();
    ASSERT_TRUE(hook.IsFinished());
    // Registering again clears the started and finished marks but not the hook's own count, which
    // is 0 here; the next step lowers it to -1 and finishes again. The id is kept, so the log
    // shows init0 twice.
    KvHookManager::ResistFunction(&hook);
    EXPECT_FALSE(hook.IsStarted());
    EXPECT_FALSE(hook.IsFinished());
    KvHookManager::MyInstance()->Execute();
    EXPECT_EQ(log, (std::vector<std::string>{"init0", "exec0", "init0", "exec0"}));
}

TEST_F(HookManagerTest, StopOnlyAsksAndTheHookEndsItself)
{
    KvHookManager::stop(); // empty list: nothing happens
    auto* a = new StoppableHook;
    auto* b = new StoppableHook;
    const int ida = KvHookManager::ResistFunction(a);
    const int idb = KvHookManager::ResistFunction(b);
    KvHookManager::MyInstance()->Execute();
    KvHookManager::MyInstance()->Execute();
    EXPECT_EQ(a->steps, 2);
    KvHookManager::stop();
    EXPECT_TRUE(a->IsStopRequested());
    EXPECT_TRUE(b->IsStopRequested());
    EXPECT_TRUE(KvHookManager::isLive(ida));
    // This third run is where both hooks see the request, finish with code 3 and are deleted; a
    // and b must not be used after it.
    KvHookManager::MyInstance()->Execute();
    EXPECT_FALSE(KvHookManager::isLive(ida));
    EXPECT_FALSE(KvHookManager::isLive(idb));
    EXPECT_EQ(KvHookManager::GetErrorCode(), 3);
}

TEST_F(HookManagerTest, ClearForgetsWithoutTouching)
{
    std::vector<std::string> log;
    bool deleted = false;
    auto* hook = new StepHook(&log, 1, 0, &deleted);
    KvHookManager::ResistFunction(hook);
    KvHookManager::MyInstance()->clear();
    EXPECT_FALSE(KvHookManager::isLive(hook));
    KvHookManager::MyInstance()->Execute();
    EXPECT_TRUE(log.empty());
    // Destroy finds an empty list, so the cleared hook stays the test's to delete below.
    KvHookManager::Destroy();
    EXPECT_FALSE(deleted);
    delete hook;
}

TEST_F(HookManagerTest, UnregisteringTakesOneHookOffWithoutTouchingIt)
{
    std::vector<std::string> log;
    bool deleted = false;
    // Declared after the flag its destructor writes, so the flag is still there when this hook
    // goes out of scope.
    StepHook owned(&log, -1, 0, &deleted);
    owned.SetAutoDelete(false);
    auto* other = new StepHook(&log, 1);
    KvHookManager::ResistFunction(&owned);
    const int otherId = KvHookManager::ResistFunction(other);
    KvHookManager::UnresistFunction(&owned);
    KvHookManager::UnresistFunction(&owned); // a second time does nothing
    EXPECT_FALSE(KvHookManager::isLive(&owned));
    EXPECT_TRUE(KvHookManager::isLive(otherId));
    KvHookManager::MyInstance()->Execute();
    const std::string id = std::to_string(otherId);
    EXPECT_EQ(log, (std::vector<std::string>{"init" + id, "exec" + id}));
    // Destroy would delete this stack hook if it were still on the list, auto-delete or not.
    KvHookManager::Destroy();
    EXPECT_FALSE(deleted);
}

TEST_F(HookManagerTest, DestroyDeletesRegisteredHooksAndRestartsIds)
{
    std::vector<std::string> log;
    bool deleted = false;
    auto* kept = new StepHook(&log, -1, 0, &deleted);
    // Turning auto-delete off spares a hook only when it finishes; Destroy deletes what is still
    // registered regardless.
    kept->SetAutoDelete(false);
    KvHookManager::ResistFunction(kept);
    KvHookManager::Destroy();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(KvHookManager::GetUID(), 0);
}

TEST_F(HookManagerTest, HookMayRegisterAnotherDuringItsStep)
{
    std::vector<std::string> log;
    class Spawner : public KvHook {
    public:
        explicit Spawner(std::vector<std::string>* log) : m_log(log) {}
        void Execute() override
        {
            // The list grows while the manager is walking it. The new hook gets id 1, since the
            // spawner took 0.
            KvHookManager::ResistFunction(new StepHook(m_log, 1));
            SetFinished(true);
        }

    private:
        std::vector<std::string>* m_log;
    };
    KvHookManager::ResistFunction(new Spawner(&log));
    KvHookManager::MyInstance()->Execute();
    // The second run makes the result the same whether or not a hook registered during a run is
    // stepped in that same run.
    KvHookManager::MyInstance()->Execute();
    EXPECT_FALSE(KvHookManager::isLive(0));
    EXPECT_FALSE(KvHookManager::isLive(1));
    EXPECT_EQ(log, (std::vector<std::string>{"init1", "exec1"}));
}

TEST_F(HookManagerTest, RegisteringTwiceFailsTheCheck)
{
    EXPECT_DEATH(
        {
            auto* hook = new StoppableHook;
            KvHookManager::ResistFunction(hook);
            KvHookManager::ResistFunction(hook);
        },
        "Assertion");
}

namespace {

// A step that pumps events the way a renderer does, during which a paint runs the manager
// again; it finishes in that first step.
class PumpingHook : public KvHook {
public:
    explicit PumpingHook(int* steps, bool* deleted) : m_steps(steps), m_deleted(deleted) {}
    ~PumpingHook() override { *m_deleted = true; }
    void Execute() override
    {
        ++*m_steps;
        // If this call stepped hooks as usual, it would step this unfinished hook again and
        // recurse without end.
        KvHookManager::MyInstance()->Execute();
        // Still alive: the nested run must neither step nor drop this hook.
        EXPECT_FALSE(*m_deleted);
        SetFinished(true);
    }

private:
    int* m_steps;
    bool* m_deleted;
};

} // namespace

TEST_F(HookManagerTest, ARunStartedInsideAHooksStepStepsNothingAndDropsNothing)
{
    std::vector<std::string> log;
    int steps = 0;
    bool pumpDeleted = false, otherDeleted = false;
    auto* pump = new PumpingHook(&steps, &pumpDeleted);
    auto* other = new StepHook(&log, 1, 0, &otherDeleted);
    // Taken now because the run below deletes the hook.
    const std::string id = std::to_string(other->GetID());
    KvHookManager::ResistFunction(pump);
    KvHookManager::ResistFunction(other);
    KvHookManager::MyInstance()->Execute();
    EXPECT_EQ(steps, 1);
    // The other hook was stepped once, by the outer run only.
    EXPECT_EQ(log, (std::vector<std::string>{"init" + id, "exec" + id}));
    EXPECT_TRUE(pumpDeleted);
    EXPECT_TRUE(otherDeleted);
    // The next run works as before.
    bool thirdDeleted = false;
    KvHookManager::ResistFunction(new StepHook(&log, 1, 0, &thirdDeleted));
    KvHookManager::MyInstance()->Execute();
    EXPECT_TRUE(thirdDeleted);
}

// What the ticker reads: work while a hook is registered or a run was asked for (from any
// thread too), none once the run happened and the last hook left.
TEST_F(HookManagerTest, ThereIsWorkWhileAHookIsRegisteredOrARunIsAsked)
{
    EXPECT_FALSE(KvHookManager::HasWork());
    std::thread([] { KvHookManager::AskRun(); }).join();
    EXPECT_TRUE(KvHookManager::HasWork());
    KvHookManager::MyInstance()->Execute();
    EXPECT_FALSE(KvHookManager::HasWork());
    KvHookManager::NeedUpdate(true);
    EXPECT_TRUE(KvHookManager::HasWork());
    KvHookManager::NeedUpdate(false);
    EXPECT_FALSE(KvHookManager::HasWork());

    std::vector<std::string> log;
    StoppableHook kept;
    kept.SetAutoDelete(false);
    KvHookManager::ResistFunction(&kept);
    const int id = KvHookManager::ResistFunction(new StepHook(&log, 2, 0, nullptr));
    // After two runs the two-step hook has left, and the one kept, which nobody stopped, is what
    // still counts as work.
    KvHookManager::MyInstance()->Execute();
    EXPECT_TRUE(KvHookManager::HasWork());
    KvHookManager::MyInstance()->Execute();
    EXPECT_FALSE(KvHookManager::isLive(id));
    EXPECT_TRUE(KvHookManager::HasWork());
    KvHookManager::UnresistFunction(&kept);
    EXPECT_FALSE(KvHookManager::HasWork());
    KvHookManager::ResistFunction(&kept);
    // This also takes the stack hook off the list before TearDown, whose Destroy would delete it.
    KvHookManager::MyInstance()->clear();
    EXPECT_FALSE(KvHookManager::HasWork());
}
