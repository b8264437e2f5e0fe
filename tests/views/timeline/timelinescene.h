#pragma once
// A project with one pack (setup and "walk" animations) made current, parts and keys added in
// code, a row for a part as the panel would fill it, and a panel that answers from fields.

#include "support/hookscope.h"
#include "support/testenv.h"

#include "views/timeline/framecontrolpanel.h"
#include "views/timeline/kvitem.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/framecontrolselection.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/value/attrvalue.h"
#include "model/part/model.h"
#include "model/part/part.h"
#include "model/project/project.h"

#include <memory>
#include <string>

namespace timelinetest {

// The members are initialized in the order they stand here, and the constructor body runs after
// them. `setup` and `walk` point into the pack, so they are good only while the scene lives.
struct Scene {
    KvProject project{kvtest::makeTempDir("timeline"), "game"};
    KvAnimePack* pack = new KvAnimePack;
    KvAnimation* setup = nullptr;
    KvAnimation* walk = nullptr;
    // Read before the constructor body replaces the current project, so the destructor has the
    // earlier one to put back.
    KvProject* previous = getCurrentKvProject();

    Scene()
    {
        pack->filePath = "hero.kvae";
        pack->setName("hero");
        project.addResource(pack);
        setup = pack->createAnimeNonUndo("Setup", true, true);
        walk = pack->createAnimeNonUndo("walk", true, false);
        project.setCurrentAnimation(walk);
        gController.SetCurrentProject(&project, true);
        setCurrentKvProject(&project);
    }
    ~Scene()
    {
        // The members are destroyed after this body, so the controller and the global pointer let
        // go of `project` while it still exists.
        gController.SetCurrentProject(nullptr, true);
        setCurrentKvProject(previous);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    KvPart* root() const { return pack->model()->rootPart(); }
    KvPart* add(const std::string& name, KvPart* parent = nullptr,
                KvPartType type = KvPartType::normal)
    {
        auto* part = new KvPart();
        part->setName(name);
        part->type = type;
        pack->model()->addPart(parent, part, KvNodeOffset::cbtm);
        return part;
    }
    // A key with the kind's initial value.
    static KvKeyframe* key(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int frame,
                           KvInterpolationType type = KvInterpolationType::linear)
    {
        // The null value asks for the initial one. The interpolation type is set on the finished
        // key, so the `linear` default replaces whatever the key was created with.
        KvKeyframe* k = animation->createPartAnime(part, -1)->addKeyframeNonUndo(kind, frame, nullptr);
        k->ipType = type;
        return k;
    }
    // The cast below is unchecked: `kind` must be one whose value is a `KvTAttrValue<bool>`, or
    // the write goes to an object of another type.
    static void boolKey(KvAnimation* animation, KvPart* part, KvAttributeKind kind, int frame,
                        bool value)
    {
        KvKeyframe* k = key(animation, part, kind, frame, KvInterpolationType::none);
        static_cast<KvTAttrValue<bool>*>(k->value)->value = value;
    }

    // The part's row with its key lists and lines as the panel fills them.
    std::unique_ptr<TKVItem> row(KvPart* part, bool shadeOne = true) const
    {
        auto item = std::make_unique<TKVItem>(QString::fromStdString(part->name()), part);
        const KvPartAnime* own = walk->anime(part);
        const KvPartAnime* base = setup->anime(part);
        item->Attrs = own ? &own->attrKeyListDic() : nullptr;
        item->AttrsSetup = base ? &base->attrKeyListDic() : nullptr;
        // Setup goes first and walk second, so for a kind keyed in both, walk's list overwrites
        // setup's. With POSX in both and POSY in setup alone, the row gets walk's POSX and setup's
        // POSY.
        for (const KvPartAnime* a : {base, own})
            if (a)
                for (const auto& [kind, list] : a->attrKeyListDic())
                    item->AttrsMerged[kind] = list;
        item->shadeOne = shadeOne;
        return item;
    }
};

// A panel whose answers are its fields; it records what it is asked to do.
class FakePanel : public IFrameControlPanel {
public:
    int GetFrameCount() const override { return frames; }
    void SetChartCurrentTime(int frame, bool scroll, bool notify) override
    {
        current = frame;
        // One flag for two arguments: it is true only if the latest call asked for both scrolling
        // and notifying.
        scrolled = scroll && notify;
    }
    int GetChartCurrentTime() const override { return current; }
    void SetPlayArea(int start, int end) override
    {
        playStart = start;
        playEnd = end;
    }
    void ClearPlayArea() override { playStart = playEnd = -1; }
    std::vector<KvPart*> GetVisibleParts() const override { return shown; }
    void SetActivePart(bool only, KvPart* part, KvAttributeKind kind) override
    {
        activeOnly = only;
        active = part;
        activeKind = kind;
    }
    KvPart* GetActivePart() const override { return active; }
    bool SetFrameControlSelection(const KvFrameControlSelection&) override { return false; }
    bool GetFrameControlSelection(KvFrameControlSelection&) override { return false; }
    // Answers from `rows`, which the test fills. The first row over the part wins, and a null part
    // finds nothing, even if some row has a null `Part`.
    TKVItem* ItemFromPart(const KvPart* part) const override
    {
        for (TKVItem* row : rows)
            if (part && row->Part == part)
                return row;
        return nullptr;
    }
    void SetChartCurrentTimeSync(int) override {}
    void BeginChartTimeSync() override {}
    void EndChartTimeSync(bool, int) override {}
    void Rebuild(KvAnimation* animation) override
    {
        rebuilt = animation;
        ++rebuilds;
    }
    void UpdateContent(bool, bool, bool) override { ++contentUpdates; }
    void ChartZoomIn() override {}
    void ChartZoomOut() override {}
    void UpdatePart(KvPart*) override {}
    void SetEnabled(bool) override {}
    // Stays at -1, no attribute line, even after `SetActivePart` has stored a kind; a test reads
    // `activeKind` instead.
    int GetActiveAttribute() const override { return -1; }
    bool IsChartFocused() const override { return chartFocused; }
    void TreeFoldOrExpand() override {}
    void TreeExpandActivePartAttributeLinesOnly() override { ++expands; }
    bool ShowsAttributeLines() const override { return true; }
    bool ShowsIcons() const override { return true; }
    bool ShowsLockButtons() const override { return true; }
    const TKVItem* ActiveItem() const override { return nullptr; }
    bool IsSelectingAttributeLines() const override { return false; }

    int frames = 30;
    int current = 0;
    bool scrolled = false;
    int playStart = -1;
    int playEnd = -1;
    std::vector<KvPart*> shown;
    std::vector<TKVItem*> rows;
    bool activeOnly = false;
    KvPart* active = nullptr;
    KvAttributeKind activeKind = KvAttributeKind::invalid;
    KvAnimation* rebuilt = nullptr;
    int rebuilds = 0;
    int contentUpdates = 0;
    int expands = 0;
    bool chartFocused = false;
};

// `panel` is declared before `scope`, so it exists when its address is handed to the hook, and the
// scope is destroyed first, while the panel is still there.
struct PanelScope {
    FakePanel panel;
    kvtest::HookScopeOf<&KvSetFrameControlPanel> scope{&KvSetFrameControlPanel, &panel};
};

} // namespace timelinetest
