/*
 * Declares the IModelFrameControl implementation that reports kind 6 and works on KvPart rows.
 * Most overrides are defined elsewhere; the ones answered inline are fixed values or deliberate
 * no-ops, so calling them changes nothing in the model. A play range goes in through
 * setPlayAreaTime as a pair, because the setters for a single end drop their argument. The
 * non-virtual methods below the overrides build the lists and look up parts.
 */
#pragma once
// The time line's model over the current animation: flat lists of the part rows and their
// attribute lines, the parts' own show, lock and fold flags, and time, play range, playback
// and selection requests handed to the panel and the playback controller.

#include "edit/controllers/modelframecontrol.h"

class KvPart;

class ModelFrameControlKV6 : public IModelFrameControl {
public:
    int frameLength() override;
    int maxItemNum() override;
    int nowItemNum() override;
    // One minus frame, and getMinusFrameLabel gives it the text S; the two answers belong
    // together.
    int getMinusFrameNum() override { return 1; }
    QString getMinusFrameLabel() override { return QStringLiteral("S"); }
    void setShowFlag(MFCItem* item, bool value) override;
    void setLockFlag(MFCItem* item, bool value) override;
    void setExpandFlag(MFCItem* item, bool value) override;
    void setSubExpandFlag(MFCItem* item, bool value) override;
    bool getShowFlag(MFCItem* item) override;
    bool getLockFlag(MFCItem* item) override;
    bool getExpandFlag(MFCItem* item) override;
    bool getSubExpandFlag(MFCItem* item) override;
    void notificationAnimeModule() override {}
    bool existChildTree(MFCItem* item) override;
    void updateModel() override;
    int getModelKind() override { return 6; }
    std::vector<FCKeyFrame> getKeyFrameList(MFCItem* item) override;
    void setCurrentTime(int frame) override;
    int getCurrentTime() const override;
    void setPlayAreaTime(int start, int end) override;
    void setPlayStartTime(int) override {}
    // Answers 0 whatever range was set, as does getPlayEndTime, so a caller cannot read the play
    // area back through this pair.
    int getPlayStartTime() override { return 0; }
    void setPlayEndTime(int) override {}
    int getPlayEndTime() override { return 0; }
    void clearPlayArea() override;
    bool isPlay() override;
    void play() override;
    void stop() override;
    void step(float frames) override;
    void gotoTop() override;
    void gotoBottom() override;
    void Rebuld(KvObject* object) override;
    void getVisibleItems(std::list<KvAtom*>& out) override;
    void visibleRowsOf(const std::vector<KvPart*>& parts, std::vector<int>& rows) override;
    void notificationSelectItem() override;
    void SetActiveItem(bool only, KvAtom* part, std::string tag) override;
    // Leaves the list exactly as it was passed in; entries already in it stay and none are added.
    void GetSelecteditems(std::list<KvAtom*>&) const override {}
    bool SetFrameControlSelection(const KvFrameControlSelection& selection) override;
    bool GetFrameControlSelection(KvFrameControlSelection& selection) override;
    bool isSelectedItem(KvAtom* part) override;
    void SetChartCurrentTimeSync(int frame) override;
    void BeginChartTimeSync() override;
    void EndChartTimeSync(bool flag, int frame) override;

    void makeFullTreeList();
    void makeFullTreeListSub(KvPart* part, int depth);
    void makeAttributeList(KvPart* part, int depth);
    void makeOpenTreeList();
    MFCItem* ItemFromPart(const KvPart* part);
    KvPart* getActivePart();
    void openMyTree(KvAtom* atom);
    // Has no effect, so a caller cannot count on it to empty a selection.
    void unselectItemsAll() {}
    void selectItemFromPart(KvAtom*) {}
};
