#include "edit/controllers/modelcontroller.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontrollermove.h"
#include "edit/undo/undobuffermanager.h"
#include "foundation/log/assert.h"
#include "foundation/log/log.h"
#include "foundation/thread/criticalsection.h"
#include "model/cell/cellmap.h"
#include "model/image/image.h"
#include "model/message/message.h"
#include "model/message/messagedisplay.h"
#include "model/object/fileobject.h"
#include "model/project/project.h"
#include "model/undo/globalundobuffer.h"
#include "model/undo/undobuffer.h"
#include "model/undo/undoobject.h"

#include <array>
#include <cstdint>
#include <typeindex>
#include <typeinfo>

KvModelController gModelController;

namespace {

KvObjectClipboard& objectClipboard()
{
    static KvObjectClipboard clipboard;
    return clipboard;
}

void takeObjects(const std::vector<KvObject*>& objects)
{
    KvObjectClipboard& clipboard = objectClipboard();
    clipboard.objects = objects;
    KvProject* project = gModelController.getProject_();
    clipboard.animation = project ? project->currentAnimation() : nullptr;
    clipboard.part = project ? project->currentPart() : nullptr;
}

} // namespace

const KvObjectClipboard& KvGetObjectClipboard() { return objectClipboard(); }

namespace {

// The target as a file object, or null. Whether a class is one never changes, and every edit
// asks for the same few classes: the answer of the last class asked is kept by its type.
KvFileObject* fileObjectOf(KvObject* target)
{
    thread_local const std::type_info* lastType = nullptr;
    thread_local bool lastIsFile = false;
    if (!target)
        return nullptr;
    const std::type_info* type = &typeid(*target);
    if (type != lastType) {
        lastIsFile = dynamic_cast<KvFileObject*>(target) != nullptr;
        lastType = type;
    }
    return lastIsFile ? static_cast<KvFileObject*>(target) : nullptr;
}

void resetEditStatus()
{
    objectClipboard() = {};
    KvUndoBuffer::SetUndoEnabled(true);
    KvModelController_Move::clearInstanceJumpStack();
}

} // namespace

void clearEditStatus()
{
    resetEditStatus();
    // The queued requests point into the project that is going away.
    gModelController.clearResizeRequests();
}

// Its own queues start empty; the global one may not be built yet.
KvModelController::KvModelController() { resetEditStatus(); }

void KvModelController::performAction_(KvObject* target, KvUndoObject* undo)
{
    KV_MUST_EXIST(target);
    // The buffer marks the perform it runs; only a perform here needs a marker of its own.
    const auto performHere = [undo] {
        KvCriticalSection marker;
        undo->perform();
        delete undo;
    };
    if (KvUndoBuffer::GetUndoEnabled()) {
        KvFileObject* file = fileObjectOf(target);
        KvUndoBuffer* buffer = KvUndoBufferManager::getBuffer(file);
        if (buffer && !gUndoBuffer) {
            buffer->push(undo, sDoActionNow_);
        } else if (buffer) {
            // Copied first: the push may drop the object.
            const std::string caption =
                !undo->description.empty() ? undo->description : undo->defaultDescription;
            if (buffer->push(undo, sDoActionNow_) && gUndoBuffer)
                gUndoBuffer->push(file, caption);
        } else {
            // No registry (or not a file object): nothing can hold the entry, so the edit
            // is carried out as with recording off rather than lost.
            performHere();
        }
    } else {
        performHere();
    }
    target->setDirty_(true);
}

namespace {
// Scopes nest: only the outermost opens and closes the entry, so an edit made of several
// grouped edits stays one step.
int gGlobalGroupDepth = 0;
} // namespace

KvGlobalUndoGroupScope::KvGlobalUndoGroupScope()
{
    if (gGlobalGroupDepth++ == 0 && gUndoBuffer)
        gUndoBuffer->beginGrouping();
}

KvGlobalUndoGroupScope::~KvGlobalUndoGroupScope()
{
    if (--gGlobalGroupDepth == 0 && gUndoBuffer)
        gUndoBuffer->endGrouping();
}

bool KvModelController::SetUndoEnabled(bool on) { return KvUndoBuffer::SetUndoEnabled(on); }

bool KvModelController::GetUndoEnabled() const { return KvUndoBuffer::GetUndoEnabled(); }

void KvModelController::BeginUndoGroup() { KvUndoBuffer::setGroup(true); }

void KvModelController::EndUndoGroup() { KvUndoBuffer::setGroup(false); }

KvProject* KvModelController::getProject_() const { return gController.getProject(); }

bool KvModelController::CopyObjects(const std::vector<KvObject*>& objects)
{
    takeObjects(objects);
    return true;
}

bool KvModelController::CutObjects(const std::vector<KvObject*>& objects)
{
    takeObjects(objects);
    return true;
}

bool KvModelController::PasteObject(KvObject*)
{
    const std::vector<KvObject*>& objects = objectClipboard().objects;
    return !objects.empty() && objects.front() &&
           objects.front()->classId() == std::type_index(typeid(KvFileObject));
}

bool KvWarnNonPowerOfTwoImage(KvImage* image)
{
    if (!image || image->isPowerOfTwo())
        return true;
    const std::string path = image->fullPath();
    const int width = image->getWidth();
    const int height = image->getHeight();
    KvLogId(WRN, "NonPowerOfTwoImage", path.c_str(), width, height);
    KvShowMessageDirect_("NonPowerOfTwoImage", KvMsgDlgType_Warning, KvMsgDlgBtn_Close,
                         KvMsgDlgBtn_Close, path.c_str(), width, height);
    return false;
}

int queryCellsScaleToNewSize(KvCellMap* cellMap, const KvPoint2& oldSize, const KvPoint2& newSize)
{
    return KvShowMessage_(KvMessageId::QueryImageSizeModified, cellMap->name().c_str(), oldSize.x,
                          oldSize.y, newSize.x, newSize.y);
}

bool KvCanSetAttribute(KvPartType partType, KvAttributeKind kind)
{
    // Bit n: part type n. Bit 20: armature outside setup mode; bit 22: nines in setup mode.
    static constexpr std::array<uint32_t, 43> kMasks = {
        0x600802, 0x31febf, 0x31febf, 0x31febf, 0x98bf,  0x98bf,   0x31febf, 0x31febf, 0x31febf,
        0x98bf,   0x98bf,   0x1ffff,  0xa3,     0x1ffff, 0x80a,    0x80a,    0xa3,     0xa3,
        0x1ffff,  0x11e,    0x2,      0xa,      0x80e,   0x81e,    0x81e,    0xa3,     0xa3,
        0x816,    0x816,    0x80a,    0x80a,    0x80a,   0x80a,    0x80a,    0x1ffff,  0x91e,
        0x1ffff,  0x1ffff,  0x20,     0x80,     0x100,   0x31febf, 0x102};
    const auto k = static_cast<int32_t>(kind);
    const auto t = static_cast<int32_t>(partType);
    if (k < 0 || k >= static_cast<int32_t>(kMasks.size()) || t < 0 || t > 16)
        return false;
    const uint32_t mask = kMasks[static_cast<size_t>(k)];
    if (mask & (1u << t))
        return true;
    const bool setup = gController.IsModeSetup();
    if (partType == KvPartType::armature && !setup)
        return (mask & (1u << 20)) != 0;
    if (partType == KvPartType::nines && setup)
        return (mask & (1u << 22)) != 0;
    if (partType != KvPartType::mesh)
        return false;
    switch (kind) {
    case KvAttributeKind::CELL:
        return setup;
    case KvAttributeKind::LSCX:
    case KvAttributeKind::LSCY:
    case KvAttributeKind::VERT:
    case KvAttributeKind::PVTX:
    case KvAttributeKind::PVTY:
    case KvAttributeKind::MASK:
    case KvAttributeKind::IPRM:
    case KvAttributeKind::EFCT:
        return false;
    default:
        return mask != 0;
    }
}
