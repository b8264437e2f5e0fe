// The curve editor's key and curve commands and the primitives through which its drags write
// the model: every write is undoable and goes through the model controller.

#include "views/timeline/curveeditergadget.h"

#include "views/timeline/curveeditorboxscale.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/keyclipboard.h"
#include "edit/controllers/modelcontroller.h"
#include "edit/undo/partanimeundo.h"
#include "foundation/interp/interpolation.h"
#include "foundation/qtsupport/guistring.h"
#include "gui/commands/gui.h"
#include "gui/widgets/menuaction.h"
#include "gui/widgets/popupcurveparameditdialog.h"
#include "gui/widgets/popupmenu.h"
#include "gui/widgets/popupplacement.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/anim/attrkeylist.h"
#include "model/anim/keyframe.h"
#include "model/anim/partanime.h"
#include "model/attr/attributekind.h"
#include "model/attr/value/attrvalue.h"
#include "model/clipboard/clipboard.h"
#include "model/clipboard/keyframeandtimelist.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "model/undo/undobuffer.h"

#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

// Set while runMenu() runs a menu; the QPointer also turns null by itself if that menu is
// destroyed first.
QPointer<PopupMenu> gShownMenu;

// values goes in as the current numbers and comes back edited; an exec() result other than 0
// leaves it unchanged.
bool askWithPopup(KvCurveParamInput& values, const KvCurveParamInput& reset)
{
    PopupCurveParamEditDialog dialog;
    dialog.setParams(values.leftX, values.leftY, values.rightX, values.rightY, reset.leftX, reset.leftY,
                     reset.rightX, reset.rightY);
    dialog.setPosition(KvPopupPlacement::cursorPosition());
    // The popup has no accept button: closing it applies.
    if (dialog.exec() != 0)
        return false;
    values = {dialog.getLeftX(), dialog.getLeftY(), dialog.getRightX(), dialog.getRightY()};
    return true;
}

// Shared by all gadgets and never null, since setCurveParamAsker() puts the popup back when it is
// given null.
CurveEditerGadget::CurveParamAsker gCurveParamAsker = &askWithPopup;

// Both menus end with the interpolation entry and run where they were asked for.
void runMenu(PopupMenu& menu, float x, float y)
{
    menu.addSeparator();
    menu.addAction(QStringLiteral("ChangeInterpolationType"), QStringLiteral("ChangeInterpolationType"), QString(),
                   QString(), false);
    menu.setPosition(QPoint(static_cast<int>(x), static_cast<int>(y)));
    gShownMenu = &menu;
    menu.exec();
    gShownMenu = nullptr;
}

KvAnimation* currentAnimation()
{
    KvProject* project = gController.getProject();
    return project ? project->currentAnimation() : nullptr;
}

// Makes the list's part the project's current part for one write, as the controller's key
// operations act on the current part.
class PartSwitch {
public:
    explicit PartSwitch(const KvAttrKeyList* list)
    {
        KvProject* project = gController.getProject();
        KvPart* part = list && list->partAnime() ? list->partAnime()->part() : nullptr;
        // Without a project or a part, m_project stays null and the destructor restores nothing.
        // Otherwise the previous part, null included, comes back when the scope ends, also while
        // an exception unwinds it, so a failed write cannot leave the other part current.
        if (!project || !part)
            return;
        m_project = project;
        m_previous = project->currentPart();
        project->setCurrentPart(part);
    }
    ~PartSwitch()
    {
        if (m_project)
            m_project->setCurrentPart(m_previous);
    }
    PartSwitch(const PartSwitch&) = delete;
    PartSwitch& operator=(const PartSwitch&) = delete;

private:
    KvProject* m_project = nullptr;
    KvPart* m_previous = nullptr;
};

// Compares the pointer with the list's keys without dereferencing it, so callers can test a
// remembered key before they read key->time. The list is dereferenced and must still exist.
bool isLive(const KvAttrKeyList* list, const KvKeyframe* key)
{
    if (!list || !key)
        return false;
    const auto& keys = list->keyframeDic();
    return std::any_of(keys.begin(), keys.end(), [key](const auto& entry) { return entry.second == key; });
}

}  // namespace

CurveEditerGadget::CurveParamAsker CurveEditerGadget::setCurveParamAsker(CurveParamAsker asker)
{
    return std::exchange(gCurveParamAsker, asker ? asker : &askWithPopup);
}

PopupMenu* CurveEditerGadget::shownMenu() { return gShownMenu.data(); }

// True means that the name was known, not that the command changed anything. The numbers matter
// only to PasteCurveParam: a first number other than 0 flips the paste, and an empty vector does
// not.
bool CurveEditerGadget::callOperation(const std::string& operation, const std::vector<double>& numbers)
{
    if (operation == "AddOrMoveKeyHere")
        AddOrMoveKeyHere();
    else if (operation == "InputCurveParam")
        InputCurveParam();
    else if (operation == "CopyCurveParam")
        CopyCurveParam();
    else if (operation == "PasteCurveParam")
        PasteCurveParam(!numbers.empty() && numbers.front() != 0);
    else if (operation == "CopyKeyframe")
        CopyKeyframe();
    else if (operation == "CutKeyframe")
        CutKeyframe();
    else if (operation == "DeleteKeyframe")
        DeleteKeyframe();
    else if (!callViewOperation(operation))
        return false;
    return true;
}

bool CurveEditerGadget::callViewOperation(const std::string& operation)
{
    using Op = void (CurveEditerGadget::*)();
    // Each entry must be a member that takes no arguments and returns void; another command of
    // that shape needs just a row here. Names match exactly, case included.
    static const std::pair<const char*, Op> kOperations[] = {
        {"ZoomIn", &CurveEditerGadget::ZoomIn},
        {"ZoomOut", &CurveEditerGadget::ZoomOut},
        {"ZoomInH", &CurveEditerGadget::ZoomInH},
        {"ZoomOutH", &CurveEditerGadget::ZoomOutH},
        {"ZoomInV", &CurveEditerGadget::ZoomInV},
        {"ZoomOutV", &CurveEditerGadget::ZoomOutV},
        {"ZoomAllKeys", &CurveEditerGadget::ZoomAllKeys},
        {"ZoomKeysSelectedOrInPlaybackRange", &CurveEditerGadget::ZoomKeysSelectedOrInPlaybackRange},
        {"ShowAllParts", &CurveEditerGadget::ShowAllParts},
        {"HideAllParts", &CurveEditerGadget::HideAllParts},
        {"ShowAllAttributes", &CurveEditerGadget::ShowAllAttributes},
        {"HideAllAttributes", &CurveEditerGadget::HideAllAttributes},
    };
    for (const auto& [name, op] : kOperations)
        if (operation == name) {
            (this->*op)();
            return true;
        }
    return false;
}

void CurveEditerGadget::SetAddOrMoveKeyHereParameter(const QPointF* point)
{
    // A null point resets the position to (0, 0) instead of keeping the old one.
    m_addOrMoveKeyHerePos = point ? *point : QPointF();
}

bool CurveEditerGadget::AddOrMoveKeyHere()
{
    return AddOrMoveKeyFrame(static_cast<float>(m_addOrMoveKeyHerePos.x()),
                             static_cast<float>(m_addOrMoveKeyHerePos.y()));
}

bool CurveEditerGadget::AddOrMoveKeyFrame(float x, float y)
{
    const int f = GetNearestKeyFrameTime(x);
    // The x picks the frame and the y the value. If the point is over a frame that holds no key, a
    // key is added and then given the value; otherwise only the value is written. This is settled
    // before the current time moves below.
    const bool add = m_pKeyList && IsMouseOverFrame(x, y) && !m_pKeyList->equalKey(f);
    if (!m_pKeyList || f >= m_frameCount)
        return false;
    const float v = static_cast<float>(KvCurveValueAt(viewport(), y));
    gModelController.BeginUndoGroup();
    try {
        // myChangeAttribute() writes at m_currentFrame and takes no frame of its own, so the
        // current time goes to f first.
        mySetCurrentTime(f);
        if (add)
            myAddKeyframe(f);
        myChangeAttribute(v);
    } catch (...) {
    }
    // Reached after an exception too, so the group opened above is closed either way.
    gModelController.EndUndoGroup();
    ClearSelection();
    m_activeKeyFrame = f;
    mySetCursor(Qt::ArrowCursor);
    requestRedraw_();
    return true;
}

void CurveEditerGadget::myAddKeyframe(int frame)
{
    if (!m_pKeyList)
        return;
    KvAttrKeyList* list = m_pKeyList;
    const KvAttributeKind kind = list->attrKind();
    const KvKeyframe* left = list->leftKey(frame);
    if (!left) {
        // With no key on the left there is no segment to carry on, so the key stays as the
        // controller adds it.
        PartSwitch part(list);
        gModelController.AddKeyframe(frame, kind, list->partAnime() ? list->partAnime()->part() : nullptr);
        refreshRange();
        return;
    }
    // The new key carries on the segment it splits: its start handle the default length, and
    // the left key's end handle; the left key's own end handle now reaches the new key.
    std::unique_ptr<KvKeyframe> made(left->duplicate());
    made->time = frame;
    const int length = KvOption::getInstance()->curveParameterSettings.frame;
    made->curve.startTime = static_cast<float>(length);
    made->curve.startValue = 0;
    if (KvNeedsCurveParams(made->ipType)) {
        made->curve.syncStartEnd = true;
        // made was duplicated before this write, so it keeps the left key's old end handle. For a
        // left key at 10 with end time -4 and a new frame 20, made carries -4 at frame 20 while
        // the left key is rewritten with -1.
        std::unique_ptr<KvKeyframe> shortened(left->duplicate());
        shortened->curve.endTime = -1;
        shortened->curve.endValue = 0;
        myChangeKeyframe(list, *shortened);
    }
    {
        // The braces end the switch before myChangeKeyframe() makes its own. That call has to come
        // after the add, because it ignores a frame without a key.
        PartSwitch part(list);
        gModelController.AddKeyframe(frame, kind, list->partAnime() ? list->partAnime()->part() : nullptr);
    }
    refreshRange();
    myChangeKeyframe(list, *made);
}

void CurveEditerGadget::myChangeKeyframe(KvAttrKeyList* list, const KvKeyframe& key)
{
    // A key that is gone (a refused add, an undo in between) is not written.
    if (!list || !list->equalKey(key.time))
        return;
    // key.time selects the key to overwrite, so this cannot move a key. If the controller throws,
    // the edit is dropped here and PartSwitch has already restored the part.
    try {
        PartSwitch part(list);
        gModelController.ChangeKeyframe(key.time, list->attrKind(), key);
    } catch (...) {
    }
}

void CurveEditerGadget::myChangeAttribute(float value)
{
    if (m_currentKind < 0 || !m_pKeyList)
        return;
    const auto kind = static_cast<KvAttributeKind>(m_currentKind);
    const KvAttributeTraits* traits = KvAttributeConst::get(kind);
    // Clamping comes before the conversion by type, so integers and the 0.5 threshold see a value
    // within the limits. Integers then lose their fraction toward zero: 3.9 is written as 3 and
    // -1.5 as -1.
    const float v = std::clamp(value, m_minValue, m_maxValue);
    KvPart* part = m_pKeyList->partAnime() ? m_pKeyList->partAnime()->part() : nullptr;
    try {
        PartSwitch partSwitch(m_pKeyList);
        switch (traits ? traits->valueType : KvValueType::invalid) {
        case KvValueType::decimal:
            gModelController.ChangeAttribute(kind, v, false, part, m_currentFrame);
            break;
        case KvValueType::integer:
            gModelController.ChangeAttribute(kind, static_cast<int32_t>(std::trunc(v)), false, part, m_currentFrame);
            break;
        case KvValueType::boolean:
            gModelController.ChangeAttribute(kind, v >= 0.5f, false, part, m_currentFrame);
            break;
        default:
            break;
        }
    } catch (...) {
    }
}

void CurveEditerGadget::myMoveKeyframe(int fromFrame, int toFrame)
{
    // Only the distance counts: a drag from 12 to 15 moves each live selected key by 3, whichever
    // list it lies in.
    const int d = toFrame - fromFrame;
    KvAnimation* animation = currentAnimation();
    std::map<KvAttrKeyList*, std::vector<int>> byList;
    for (const auto& [list, key] : m_keySelection)
        if (isLive(list, key))
            byList[list].push_back(key->time);
    int last = toFrame;
    KeySelection moved;
    KvUndoBuffer::setGroup(true);
    for (auto& [list, frames] : byList) {
        if (!list->partAnime() || list->isDeleting())
            continue;
        // With d = 2 and keys at 12 and 14, the first lands on the frame the second starts from,
        // so the sequence of moves matters; KvMoveOrder supplies it.
        for (int f : KvMoveOrder(frames, d)) {
            gModelController.MoveKeyframe(animation, list->partAnime()->part(), list->attrKind(), f, f + d, false,
                                          false);
            // The current time ends up on the last key moved, or on toFrame when nothing moved.
            last = f + d;
        }
    }
    KvUndoBuffer::setGroup(false);
    // The selection follows its keys to their new frames.
    for (auto& [list, frames] : byList)
        for (int f : frames)
            if (const KvKeyframe* key = list->equalKey(f + d))
                moved.insert({list, key});
    m_keySelection = moved;
    // addTargets() appends, so the box's old request, with the key pointers from before the move,
    // is cleared first.
    m_modifier->clearTarget();
    m_modifier->addTargets(m_keySelection);
    mySetCurrentTime(last);
    refreshRange();
}

void CurveEditerGadget::InputCurveParam()
{
    KvAttrKeyList* list = nullptr;
    const KvKeyframe* key = nullptr;
    // The first visible list with a key at the active frame wins, in the order visibleKeyLists()
    // gives; m_pKeyList plays no part.
    for (KvAttrKeyList* l : visibleKeyLists())
        if (const KvKeyframe* k = l->equalKey(m_activeKeyFrame)) {
            list = l;
            key = ConvDispKey(l, k);
            break;
        }
    if (!list || !key)
        return;
    KvCurveParamInput values{key->curve.startTime, key->curve.startValue, key->curve.endTime, key->curve.endValue};
    // The reset numbers are 1, 0 for the start handle and -1, 0 for the end handle. For an
    // interpolation type without curve parameters the end handle's reset is its current numbers.
    const KvCurveParamInput reset{1, 0, KvNeedsCurveParams(key->ipType) ? -1.0f : values.rightX,
                                  KvNeedsCurveParams(key->ipType) ? 0.0f : values.rightY};
    if (!gCurveParamAsker(values, reset))
        return;
    const KvKeyframe* next = list->rightKey(key->time);
    KvCurveParamBounds bounds;
    bounds.keyValue = GetKeyValue(list, key);
    bounds.nextValue = next ? GetKeyValue(list, next) : 0;
    // Tells a missing next key, for which frame and value are filled with 0, from a real one at
    // frame 0.
    bounds.hasNext = next != nullptr;
    bounds.keyFrame = key->time;
    bounds.nextFrame = next ? next->time : 0;
    bounds.lastKeyFrame = m_lastKeyFrame;
    bounds.minValue = m_minValue;
    bounds.maxValue = m_maxValue;
    // Clamping happens after the asker returns, so numbers from a replacement asker are limited as
    // well.
    values = KvClampCurveParamInput(values, bounds);
    std::unique_ptr<KvKeyframe> copy(key->duplicate());
    copy->curve.startTime = values.leftX;
    copy->curve.startValue = values.leftY;
    copy->curve.endTime = values.rightX;
    copy->curve.endValue = values.rightY;
    // The key shown is the key changed, whichever part is current.
    myChangeKeyframe(list, *copy);
    refreshRange();
}

namespace {

bool curveCommandsApply(const KvAttrKeyList* list, const KvAttrKeyList* dummy)
{
    KvProject* project = gController.getProject();
    return project && project->currentAnimation() && project->currentPart() && list && list != dummy;
}

}  // namespace

void CurveEditerGadget::CopyCurveParam()
{
    if (!curveCommandsApply(m_pKeyList, nullptr))
        return;
    // Frames are gathered from the selection in any list, but the keys come from m_pKeyList: a key
    // selected at 20 in another list stands for this list's key at 20, if there is one. The set
    // drops repeated frames and yields them in ascending order.
    std::set<int> frames;
    for (const auto& [list, key] : m_keySelection)
        if (isLive(list, key))
            frames.insert(key->time);
    // The two vectors run in parallel, so each key gets an entry in next even when no key follows
    // it.
    std::vector<KvKeyframe*> keys, next;
    for (int f : frames)
        if (KvKeyframe* key = m_pKeyList->equalKey(f)) {
            keys.push_back(key);
            next.push_back(m_pKeyList->rightKey(f));
        }
    gModelController.CopyCurveParam(keys, next);
}

void CurveEditerGadget::PasteCurveParam(bool flip)
{
    // Copying goes by the selection, but pasting goes by the current frame, which must already
    // hold a key.
    if (!curveCommandsApply(m_pKeyList, nullptr) || !m_pKeyList->equalKey(m_currentFrame))
        return;
    gModelController.PasteCurveParam(m_pKeyList->attrKind(), m_pKeyList, m_currentFrame, flip, 0, -1);
}

void CurveEditerGadget::CopyKeyframe()
{
    auto* copied = new KvKeyframeAndTimeList;
    // With nothing live selected this length stays, and an empty list still replaces the
    // clipboard's contents.
    copied->frameLength = 1;
    std::vector<KeyRef> keys;
    for (const auto& ref : m_keySelection)
        if (isLive(ref.first, ref.second) && ref.first->partAnime())
            keys.push_back(ref);
    if (!keys.empty()) {
        const auto [lo, hi] = std::minmax_element(keys.begin(), keys.end(), [](const KeyRef& a, const KeyRef& b) {
            return a.second->time < b.second->time;
        });
        // The earliest key is the base and the length is the distance to the latest: keys at 10
        // and 25 give base 10 and length 15.
        const int base = lo->second->time;
        copied->frameLength = hi->second->time - base;
        // One row per part animation; each (kind, frame) once in each of them.
        std::map<const KvPartAnime*, size_t> rowOf;
        std::set<std::tuple<const KvPartAnime*, int, int>> taken;
        for (const auto& [list, key] : keys) {
            const KvPartAnime* anime = list->partAnime();
            if (!taken.insert({anime, static_cast<int>(list->attrKind()), key->time}).second)
                continue;
            // emplace() leaves a known animation's row index alone. For a new one the index is the
            // row count at this moment, so the row must be appended before it is used.
            auto [it, fresh] = rowOf.emplace(anime, copied->rows.size());
            if (fresh)
                copied->rows.emplace_back();
            addKeyframeAndTime_(copied->rows[it->second], anime, key->time, list->attrKind(), base, false);
        }
    }
    KvClipboard::instance();
    gClipboard->clear();
    gClipboard->add(copied);
    void* buffer = nullptr;
    int length = 0;
    if (gClipboard->Encode(buffer, length)) {
        gClipboard->WriteSharedBuffer(buffer, length);
        // Released with std::free(), so Encode() has to hand out memory from malloc.
        std::free(buffer);
    }
}

void CurveEditerGadget::DeleteKeyframe()
{
    KvAnimation* animation = currentAnimation();
    KvAnimePack* pack = animation ? animation->pack() : nullptr;
    // Animation, kind and frame are noted down first, so the removals need neither the selection,
    // cleared below, nor its key pointers.
    std::vector<std::tuple<KvPartAnime*, KvAttributeKind, int>> doomed;
    for (const auto& [list, key] : m_keySelection)
        if (isLive(list, key) && list->partAnime())
            doomed.emplace_back(list->partAnime(), list->attrKind(), key->time);
    ClearSelection();
    if (!pack)
        return;
    KvUndoBuffer::setGroup(true);
    for (const auto& [anime, kind, frame] : doomed)
        gModelController.performAction_(pack, KvPartAnimeUndo::createRemoveKeyframeUndo(anime, kind, frame, -1));
    KvUndoBuffer::setGroup(false);
    refreshRange();
}

void CurveEditerGadget::CutKeyframe()
{
    KvUndoBuffer::setGroup(true);
    // Copying must come first, as DeleteKeyframe() clears the selection that CopyKeyframe() reads.
    CopyKeyframe();
    DeleteKeyframe();
    KvUndoBuffer::setGroup(false);
}

void CurveEditerGadget::ShowCurveEditorOnKeyContextMenu(float x, float y)
{
    for (const char* name : {"CopyCurveParam", "PasteCurveParam", "PasteCurveFlipParam"})
        KvGUI::SetCommandEnabled(name, true);
    PopupMenu menu(QStringLiteral("CurveEditorOnKey"), QString(), this);
    const QString editor = QStringLiteral("CurveEditor");
    menu.addAction(QStringLiteral("CutKeyframe"), QStringLiteral("Cut"), QString(), QString(), false);
    menu.addAction(QStringLiteral("CopyKeyframe"), QStringLiteral("Copy"), QString(), QString(), false);
    menu.addAction(QStringLiteral("PasteKeyframe"), QStringLiteral("Paste"), QString(), QString(), false);
    menu.addAction(QStringLiteral("CeDeleteKey"), QStringLiteral("CeDeleteKey"), editor, QString(), false);
    menu.addSeparator();
    for (const char* name : {"CopyCurveParam", "PasteCurveParam", "PasteCurveFlipParam", "CeInputCurveParam"})
        menu.addAction(QString::fromLatin1(name), QString::fromLatin1(name), editor, QString(), false);
    runMenu(menu, x, y);
}

void CurveEditerGadget::ShowCurveEditorNotOnKeyContextMenu(float x, float y)
{
    PopupMenu menu(QStringLiteral("CurveEditorNotOnKey"), QString(), this);
    const QString editor = QStringLiteral("CurveEditor");
    menu.addAction(QStringLiteral("PasteKeyframe"), QStringLiteral("Paste"), QString(), QString(), false);
    menu.addSeparator();
    KvMenuAction* here = menu.addAction(QStringLiteral("CeAddOrMoveKeyHere"), QStringLiteral("CeAddOrMoveKeyHere"),
                                        editor, QString(), false);
    const auto hx = static_cast<float>(m_addOrMoveKeyHerePos.x()), hy = static_cast<float>(m_addOrMoveKeyHerePos.y());
    // The same test as in AddOrMoveKeyFrame(), so the label matches what the command will do. It
    // reads the stored position; x and y only place the menu.
    const bool adds = m_pKeyList && IsMouseOverFrame(hx, hy) && !m_pKeyList->equalKey(GetNearestKeyFrameTime(hx));
    here->setText(QString::fromStdString(KvGUIStringArgs(adds ? "CurveEditorAddKeyHereMac" : "CurveEditorMoveKeyHereMac")));
    runMenu(menu, x, y);
}

void CurveEditerGadget::onContextMenuScrollBox(float globalX, float globalY)
{
    // The hit tests need content coordinates, reached through the scroll box's local ones, while
    // the menus open at the global point.
    const QPoint local = m_scrollBox->mapFromGlobal(QPoint(static_cast<int>(globalX), static_cast<int>(globalY)));
    const QPointF p = contentPoint(static_cast<float>(local.x()), static_cast<float>(local.y()));
    const auto px = static_cast<float>(p.x()), py = static_cast<float>(p.y());
    mySetCursor(Qt::ArrowCursor);
    if (GetNearestKeyFrameTime(px) >= m_frameCount)
        return;
    KvAttrKeyList* list = nullptr;
    const KvKeyframe* key = nullptr;
    // The key is tested before the frame, so a point that passes both gets the key menu. The
    // selection is left alone in that case, and CutKeyframe() and CopyKeyframe() work on it.
    if (IsMouseOverKey(px, py, list, key)) {
        m_deleteKeyParam = {list, key};
        ShowCurveEditorOnKeyContextMenu(globalX, globalY);
    } else if (IsMouseOverFrame(px, py)) {
        gController.ClearAttrSelection(m_pKeyList && m_pKeyList->partAnime() ? m_pKeyList->partAnime()->part() : nullptr);
        ClearSelection();
        // Stored before the menu is built, because its label and AddOrMoveKeyHere() both depend on
        // this position.
        m_addOrMoveKeyHerePos = p;
        ShowCurveEditorNotOnKeyContextMenu(globalX, globalY);
    }
}
