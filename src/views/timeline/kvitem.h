#pragma once
// One row of the time line: a part of the current animation as a tree row (buttons, icon,
// name, and its open attribute lines) and as a chart row (one cell per frame with key marks
// and the bands between keys). The panel owns the row tree and lays it out; the rows draw
// themselves into its buffers.

#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"

#include "foundation/values/color.h"
#include "foundation/values/rect.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class FMXCanvas;
class KvAttrKeyList;
class KvPart;

class TKVItem {
public:
    using Colour = KvTColor<unsigned char>;

    TKVItem(const QString& title, KvPart* part);
    // Every field and a deep copy of the child rows; the copy's attribute lines start empty.
    TKVItem(const TKVItem& other);
    TKVItem& operator=(const TKVItem&) = delete;
    ~TKVItem();

    static constexpr int ItemHeight = 20;
    static constexpr int AttrHeight = 16;
    static constexpr int TreeLevelWidth = 10;
    static constexpr int ItemTextSize = 12;
    static constexpr int AttrTextSize = 10;
    static constexpr int ButtonStartX = 2;
    static constexpr int ButtonSpacingX = 2;
    static constexpr int IconToTextSpacingX = 2;
    static constexpr int ButtonToIconSpacingX = 2;
    static constexpr int ChartItemChipsCount = 16;
    static constexpr int ChartAttrChipsCount = 28;
    static inline int ChartChipWidth = 16;

    static inline int ButtonWidth = 0;
    static inline int ButtonHeight = 0;
    static inline int IconWidth = 0;
    static inline int IconHeight = 0;
    static std::vector<QImage> BtnBitmaps;
    static std::vector<QImage> IconBitmaps;
    static std::vector<QImage> ChartItemChips;
    static std::vector<QImage> ChartAttrChips;
    static QImage CommonBufferBitmap;

    static Colour TreeTitleColor, TreeItemBorderColor, TreeItemBack1Color, TreeItemBack2Color,
        TreeAttrBack1Color, TreeAttrBack2Color, TreeSelectedOverlayColor,
        TreeSelectedBorderColor, TreeJointPartsColor, ChartItemBorderColor, ChartItem1Color,
        ChartItem2Color, ChartItemMark1Color, ChartItemMark2Color, ChartAttr1Color,
        ChartAttr2Color, ChartAttrMark1Color, ChartAttrMark2Color, ChartItemLine1Color,
        ChartItemLine2Color, ChartItemLine3Color, ChartItemLine4Color,
        ChartItemLineInvisible1Color, ChartItemLineInvisible2Color, ChartAttrLine1Color,
        ChartAttrLine2Color, ChartAttrLine3Color, ChartAttrLine4Color,
        ChartAttrLineInvisible1Color, ChartAttrLineInvisible2Color,
        ChartItemMarkWithUserData1Color, ChartItemMarkWithUserData2Color,
        ChartItemInstanceRangeColor, ChartItemFindAttributeColor;

    // Colours, cell images, buttons and icons, at the current chip width.
    static void InitChartResource();

    int CalcTreeTotalHeight() const;
    // The row's area in tree coordinates: its buttons, icon and name, and its open lines.
    QRect CalcTreeTotalRect() const;
    QRect CalcTreeTitleRect() const;
    void SetTitle(const QString& text);
    // The name as drawn: after a warning sign when the target player cannot show the part.
    QString DisplayTitle() const;

    // The part-row cell of each frame from first to last, and line i's cells.
    std::vector<int> ChartChips(int first, int last) const;
    std::vector<int> AttrChips(size_t line, int first, int last) const;
    // Whether the part is hidden at the frame by its HIDE keys (hidden without any).
    bool IsHiddenAt(int frame) const;
    // Frames each sound key of the row plays, from its frame to its end.
    std::vector<std::pair<int, int>> SoundSpans() const;
    // Frames each instance key of the row plays the referenced animation, to its end.
    std::vector<std::pair<int, int>> InstanceSpans() const;
    // The items of the current sequence, first to last frame, when the current animation
    // was made from it.
    static std::vector<std::pair<int, int>> SequenceSpans();

    void DrawTreeItem(FMXCanvas* canvas, QRect clip, const QRect& row, const QRect& title,
                      const QRect& paint, const QRect& tree, bool dragForm);
    void DrawChartItem(FMXCanvas* canvas, QRect clip, const QRect& row, const QRect& paint,
                       const QRect& visible, int first, int last);
    void DrawInstanceArea(FMXCanvas* canvas, const QRect& row, int first, int last);
    void DrawSequenceArea(FMXCanvas* canvas, const QRect& row, int first, int last);
    void DrawSoundArea(FMXCanvas* canvas, const QRect& row, int first, int last);
    static void DrawTreeBottomLine(FMXCanvas* canvas, const QRect& rect);
    static void DrawChartBottomLine(FMXCanvas* canvas, const QRect& rect);

    bool IsAncestorOf(const TKVItem& other) const;
    // Undoable through the model controller.
    void SetPartsLock(bool value);
    bool GetPartsLock() const;
    // Takes over the child.
    void AddChild(std::unique_ptr<TKVItem> child);

    QString title;
    bool titleChanged = true;
    KvPart* Part = nullptr;
    bool selected = false;
    bool childrenFolded = false;
    bool attributeLinesFolded = true;
    bool visible = true;
    bool locked = false;
    std::vector<std::unique_ptr<TKVItem>> children;
    TKVItem* parent = nullptr;
    const KvPartAnime::AttrKeyListDic* Attrs = nullptr;
    const KvPartAnime::AttrKeyListDic* AttrsSetup = nullptr;
    std::map<KvAttributeKind, KvAttrKeyList*> AttrsMerged;
    int level = 0;
    int treeX = 0;
    int treeY = 0;
    QRect titleRect;
    bool shadeOne = true;
    // Laid out by the panel: hidden under a folded parent; the row's place in the tree's
    // content (null while hidden); its depth below the root.
    bool hidden = false;
    QRect treeRect;
    int depth = -1;
    // The place in the panel's visible rows when last laid out; the panel checks it is still
    // there before trusting it.
    int visibleRow = -1;

private:
    int lineCount() const;
    // Brackets the frames from..to over the row's height.
    void DrawRangeMarks(FMXCanvas* canvas, const QRect& row, int first, int last,
                        const std::vector<std::pair<int, int>>& spans) const;
};

// Calls fn with the row, then with every row under it, depth first; nothing for null.
template <typename Row, typename Fn>
void KvTimelineEachRow(Row* row, Fn&& fn)
{
    if (!row)
        return;
    fn(*row);
    for (auto& child : row->children)
        KvTimelineEachRow(child.get(), fn);
}
