/*
 * Draws one row of a timeline: its tree side (buttons, icon, name, attribute names) and its chart
 * side, one small cell picture per frame. InitChartResource loads the colours and paints the
 * numbered cell pictures into static vectors that the rows share, so it must run before the first
 * drawing. For a frame range, partRowStates and AttrChips walk the row's key lists and those of
 * the setup animation and turn each frame into an index into those vectors. DrawChartItem copies
 * the pictures into place and then lays range brackets for instances, sounds and sequence items on
 * top. Rows form a tree in which a parent owns its children and a child holds a plain pointer
 * back.
 */
#include "views/timeline/kvitem.h"

#include "views/timeline/fmxcanvas.h"
#include "views/timeline/framecontrolpanel.h"

#include "gui/commands/gui.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "model/anim/animation.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/attr/value/audioattr.h"
#include "model/attr/value/instanceattr.h"
#include "model/message/localizedstrings.h"
#include "model/options/option.h"
#include "model/part/part.h"
#include "model/project/findanimation.h"
#include "model/project/project.h"
#include "model/sequence/sequence.h"
#include "model/sound/audiopack.h"
#include "playback/state/partstate.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>

#include <algorithm>
#include <string>

// Indexed by button: 0 and 1 for folding children, 2 and 3 for folding attribute lines, 4 and 5
// for visibility, 6 and 7 for the lock. The first of each pair is drawn when the row's matching
// flag is true.
std::vector<QImage> TKVItem::BtnBitmaps;
std::vector<QImage> TKVItem::IconBitmaps;
// Pictures come in pairs: the even index is the first shade, the odd one the second. Where a
// picture has a hidden form, that form stands two places further on. The code that picks an index
// relies on this and simply adds 2 and 1, so the layout and the arithmetic must change together.
std::vector<QImage> TKVItem::ChartItemChips;
std::vector<QImage> TKVItem::ChartAttrChips;
QImage TKVItem::CommonBufferBitmap;

// Opaque mid grey stands in for the colours until InitChartResource reads the real ones from the
// colour table.
#define KV_GREY {128, 128, 128, 255}
TKVItem::Colour TKVItem::TreeTitleColor = KV_GREY, TKVItem::TreeItemBorderColor = KV_GREY,
                TKVItem::TreeItemBack1Color = KV_GREY, TKVItem::TreeItemBack2Color = KV_GREY,
                TKVItem::TreeAttrBack1Color = KV_GREY, TKVItem::TreeAttrBack2Color = KV_GREY,
                TKVItem::TreeSelectedOverlayColor = KV_GREY,
                TKVItem::TreeSelectedBorderColor = KV_GREY,
                TKVItem::TreeJointPartsColor = KV_GREY, TKVItem::ChartItemBorderColor = KV_GREY,
                TKVItem::ChartItem1Color = KV_GREY, TKVItem::ChartItem2Color = KV_GREY,
                TKVItem::ChartItemMark1Color = KV_GREY, TKVItem::ChartItemMark2Color = KV_GREY,
                TKVItem::ChartAttr1Color = KV_GREY, TKVItem::ChartAttr2Color = KV_GREY,
                TKVItem::ChartAttrMark1Color = KV_GREY, TKVItem::ChartAttrMark2Color = KV_GREY,
                TKVItem::ChartItemLine1Color = KV_GREY, TKVItem::ChartItemLine2Color = KV_GREY,
                TKVItem::ChartItemLine3Color = KV_GREY, TKVItem::ChartItemLine4Color = KV_GREY,
                TKVItem::ChartItemLineInvisible1Color = KV_GREY,
                TKVItem::ChartItemLineInvisible2Color = KV_GREY,
                TKVItem::ChartAttrLine1Color = KV_GREY, TKVItem::ChartAttrLine2Color = KV_GREY,
                TKVItem::ChartAttrLine3Color = KV_GREY, TKVItem::ChartAttrLine4Color = KV_GREY,
                TKVItem::ChartAttrLineInvisible1Color = KV_GREY,
                TKVItem::ChartAttrLineInvisible2Color = KV_GREY,
                TKVItem::ChartItemMarkWithUserData1Color = KV_GREY,
                TKVItem::ChartItemMarkWithUserData2Color = KV_GREY,
                TKVItem::ChartItemInstanceRangeColor = KV_GREY,
                TKVItem::ChartItemFindAttributeColor = KV_GREY;
#undef KV_GREY

namespace {

// With no panel the answer is true, so rows are laid out and drawn with their full set of parts.
// The two functions below follow the same rule.
bool panelShowsAttributeLines()
{
    const IFrameControlPanel* panel = KvFrameControlPanel();
    return !panel || panel->ShowsAttributeLines();
}

bool panelShowsIcons()
{
    const IFrameControlPanel* panel = KvFrameControlPanel();
    return !panel || panel->ShowsIcons();
}

bool panelShowsLockButtons()
{
    const IFrameControlPanel* panel = KvFrameControlPanel();
    return !panel || panel->ShowsLockButtons();
}

// Null means either that there is no dictionary at all or that it holds no list for this kind.
// KeyCursor accepts null as a list without keys.
const KvAttrKeyList* listOf(const KvPartAnime::AttrKeyListDic* dic, KvAttributeKind kind)
{
    if (!dic)
        return nullptr;
    auto it = dic->find(kind);
    return it == dic->end() ? nullptr : it->second;
}

// A position in one key list that only moves forward with the frame.
struct KeyCursor {
    const KvAttrKeyList* list = nullptr;
    size_t i = 0;

    // Zero for a null list, which keeps advance(), at() and startsAfter() from touching the
    // pointer.
    size_t size() const { return list ? list->keyframeDic().size() : 0; }
    // Reads the list without a check, so k must be below size().
    int timeAt(size_t k) const { return list->keyframeDic()[k].first; }
    // Afterwards i is the first key at or after f.
    void advance(int f)
    {
        while (i < size() && timeAt(i) < f)
            ++i;
    }
    bool at(int f) const { return i < size() && timeAt(i) == f; }
    // True when some key lies before the frame last passed to advance(). Keys at 4 and 9 with
    // frame 9 give i = 1, so both at(9) and before() hold.
    bool before() const { return i > 0; }
    // Call it only after before() has answered true; with i at 0 the index would wrap round.
    const KvKeyframe* lastBefore() const { return list->keyframeDic()[i - 1].second; }
    // The frame of the last key at or before f; -1 with none.
    int atOrBefore(int f) const { return at(f) ? f : (i > 0 ? timeAt(i - 1) : -1); }
    // No keys, or the first after f and after frame 0.
    bool startsAfter(int f) const { return size() == 0 || (timeAt(0) > f && timeAt(0) > 0); }
};

// The list must not be null. The result stays false if value() writes nothing.
bool boolAt(const KvAttrKeyList* list, int f)
{
    bool value = false;
    list->value(f, &value);
    return value;
}

// The value of HIDE in effect at each frame: the animation's last key at or before it, else
// the setup animation's; hidden with neither.
struct HiddenCursor {
    KeyCursor own;
    KeyCursor setup;
    bool at(int f)
    {
        own.advance(f);
        setup.advance(f);
        // The value is read at the key's own frame t rather than at f, so it is the one stored
        // there and holds until the next key.
        if (const int t = own.atOrBefore(f); t >= 0)
            return boolAt(own.list, t);
        if (const int t = setup.atOrBefore(f); t >= 0)
            return boolAt(setup.list, t);
        return true;
    }
};

// What one frame of a part's row looks like. chip is the finished index into ChartItemChips; find
// also puts a bar in the cell, and the other flags are kept for the diagnostic output when no
// picture exists for the index.
struct ChipState {
    int chip = 0;
    bool key = false, user = false, prev = false, next = false, setupPrev = false;
    bool hidden = false, find = false;
};

// First index of the group in ChartAttrChips that shows how the value runs on from the last key.
// The answer 0 for none leaves the frames after such a key looking like empty cells. Types without
// a curve of their own get the straight band at 6.
int curveChip(KvInterpolationType type)
{
    switch (type) {
    case KvInterpolationType::none:
        return 0;
    case KvInterpolationType::hermite:
        return 10;
    case KvInterpolationType::bezier:
        return 14;
    case KvInterpolationType::acceleration:
        return 18;
    case KvInterpolationType::deceleration:
        return 22;
    default:
        return 6;
    }
}

bool isBoolKind(KvAttributeKind kind)
{
    const int k = static_cast<int>(kind);
    // The range is tested before the lookup, so get() is not asked about a number outside the
    // enumeration.
    return k >= 0 && k < static_cast<int>(KvAttributeKind::num) &&
           KvAttributeConst::get(kind)->valueType == KvValueType::boolean;
}

// The border colour fills the whole picture and the inside is painted from (1, 1) on, so the
// border shows just along the top and left edges. Neighbouring cells then form a grid with lines
// one pixel wide instead of two.
QImage makeCell(int w, int h, const TKVItem::Colour& border, const TKVItem::Colour& inside)
{
    QImage image(std::max(w, 1), h, QImage::Format_RGBA8888);
    image.fill(KvQColor(border));
    QPainter p(&image);
    p.fillRect(QRect(1, 1, w - 1, h - 1), KvQColor(inside));
    return image;
}

template <typename Draw>
QImage drawOn(const QImage& base, Draw draw)
{
    // A deep copy, so the empty cell can serve as the ground for many pictures without being
    // painted on itself.
    QImage image = base.copy();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// The pen is 2 wide and centred on the path, so a shape reaches one pixel beyond its path on each
// side. Callers shrink their outlines to allow for that.
void strokePath(QPainter& p, const QPainterPath& path, const TKVItem::Colour& c)
{
    p.setPen(QPen(KvQColor(c), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A picture that cannot be read comes back as a null QImage, which callers have to test for or
// tolerate.
QImage loadImage(const char* path)
{
    return QImage(QString::fromLatin1(path));
}

// Every row draws its type's icon: each picture is read once.
const QImage& cachedIcon(const char* path)
{
    static std::map<std::string, QImage> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.emplace(path, loadImage(path)).first;
    return it->second;
}

// Names measured as a painter on the shared buffer would; the metrics are made once, not per
// row.
const QFontMetrics& itemTextMetrics()
{
    // Text can be measured before InitChartResource has made the buffer, and the metrics need a
    // real paint device, so it is created here on demand.
    if (TKVItem::CommonBufferBitmap.isNull()) {
        TKVItem::CommonBufferBitmap = QImage(10, 10, QImage::Format_RGBA8888);
        TKVItem::CommonBufferBitmap.fill(Qt::transparent);
    }
    static const QFontMetrics metrics = [] {
        QFont font;
        font.setPixelSize(TKVItem::ItemTextSize);
        return QFontMetrics(font, &TKVItem::CommonBufferBitmap);
    }();
    return metrics;
}

// The numbers are KvPartType values cast to int. Rows without a part pass -1 and get the default
// icon.
const char* iconPathOf(int type)
{
    switch (type) {
    case 0: return ":FCI/TreeIcon3";
    case 2: return ":FCI/treeshape";
    case 3: return ":FCI/treetext";
    case 4: return ":FCI/treenines";
    case 5: return ":FCI/treeinstance";
    case 6: return ":FCI/treebone";
    case 7: return ":FCI/TreeIcon4";
    case 8: return ":FCI/treemesh";
    case 10: return ":FCI/treeconstraint";
    case 11: return ":FCI/treemask";
    case 12: return ":FCI/treejoint";
    case 13: return ":FCI/treebonepoint";
    case 15: return ":FCI/treecamera";
    case 16: return ":FCI/treesound";
    default: return ":FCI/TreeIcon2";
    }
}

} // namespace

TKVItem::TKVItem(const QString& text, KvPart* part) : title(text), Part(part)
{
    // A copy of the part's state taken at construction; drawing reads this copy and not the part.
    // A row without a part starts unlocked.
    locked = GetPartsLock();
}

// Copies the whole subtree. The key dictionaries and the part are shared with the source row
// rather than duplicated. The top copy keeps the source's parent pointer, although that parent
// does not own it.
TKVItem::TKVItem(const TKVItem& other)
    : title(other.title), titleChanged(other.titleChanged), Part(other.Part),
      selected(other.selected), childrenFolded(other.childrenFolded),
      attributeLinesFolded(other.attributeLinesFolded), visible(other.visible),
      locked(other.locked), parent(other.parent), Attrs(other.Attrs),
      AttrsSetup(other.AttrsSetup), level(other.level), treeX(other.treeX),
      treeY(other.treeY), titleRect(other.titleRect), shadeOne(other.shadeOne),
      hidden(other.hidden), treeRect(other.treeRect), depth(other.depth)
{
    for (const auto& child : other.children) {
        auto copy = std::make_unique<TKVItem>(*child);
        // The child's copy still points at the old parent, so it must be redirected. Deeper levels
        // have already been handled by the recursive copy.
        copy->parent = this;
        children.push_back(std::move(copy));
    }
}

TKVItem::~TKVItem() = default;

// The order of steps matters: colours first, since they are painted into the pictures, then the
// empty cells, since the other pictures are copies of them. Running it again rebuilds everything
// from the current colours and panel settings.
void TKVItem::InitChartResource()
{
    const std::pair<const char*, Colour*> colours[] = {
        {"TreeTitle", &TreeTitleColor},
        {"TreeItemBorder", &TreeItemBorderColor},
        {"TreeItemBack1", &TreeItemBack1Color},
        {"TreeItemBack2", &TreeItemBack2Color},
        {"TreeAttrBack1", &TreeAttrBack1Color},
        {"TreeAttrBack2", &TreeAttrBack2Color},
        {"TreeSelectedOverlay", &TreeSelectedOverlayColor},
        {"TreeSelectedBorder", &TreeSelectedBorderColor},
        {"TreeJointParts", &TreeJointPartsColor},
        {"ChartItemBorder", &ChartItemBorderColor},
        {"ChartItem1", &ChartItem1Color},
        {"ChartItem2", &ChartItem2Color},
        {"ChartItemMark1", &ChartItemMark1Color},
        {"ChartItemMark2", &ChartItemMark2Color},
        {"ChartAttr1", &ChartAttr1Color},
        {"ChartAttr2", &ChartAttr2Color},
        {"ChartAttrMark1", &ChartAttrMark1Color},
        {"ChartAttrMark2", &ChartAttrMark2Color},
        {"ChartItemLine1", &ChartItemLine1Color},
        {"ChartItemLine2", &ChartItemLine2Color},
        {"ChartItemLine3", &ChartItemLine3Color},
        {"ChartItemLine4", &ChartItemLine4Color},
        {"ChartItemLineInvisible1", &ChartItemLineInvisible1Color},
        {"ChartItemLineInvisible2", &ChartItemLineInvisible2Color},
        {"ChartAttrLine1", &ChartAttrLine1Color},
        {"ChartAttrLine2", &ChartAttrLine2Color},
        {"ChartAttrLine3", &ChartAttrLine3Color},
        {"ChartAttrLine4", &ChartAttrLine4Color},
        {"ChartAttrLineInvisible1", &ChartAttrLineInvisible1Color},
        {"ChartAttrLineInvisible2", &ChartAttrLineInvisible2Color},
        {"ChartItemMarkWithUserData1", &ChartItemMarkWithUserData1Color},
        {"ChartItemMarkWithUserData2", &ChartItemMarkWithUserData2Color},
        {"ChartItemInstanceRange", &ChartItemInstanceRangeColor},
        {"ChartItemFindAttribute", &ChartItemFindAttributeColor},
    };
    // The table holds the addresses of the static colours, so each entry is overwritten in place.
    // A new colour needs a line in this table or it stays grey.
    for (const auto& [name, colour] : colours)
        *colour = KvGUI::ColorTable(name);

    const int w = ChartChipWidth;
    // Width of the room the attribute curves are laid out in. The arcs below derive their boxes
    // from it, so they stretch with the cell width.
    const double d = w - 7;
    ChartItemChips.assign(ChartItemChipsCount, QImage());
    ChartItemChips[0] = makeCell(w, ItemHeight, ChartItemBorderColor, ChartItem1Color);
    ChartItemChips[1] = makeCell(w, ItemHeight, ChartItemBorderColor, ChartItem2Color);
    const Colour* markOf[2] = {&ChartItemMark1Color, &ChartItemMark2Color};
    const Colour* lineOf[2] = {&ChartItemLine1Color, &ChartItemLine2Color};
    const Colour* hiddenLineOf[2] = {&ChartItemLineInvisible1Color, &ChartItemLineInvisible2Color};
    const Colour* userOf[2] = {&ChartItemMarkWithUserData1Color, &ChartItemMarkWithUserData2Color};
    const Colour* line3Of[2] = {&ChartItemLine3Color, &ChartItemLine4Color};
    // s is the shade. Adding it to an even first index fills both members of a pair in one pass.
    for (int s = 0; s < 2; ++s) {
        const QImage& base = ChartItemChips[s];
        auto filledEllipse = [&](const Colour& c) {
            return drawOn(base, [&](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(KvQColor(c));
                p.drawEllipse(QRectF(4, 4, w - 7, 13));
            });
        };
        // Its outer edge matches the filled ellipse: the box at 5 with width w - 9 and height 11
        // grows by one pixel per side under the 2 wide pen, which gives 4, w - 7 and 13. Filled
        // marks stand for a shown part, outlined ones for a hidden part.
        auto outlinedEllipse = [&](const Colour& c) {
            return drawOn(base, [&](QPainter& p) {
                QPainterPath path;
                path.addEllipse(QRectF(5, 5, w - 9, 11));
                strokePath(p, path, c);
            });
        };
        auto band = [&](const Colour& c) {
            return drawOn(base, [&](QPainter& p) { p.fillRect(QRectF(2, 9, w - 3, 3), KvQColor(c)); });
        };
        // The indexes that partRowStates computes: 2 a key, 4 a key while hidden, 6 the stretch
        // between keys, 8 that stretch while hidden, 10 a user data key and 12 a user data key
        // while hidden, each plus the shade.
        ChartItemChips[2 + s] = filledEllipse(*markOf[s]);
        ChartItemChips[4 + s] = outlinedEllipse(*markOf[s]);
        ChartItemChips[6 + s] = band(*lineOf[s]);
        ChartItemChips[8 + s] = band(*hiddenLineOf[s]);
        ChartItemChips[10 + s] = filledEllipse(*userOf[s]);
        ChartItemChips[12 + s] = outlinedEllipse(*userOf[s]);
        ChartItemChips[14 + s] = band(*line3Of[s]);
    }

    // Without attribute lines the vector stays empty, and DrawChartItem's size test then skips
    // these cells. If the panel begins to show lines later, this method has to run again before
    // they can appear.
    ChartAttrChips.clear();
    if (panelShowsAttributeLines()) {
        ChartAttrChips.assign(ChartAttrChipsCount, QImage());
        ChartAttrChips[0] = makeCell(w, AttrHeight, ChartItemBorderColor, ChartAttr1Color);
        ChartAttrChips[1] = makeCell(w, AttrHeight, ChartItemBorderColor, ChartAttr2Color);
        const Colour* aMark[2] = {&ChartAttrMark1Color, &ChartAttrMark2Color};
        const Colour* aLine[2] = {&ChartAttrLine1Color, &ChartAttrLine2Color};
        const Colour* aHidden[2] = {&ChartAttrLineInvisible1Color, &ChartAttrLineInvisible2Color};
        const Colour* aSetup[2] = {&ChartAttrLine3Color, &ChartAttrLine4Color};
        for (int s = 0; s < 2; ++s) {
            const QImage& base = ChartAttrChips[s];
            ChartAttrChips[2 + s] = drawOn(base, [&](QPainter& p) {
                p.fillRect(QRectF(4, 4, w - 7, 9), KvQColor(*aMark[s]));
            });
            ChartAttrChips[4 + s] = drawOn(base, [&](QPainter& p) {
                QPainterPath path;
                path.addRect(QRectF(5, 5, w - 9, 7));
                strokePath(p, path, *aMark[s]);
            });
            ChartAttrChips[6 + s] = drawOn(base, [&](QPainter& p) {
                p.fillRect(QRectF(2, 7, w - 3, 2), KvQColor(*aLine[s]));
            });
            ChartAttrChips[8 + s] = drawOn(base, [&](QPainter& p) {
                p.fillRect(QRectF(2, 7, w - 3, 2), KvQColor(*aHidden[s]));
            });
            // The setup band sits after the curve groups, which take 10 to 25, and has just its
            // two shades.
            ChartAttrChips[26 + s] = drawOn(base, [&](QPainter& p) {
                p.fillRect(QRectF(2, 7, w - 3, 2), KvQColor(*aSetup[s]));
            });
        }
        // The curve cells: shade 1, shade 2, then their hidden forms.
        const Colour* curveColours[4] = {&ChartAttrLine1Color, &ChartAttrLine2Color,
                                         &ChartAttrLineInvisible1Color,
                                         &ChartAttrLineInvisible2Color};
        // The upper half of an ellipse, drawn from left to right. Qt counts angles anticlockwise,
        // so the sweep of -180 from the left end passes over the top. The start (3, 11) is the
        // ellipse's left end, since its box runs from y = 3 to 19.
        QPainterPath arch;
        arch.moveTo(3, 11);
        arch.arcTo(QRectF(3, 3, w - 5, 16), 180, -180);
        // Two half ellipses side by side: the first passes over the top, the second, with its
        // positive sweep, under the bottom. Both have their middle at y = 9, so they join without
        // a step.
        QPainterPath wave;
        wave.moveTo(3, 9);
        wave.arcTo(QRectF(3, 4.5, d / 2, 9), 180, -180);
        wave.arcTo(QRectF(3 + d / 2, 4.5, d / 2, 9), 180, 180);
        // The lower right quarter of an ellipse. For a cell width of 16, d is 9 and the box runs
        // from x = -3 to 11, with its centre at (4, 4). The arc goes from (11, 4) to (4, 11), so
        // seen from left to right it starts flat and grows steeper.
        QPainterPath accelerating;
        accelerating.arcMoveTo(QRectF(6 - d, -3, 2 * d - 4, 14), 0);
        accelerating.arcTo(QRectF(6 - d, -3, 2 * d - 4, 14), 0, -90);
        // The upper right quarter of an ellipse centred at (4, 11), with a short flat piece from x
        // = 2 leading into it. For a cell width of 16 it starts flat at (4, 4) and falls to (11,
        // 11).
        QPainterPath decelerating;
        decelerating.moveTo(4, 4);
        decelerating.lineTo(2, 4);
        decelerating.arcTo(QRectF(6 - d, 4, 2 * d - 4, 14), 90, -90);
        const std::pair<int, const QPainterPath*> curves[] = {
            {10, &arch}, {14, &wave}, {18, &accelerating}, {22, &decelerating}};
        for (const auto& [first, binding] : curves) {
            // Clang before 16 captures no structured binding: the lambda takes a reference.
            const QPainterPath* const& path = binding;
            // c runs through the four places of a group: c % 2 picks the ground of the right shade
            // and c itself the line colour. Place 3 is thus the second shade in its hidden form;
            // for the wave that is index 17.
            for (int c = 0; c < 4; ++c)
                ChartAttrChips[first + c] = drawOn(ChartAttrChips[c % 2], [&](QPainter& p) {
                    strokePath(p, *path, *curveColours[c]);
                });
        }
    }

    static const char* const buttons[8] = {":FCI/TreeBtn1", ":FCI/TreeBtn2", ":FCI/TreeBtn3",
                                           ":FCI/TreeBtn4", ":FCI/TreeBtn5", ":FCI/TreeBtn6",
                                           ":FCI/TreeBtn7", ":FCI/TreeBtn8"};
    // The vector has eight places even when the attribute fold buttons are not loaded, so the
    // other buttons keep their indexes.
    BtnBitmaps.assign(8, QImage());
    for (int i = 0; i < 8; ++i)
        if ((i != 2 && i != 3) || panelShowsAttributeLines())
            BtnBitmaps[static_cast<size_t>(i)] = loadImage(buttons[i]);
    // The first button's size stands for the buttons in general; the layout and the hit width of a
    // row are built on it.
    ButtonWidth = BtnBitmaps[0].width();
    ButtonHeight = BtnBitmaps[0].height();
    IconBitmaps.clear();
    if (panelShowsIcons()) {
        // Loaded to learn the icon size that the layout uses. The picture drawn in a row comes
        // from cachedIcon instead.
        IconBitmaps.push_back(loadImage(":FCI/TreeIcon1"));
        IconWidth = IconBitmaps[0].width();
        IconHeight = IconBitmaps[0].height();
    }
    CommonBufferBitmap = QImage(10, 10, QImage::Format_RGBA8888);
    CommonBufferBitmap.fill(Qt::transparent);
}

int TKVItem::lineCount() const
{
    return static_cast<int>(AttrsMerged.size());
}

// Folded or unwanted attribute lines add nothing. An unfolded row with three attributes is
// ItemHeight + 3 * AttrHeight high; the range brackets use the same height to enclose the lines as
// well.
int TKVItem::CalcTreeTotalHeight() const
{
    if (panelShowsAttributeLines() && !attributeLinesFolded && lineCount() > 0)
        return ItemHeight + AttrHeight * lineCount();
    return ItemHeight;
}

// The top is 0, so the rectangle is relative to the row's own top. QRect includes its corner
// points, hence the minus 1 for the bottom. It reads titleRect, which must have been set
// beforehand.
QRect TKVItem::CalcTreeTotalRect() const
{
    const bool lockButtons = panelShowsLockButtons();
    const int s = ButtonWidth + 2;
    const int bottom = CalcTreeTotalHeight() - 1;
    const int left = s + (lockButtons ? s : 0) + TreeLevelWidth * level;
    const int right = 2 * left + ButtonWidth + (lockButtons ? 2 * s : s) +
                      (titleRect.right() - titleRect.left()) +
                      (panelShowsIcons() ? IconWidth + 2 : 0) +
                      (panelShowsAttributeLines() ? s : 0) + 4;
    return QRect(QPoint(left, 0), QPoint(right, bottom));
}

// Walks over the parts that stand before the name: visibility button, lock button, child fold
// button, attribute fold button and icon, skipping those the panel does not show. DrawTreeItem
// places the same parts in the same order, so a new button has to be added in both.
QRect TKVItem::CalcTreeTitleRect() const
{
    int x = treeX + 2 + ButtonWidth;
    if (panelShowsLockButtons())
        x += 2 + ButtonWidth;
    x += 2 + ButtonWidth;
    if (panelShowsAttributeLines())
        x += 2 + ButtonWidth;
    if (panelShowsIcons())
        x += 2 + IconWidth;
    x += 2;
    const QFontMetrics& metrics = itemTextMetrics();
    // Rebuilt rows measure the same names again: the text's box is kept per name.
    static QHash<QString, QRect> boxes;
    auto found = boxes.constFind(title);
    if (found == boxes.cend()) {
        // Keeps the cache from growing without end. Clearing makes the old iterator invalid, which
        // does no harm since the insertion below assigns a new one.
        if (boxes.size() > 20000)
            boxes.clear();
        // Measured from the left as it is drawn: a centred measure would start a long name
        // left of its place by half its width, over the buttons.
        found = boxes.insert(title,
                             metrics.boundingRect(QRect(0, 0, 0, 18), Qt::AlignLeft | Qt::AlignVCenter, title));
    }
    QRect box = found->translated(x, treeY);
    // Room beyond the text, growing with the name: a name of 5 characters gets 12 * 5 + 15 = 75
    // pixels more.
    box.setRight(box.right() + 12 * static_cast<int>(title.size()) + 15);
    return box;
}

// Sets the text and marks the change; titleRect is not measured again here, so the caller has to
// do that if the layout depends on it.
void TKVItem::SetTitle(const QString& text)
{
    title = text;
    titleChanged = true;
}

// Puts a warning sign before the name when an instance refers to an animation that cannot be
// found, or when the project does not support the part's feature. The stored title is unchanged,
// so the sign does not end up in the data. Without a project there is no feature warning.
QString TKVItem::DisplayTitle() const
{
    if (!Part)
        return title;
    const QString warned = QStringLiteral("\u26A0") + title;
    if (Part->type == KvPartType::instance)
        return Part->getRefAnime_() || KvFindAnimation(Part->refAnimePack, Part->refAnime)
                   ? title
                   : warned;
    const char* feature = nullptr;
    switch (Part->type) {
    case KvPartType::shape: feature = "shape"; break;
    case KvPartType::text: feature = "text"; break;
    case KvPartType::nines: feature = "nines"; break;
    case KvPartType::kvaudio: feature = "sound"; break;
    default: return title;
    }
    const KvProject* project = gController.getProject();
    return project && !project->supportsFeature(feature) ? warned : title;
}

// Builds new cursors for the one question, so frames may be asked in any order. For a range of
// frames the walks below keep one cursor instead.
bool TKVItem::IsHiddenAt(int frame) const
{
    HiddenCursor hidden{{listOf(Attrs, KvAttributeKind::HIDE)},
                        {listOf(AttrsSetup, KvAttributeKind::HIDE)}};
    return hidden.at(frame);
}

namespace {

// One walk over the frames with one cursor per key list of the row.
std::vector<ChipState> partRowStates(const TKVItem& row, int first, int last)
{
    // One attribute of the row: its cursor in the animation's list, and facts about its kind that
    // do not change from frame to frame and so are worked out once.
    struct Line {
        KeyCursor keys;
        bool setupHas = false;
        bool user = false;
        bool find = false;
    };
    std::vector<Line> lines;
    const std::vector<KvAttributeKind>* finds = gOption ? &gOption->findAttributes : nullptr;
    for (const auto& [kind, merged] : row.AttrsMerged) {
        Line line;
        line.keys.list = listOf(row.Attrs, kind);
        line.setupHas = listOf(row.AttrsSetup, kind) != nullptr;
        line.user = kind == KvAttributeKind::USER || kind == KvAttributeKind::SIGN;
        line.find = finds && std::find(finds->begin(), finds->end(), kind) != finds->end();
        lines.push_back(line);
    }
    HiddenCursor hidden{{listOf(row.Attrs, KvAttributeKind::HIDE)},
                        {listOf(row.AttrsSetup, KvAttributeKind::HIDE)}};
    std::vector<ChipState> states;
    // The test keeps a reversed range from turning into a huge unsigned size.
    states.reserve(last >= first ? static_cast<size_t>(last - first + 1) : 0);
    for (int f = first; f <= last; ++f) {
        ChipState s;
        for (Line& line : lines) {
            line.keys.advance(f);
            // Until the animation's first key the value comes from the setup animation. Such a
            // line gives the band and is left out of the key flags, so the keys it has later do
            // not count yet.
            if (line.setupHas && line.keys.startsAfter(f)) {
                s.setupPrev = true;
                continue;
            }
            const bool at = line.keys.at(f);
            if (at) {
                s.key = true;
                s.user = s.user || line.user;
                s.find = s.find || line.find;
            }
            s.prev = s.prev || line.keys.before();
            // Counts keys in the list other than one at this frame, wherever they lie. A lone key
            // at 10 therefore gives prev and next at frame 12, and the band runs on after the last
            // key.
            s.next = s.next || line.keys.size() > (at ? 1u : 0u);
        }
        s.hidden = hidden.at(f);
        // A key wins over the band, and user data wins over an ordinary key. With one list holding
        // keys at 4 and 9 and no setup list, frames 0 to 3 give 0, frame 4 gives 2, frames 5 to 8
        // give 6 and frame 9 gives 2.
        if (s.key)
            s.chip = s.user ? 10 : 2;
        else if ((s.prev && s.next) || s.setupPrev)
            s.chip = 6;
        // Empty cells have no hidden form; adding 2 to index 0 would turn them into key marks. A
        // user data key on a hidden part in the second shade comes to 10 + 2 + 1 = 13.
        if (s.chip != 0 && s.hidden)
            s.chip += 2;
        if (!row.shadeOne)
            s.chip += 1;
        states.push_back(s);
    }
    return states;
}

} // namespace

std::vector<int> TKVItem::ChartChips(int first, int last) const
{
    std::vector<int> chips;
    for (const ChipState& s : partRowStates(*this, first, last))
        chips.push_back(s.chip);
    return chips;
}

// The index follows the order of AttrsMerged, which is also the order in which DrawTreeItem writes
// the attribute names. An index past the end gives an empty vector.
std::vector<int> TKVItem::AttrChips(size_t index, int first, int last) const
{
    std::vector<int> chips;
    if (index >= AttrsMerged.size())
        return chips;
    const KvAttributeKind kind = std::next(AttrsMerged.begin(), static_cast<long>(index))->first;
    KeyCursor keys{listOf(Attrs, kind)};
    const bool setupHas = listOf(AttrsSetup, kind) != nullptr;
    // HIDE is left out because its value in effect may come from the setup animation or from the
    // default, which the hidden cursor knows and the plain list does not.
    const bool boolKind = kind != KvAttributeKind::HIDE && isBoolKind(kind);
    HiddenCursor hidden{{listOf(Attrs, KvAttributeKind::HIDE)},
                        {listOf(AttrsSetup, KvAttributeKind::HIDE)}};
    for (int f = first; f <= last; ++f) {
        keys.advance(f);
        int chip = 0;
        // The order of the cases decides: a key at the frame, then the curve leaving the key
        // before it, then the setup band ahead of the first key. With none of these the cell stays
        // empty.
        if (keys.at(f))
            chip = 2;
        else if (keys.before())
            chip = curveChip(keys.lastBefore()->ipType);
        else if (setupHas && keys.startsAfter(f))
            chip = 26;
        const bool partHidden = hidden.at(f);
        // The setup band has no hidden form: a false bool there keeps it.
        if (chip != 0 && chip != 26) {
            // keys.list cannot be null here: a chip other than 0 and 26 comes from a key at or
            // before f. A false bool with a bezier key behind it gives 14 + 2 = 16 in the first
            // shade.
            if ((boolKind && !boolAt(keys.list, f)) ||
                (kind == KvAttributeKind::HIDE && partHidden))
                chip += 2;
        }
        if (!shadeOne)
            chip += 1;
        chips.push_back(chip);
    }
    return chips;
}

// One pair of first and last frame per sound key whose sound can be found; keys with an unknown
// pack or sound are left out.
std::vector<std::pair<int, int>> TKVItem::SoundSpans() const
{
    std::vector<std::pair<int, int>> spans;
    const KvAttrKeyList* sounds = listOf(Attrs, KvAttributeKind::ADIO);
    const KvProject* project = gController.getProject();
    const KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    if (!sounds || !animation)
        return spans;
    for (const auto& [frame, key] : sounds->keyframeDic()) {
        KvAudioAttr attr;
        sounds->value(frame, &attr);
        KvAudioPack* pack = project->getAudioPackFromID(attr.SoundListID);
        const KvSoundFile* sound = pack ? pack->findSoundFileInfo(attr.SoundName) : nullptr;
        // A miss answers an empty entry.
        if (!sound || (sound->filename.empty() && sound->alias.empty()))
            continue;
        // The playing time in frames, rounded down, with at least one pass counted. A sound of
        // 1500 ms played twice at 30 fps lasts 2 * 1500 * 30 / 1000 = 90 frames, so a key at 10
        // gives the pair (10, 100). The cast comes first so that the product is formed in 64 bits.
        const long long frames = static_cast<long long>(std::max(attr.LoopNum, 1)) * sound->msec *
                                 animation->settings.fps / 1000;
        spans.emplace_back(frame, frame + static_cast<int>(frames));
    }
    return spans;
}

// One pair per IPRM key, from the key's frame to the end that getInstanceEndtime works out against
// the referenced animation.
std::vector<std::pair<int, int>> TKVItem::InstanceSpans() const
{
    std::vector<std::pair<int, int>> spans;
    const KvAttrKeyList* instances = listOf(Attrs, KvAttributeKind::IPRM);
    if (!instances || !Part)
        return spans;
    KvAnimation* referenced = gModelController.FindAnimation(Part->refAnimePack, Part->refAnime);
    // Nothing plays without the animation the part refers to.
    if (!referenced)
        return spans;
    for (const auto& [frame, key] : instances->keyframeDic()) {
        KvInstanceAttr attr;
        instances->value(frame, &attr);
        // Must be set before the end is asked for, so that the attribute carries the frame of this
        // key whatever value() left in it.
        attr.curKeyframe = frame;
        spans.emplace_back(frame, getInstanceEndtime(attr, referenced));
    }
    return spans;
}

// Depends on the project's current animation and not on the row. It answers nothing unless that
// animation is a sequence and the current sequence belongs to it.
std::vector<std::pair<int, int>> TKVItem::SequenceSpans()
{
    std::vector<std::pair<int, int>> spans;
    const KvProject* project = gController.getProject();
    const KvAnimation* animation = project ? project->currentAnimation() : nullptr;
    const KvSequence* sequence = project ? project->currentSequence() : nullptr;
    if (!animation || !animation->isSequence() || !sequence || sequence->animation() != animation)
        return spans;
    for (const KvPoint2& span : sequence->itemSpans())
        if (span.y > 0)
            spans.emplace_back(span.x, span.x + span.y - 1);
    return spans;
}

// Two forms: the ordinary row with its ground, buttons and attribute names, and the picture used
// while dragging, which has just a ground, the icon and the name. Both share the code that draws
// the icon and the name.
void TKVItem::DrawTreeItem(FMXCanvas* canvas, QRect clip, const QRect& row, const QRect& title,
                           const QRect& paint, const QRect&, bool dragForm)
{
    QPainter& p = canvas->Painter;
    if (!p.isActive() || !row.intersects(clip) || !row.intersects(paint))
        return;
    const QRect back(row.left(), row.top(), row.width(), ItemHeight);
    const IFrameControlPanel* panel = KvFrameControlPanel();
    QRect name = title;
    if (dragForm) {
        // The ground starts past "000" and the title area's room beyond the name. The icon and
        // name stand at its right end, where the pointer holds the picture, so they show
        // however far the ground is pushed right; it starts no later than they do.
        constexpr int margin = 4;
        static const int zeros = itemTextMetrics().horizontalAdvance(QStringLiteral("000"));
        const int nameWidth = itemTextMetrics().horizontalAdvance(DisplayTitle());
        const int iconSpace = panelShowsIcons() ? IconWidth + IconToTextSpacingX : 0;
        const int end = row.left() + row.width();
        name = QRect(end - margin - nameWidth, title.top(), nameWidth + margin, title.height());
        // With a row from 0 to 300, zeros 20, title width 150, name width 50 and icon space 18,
        // the name starts at 246 and the ground at 120. A title width of 400 would push the ground
        // to 370, so it is held at 246 - 18 - 4 = 224.
        const int ground = std::max(row.left(), std::min(row.left() + zeros + title.width() - nameWidth,
                                                         name.left() - iconSpace - margin));
        p.fillRect(QRect(ground, row.top(), end - ground, ItemHeight), KvQColor(TreeItemBack1Color));
    } else {
        p.fillRect(back, KvQColor(shadeOne ? TreeItemBack1Color : TreeItemBack2Color));
        // While attribute lines are being selected, the row itself shows neither the selection
        // overlay nor the active border.
        const bool selectingLines = panel && panel->IsSelectingAttributeLines();
        if (!selectingLines && selected)
            p.fillRect(back, KvQColor(TreeSelectedOverlayColor));
        if (!selectingLines && panel && panel->ActiveItem() == this) {
            p.setPen(KvQColor(TreeSelectedBorderColor));
            p.setBrush(Qt::NoBrush);
            // A rectangle drawn with a one pixel pen is one pixel larger than its size, so it is
            // made smaller to keep the border inside the row.
            p.drawRect(back.adjusted(0, 0, -1, -1));
        }
        if (Part && Part->hasColorLabel()) {
            p.fillRect(QRect(row.left(), row.top(), 3, ItemHeight), QColor::fromRgba(Part->colorLabel));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        // The two state buttons stay at the left edge; the fold buttons follow the indent.
        int x = row.left() + treeX + ButtonStartX;
        // Draws at x and then moves x on, even when there is no bitmap for the index, so that the
        // buttons after it keep their places.
        auto button = [&](size_t index) {
            if (index < BtnBitmaps.size())
                canvas->DrawImage(BtnBitmaps[index], QPointF(x, row.top() + (ItemHeight - ButtonHeight) / 2));
            x += ButtonWidth + ButtonSpacingX;
        };
        button(visible ? 4 : 5);
        if (!panel || panel->ShowsLockButtons())
            button(locked ? 6 : 7);
        x += level * TreeLevelWidth;
        if (!children.empty())
            button(childrenFolded ? 0 : 1);
        else
            x += ButtonWidth + ButtonSpacingX;
        if (!panel || panel->ShowsAttributeLines())
            button(attributeLinesFolded ? 2 : 3);
    }
    if (panelShowsIcons()) {
        const QImage& icon = cachedIcon(iconPathOf(Part ? static_cast<int>(Part->type) : -1));
        if (!icon.isNull())
            canvas->DrawImage(icon, QPointF(name.left() - IconWidth - IconToTextSpacingX, row.top() + 2));
    }
    const int type = Part ? static_cast<int>(Part->type) : -1;
    // Bone, mesh, constraint, joint and bone point parts, going by the icons of iconPathOf; their
    // names get a colour of their own.
    const bool joint = type == 6 || type == 8 || type == 10 || type == 12 || type == 13;
    canvas->FontPixelSize = ItemTextSize;
    canvas->ApplyFont();
    p.setPen(KvQColor(joint ? TreeJointPartsColor : TreeTitleColor));
    p.drawText(name, 0x81, DisplayTitle());
    if (dragForm || !panelShowsAttributeLines() || attributeLinesFolded)
        return;
    canvas->FontPixelSize = AttrTextSize;
    canvas->ApplyFont();
    int i = 0;
    for (const auto& [kind, list] : AttrsMerged) {
        const QRect line(row.left(), row.top() + ItemHeight + AttrHeight * i, row.width(), AttrHeight);
        p.fillRect(line, KvQColor(i % 2 == 0 ? TreeAttrBack1Color : TreeAttrBack2Color));
        p.setPen(KvQColor(TreeTitleColor));
        // The line's left edge is moved to where the name starts, so attribute names stand under
        // the row's name.
        p.drawText(line.adjusted(title.left() - row.left(), 0, 0, 0), 0x81,
                   QString::fromStdString(KvToLocalizedString(kind)));
        ++i;
    }
}

// first and last are both included. The states are worked out for the whole range before any cell
// is skipped, because their cursors have to see the frames in order.
void TKVItem::DrawChartItem(FMXCanvas* canvas, QRect clip, const QRect& row, const QRect& paint,
                            const QRect&, int first, int last)
{
    QPainter& p = canvas->Painter;
    if (!p.isActive() || last < first)
        return;
    const int w = ChartChipWidth;
    const std::vector<ChipState> states = partRowStates(*this, first, last);
    const bool lines = panelShowsAttributeLines() && !attributeLinesFolded;
    std::vector<std::vector<int>> lineChips;
    if (lines)
        for (size_t i = 0; i < AttrsMerged.size(); ++i)
            lineChips.push_back(AttrChips(i, first, last));
    for (int f = first; f <= last; ++f) {
        const size_t at = static_cast<size_t>(f - first);
        // f counts from frame 0, so row.left() is the place of frame 0 and not of first.
        const QRect cell(row.left() + f * w, row.top(), w, ItemHeight);
        if (!cell.intersects(paint) || !cell.intersects(clip))
            continue;
        const ChipState& s = states[at];
        if (s.chip >= 0 && static_cast<size_t>(s.chip) < ChartItemChips.size() &&
            !ChartItemChips[static_cast<size_t>(s.chip)].isNull()) {
            canvas->DrawImage(ChartItemChips[static_cast<size_t>(s.chip)], cell.topLeft());
        } else {
            auto flag = [](bool b) { return b ? "true" : "false"; };
            qDebug() << "nChipIndex : " << s.chip;
            qDebug() << "ChartItemChips : " << ChartItemChips.size();
            qDebug() << "bHaveKeyAtLeastOne : " << flag(s.key);
            qDebug() << "bHaveUserData : " << flag(s.user);
            qDebug() << "bHavePrevKeyAtLeastOne : " << flag(s.prev);
            qDebug() << "bHaveNextKeyAtLeastOne : " << flag(s.next);
            qDebug() << "bSetupPrevKeyAtLeastOne : " << flag(s.setupPrev);
            qDebug() << "bDrawContent : " << flag(s.chip > 1);
            qDebug() << "bKeyHidden : " << flag(s.hidden);
            qDebug() << "DrawOddDark : " << flag(shadeOne);
        }
        // The lock shade comes after the cell and this bar and so darkens both. The attribute
        // cells are drawn afterwards and keep their full colours.
        if (s.find)
            p.fillRect(QRect(cell.left() + 3, cell.bottom() - 2, w - 4, 3),
                       KvQColor(ChartItemFindAttributeColor));
        if (locked)
            p.fillRect(cell, QColor(0, 0, 0, 0x80));
        for (size_t i = 0; i < lineChips.size(); ++i) {
            const int chip = lineChips[i][at];
            const QPoint topLeft(cell.left(), row.top() + ItemHeight + AttrHeight * static_cast<int>(i));
            if (static_cast<size_t>(chip) < ChartAttrChips.size())
                canvas->DrawImage(ChartAttrChips[static_cast<size_t>(chip)], topLeft);
        }
    }
    // The ranges come last because they span several cells, which would otherwise paint over them.
    if (Part && Part->type == KvPartType::instance)
        DrawInstanceArea(canvas, row, first, last);
    if (Part && Part->type == KvPartType::kvaudio)
        DrawSoundArea(canvas, row, first, last);
    // Sequence items belong to the whole animation, so they appear on rows without a parent.
    if (!parent)
        DrawSequenceArea(canvas, row, first, last);
}

void TKVItem::DrawInstanceArea(FMXCanvas* canvas, const QRect& row, int first, int last)
{
    DrawRangeMarks(canvas, row, first, last, InstanceSpans());
}

void TKVItem::DrawSoundArea(FMXCanvas* canvas, const QRect& row, int first, int last)
{
    DrawRangeMarks(canvas, row, first, last, SoundSpans());
}

void TKVItem::DrawSequenceArea(FMXCanvas* canvas, const QRect& row, int first, int last)
{
    const std::vector<std::pair<int, int>> spans = SequenceSpans();
    if (spans.empty())
        return;
    // Each item's frames in the row colours, alternating from item to item.
    QPainter& p = canvas->Painter;
    const int w = ChartChipWidth;
    for (size_t i = 0; i < spans.size(); ++i) {
        // Cut to the frames being drawn. Skipped items still count in i, so an item keeps its
        // colour while the chart scrolls.
        const int from = std::max(spans[i].first, first);
        const int to = std::min(spans[i].second, last);
        if (from > to)
            continue;
        const QColor colour = KvQColor(i % 2 == 0 ? TreeItemBack1Color : TreeItemBack2Color);
        for (int f = from; f <= to; ++f)
            p.fillRect(QRect(row.left() + f * w + 1, row.top() + 1, w - 1, ItemHeight - 1), colour);
    }
    DrawRangeMarks(canvas, row, first, last, spans);
}

// Draws an opening and a closing bracket for each span that touches the range; both end frames
// belong to the span. The brackets are as high as the row with its unfolded attribute lines.
void TKVItem::DrawRangeMarks(FMXCanvas* canvas, const QRect& row, int first, int last,
                             const std::vector<std::pair<int, int>>& spans) const
{
    QPainter& p = canvas->Painter;
    const int w = ChartChipWidth;
    const int height = CalcTreeTotalHeight();
    const QColor colour = KvQColor(ChartItemInstanceRangeColor);
    const int tick = w / 2 + 1;
    for (const auto& [from, to] : spans) {
        if (to < first || from > last)
            continue;
        const int left = row.left() + from * w + 1;
        p.fillRect(QRect(left, row.top(), 2, height), colour);
        p.fillRect(QRect(left, row.top(), tick, 2), colour);
        p.fillRect(QRect(left, row.top() + height - 2, tick, 2), colour);
        // The right edge of the last frame's cell. With cells 10 wide, row.left() at 0 and a span
        // of 3 to 5, left is 31 and right is 59, so the closing upright covers x = 57 and 58.
        const int right = row.left() + (to + 1) * w - 1;
        p.fillRect(QRect(right - 2, row.top(), 2, height), colour);
        p.fillRect(QRect(right - tick, row.top(), tick, 2), colour);
        p.fillRect(QRect(right - tick, row.top() + height - 2, tick, 2), colour);
    }
}

void TKVItem::DrawTreeBottomLine(FMXCanvas* canvas, const QRect& rect)
{
    canvas->Fill = TreeItemBorderColor;
    canvas->FillRect(rect);
}

void TKVItem::DrawChartBottomLine(FMXCanvas* canvas, const QRect& rect)
{
    canvas->Fill = ChartItemBorderColor;
    canvas->FillRect(rect);
}

// Follows the parent pointers upwards from the other row's parent, so a row does not count as its
// own ancestor.
bool TKVItem::IsAncestorOf(const TKVItem& other) const
{
    for (const TKVItem* p = other.parent; p; p = p->parent)
        if (p == this)
            return true;
    return false;
}

// The change goes through the model controller to the part; the row's own locked copy, which the
// drawing reads, is not set here. Rows without a part ignore the call.
void TKVItem::SetPartsLock(bool value)
{
    if (Part)
        gModelController.ChangePartLocked(Part, value);
}

bool TKVItem::GetPartsLock() const
{
    return Part && Part->locked;
}

// Takes ownership of the child, which must not be null. Only the child's own level is set, not
// that of rows already below it, so a subtree has to be put together from the top down for its
// indents to be right.
void TKVItem::AddChild(std::unique_ptr<TKVItem> child)
{
    child->parent = this;
    child->level = level + 1;
    children.push_back(std::move(child));
}
