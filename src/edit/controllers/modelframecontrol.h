#pragma once
// The time line's model as the rest of the editor drives it: frame counts, the rows of the
// tree, the parts' show, lock and fold flags, key marks, the current frame, the play range,
// playback and the selection exchange. Every operation has a harmless answer here, so a
// model overrides only what it knows; the views fill in the real one.

#include "foundation/values/color.h"

#include <QString>

#include <list>
#include <string>
#include <vector>

class KvAtom;
class KvAttrKeyList;
class KvFrameControlSelection;
class KvObject;
class KvPart;

// One row of the model's lists: a part (kind 0) or one of its attribute lines (kind 1).
class MFCItem {
public:
    virtual ~MFCItem() = default;

    // The part's name, or the attribute kind's four-letter tag.
    QString name;
    int kind = 0;
    // 0 for the root part, one more per level; the owning part's depth + 3 for its lines.
    int depth = 0;
    // 1-based place in the full list.
    int number = 0;
    KvPart* part = nullptr;
    // Attribute lines only: the list in the current animation and in the setup animation.
    KvAttrKeyList* keyList = nullptr;
    KvAttrKeyList* setupKeyList = nullptr;
    KvTColor<unsigned char> color{128, 128, 128, 255};
};

// One key mark; -1 is the setup value's column.
class FCKeyFrame {
public:
    FCKeyFrame() = default;
    explicit FCKeyFrame(int t) : time(t) {}
    virtual ~FCKeyFrame() = default;

    int time = 0;
};

class IModelFrameControl {
public:
    IModelFrameControl() = default;
    IModelFrameControl(const IModelFrameControl&) = delete;
    IModelFrameControl& operator=(const IModelFrameControl&) = delete;

    virtual void setCurrentItemIndex(int index) { currentItemIndex = index; }
    virtual int getCurrentItemIndex() { return currentItemIndex; }
    virtual ~IModelFrameControl() = default;
    virtual int frameLength() { return 0; }
    virtual int lastFrame() { return frameLength() - 1; }
    virtual int maxItemNum() { return 0; }
    virtual int nowItemNum() { return 0; }
    virtual int getMinusFrameNum() { return 1; }
    virtual QString getMinusFrameLabel() { return QStringLiteral("S"); }
    virtual void setShowFlag(MFCItem*, bool) {}
    virtual void setLockFlag(MFCItem*, bool) {}
    virtual void setExpandFlag(MFCItem*, bool) {}
    virtual void setSubExpandFlag(MFCItem*, bool) {}
    virtual bool getShowFlag(MFCItem*) { return true; }
    virtual bool getLockFlag(MFCItem*) { return true; }
    virtual bool getExpandFlag(MFCItem*) { return true; }
    virtual bool getSubExpandFlag(MFCItem*) { return true; }
    virtual void notificationAnimeModule() {}
    virtual bool existChildTree(MFCItem*) { return false; }
    virtual void updateModel() {}
    virtual int getModelKind() { return 0; }
    virtual const std::vector<MFCItem>* getItemList() { return &openItems; }
    virtual std::vector<FCKeyFrame> getKeyFrameList(MFCItem*) { return {}; }
    virtual void setCurrentTime(int) {}
    virtual int getCurrentTime() const { return 0; }
    virtual void setPlayAreaTime(int, int) {}
    virtual void setPlayStartTime(int) {}
    virtual int getPlayStartTime() { return 0; }
    virtual void setPlayEndTime(int) {}
    virtual int getPlayEndTime() { return 0; }
    virtual void clearPlayArea() {}
    virtual bool isPlay() { return false; }
    virtual void play() {}
    virtual void stop() {}
    virtual void step(float) {}
    virtual void gotoTop() {}
    virtual void gotoBottom() {}
    virtual void Rebuld(KvObject*) {}
    // The parts whose rows are shown, in display order.
    virtual void getVisibleItems(std::list<KvAtom*>&) {}
    // The display row of each part among the visible items, -1 for a part without one. Asks
    // for the given parts only, so a model that knows its rows need not list them all. Fills
    // rows, one per part, so a caller can keep its storage between calls.
    virtual void visibleRowsOf(const std::vector<KvPart*>& parts, std::vector<int>& rows);
    virtual void notificationSelectItem() {}
    virtual void SetActiveItem(bool, KvAtom*, std::string) {}
    // Null unless the current index designates an item of the open list.
    virtual MFCItem* getCurrentItem();
    virtual void GetSelecteditems(std::list<KvAtom*>&) const {}
    virtual bool SetFrameControlSelection(const KvFrameControlSelection&) { return true; }
    virtual bool GetFrameControlSelection(KvFrameControlSelection&) { return true; }
    virtual bool isSelectedItem(KvAtom*) { return false; }
    virtual void SetChartCurrentTimeSync(int) {}
    virtual void BeginChartTimeSync() {}
    virtual void EndChartTimeSync(bool, int) {}

    // getVisibleItems as parts, for the callers that work on parts.
    std::vector<KvPart*> visibleParts();

    std::vector<MFCItem> fullItems;
    std::vector<MFCItem> openItems;
    int currentItemIndex = 0;
};
