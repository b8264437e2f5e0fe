/*
 * Carries guidelines between the canvas ruler, the animation that stores them and a guideline
 * file, and copies the look of a selected one to and from the view options. Edits change the ruler
 * first; applyGuideline then takes a snapshot with paramsOf, compares it with the animation
 * through equalTo and sends only a real difference to gModelController.
 * LayoutCore::updateGuideline goes the other way and refills the ruler from the animation. The
 * select, delete, copy and paste operations refuse while the ruler is hidden, whereas saving,
 * loading and applying to all animations don't look at that option.
 */
#include "views/canvas/layoutcore.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/filechooser.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/platform/appfolders.h"
#include "foundation/qtsupport/stringresource.h"
#include "foundation/xml/easyxmldocument.h"
#include "model/anim/animation.h"
#include "model/anim/animepack.h"
#include "model/options/option.h"
#include "model/project/project.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Params = std::vector<std::unique_ptr<KvGuidelineParam>>;

bool rulerShown() { return KvOption::getInstance()->layoutViewSettings.showRuler; }

KvTColor<float> toFloat(const KvTColor<unsigned char>& c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// The product is cut, not rounded: 0.5 becomes 127.5 and is stored as 127. Components must lie in
// 0 to 1, since converting a float that doesn't fit in the byte is undefined.
KvTColor<unsigned char> toBytes(const KvTColor<float>& c)
{
    const auto byte = [](float v) { return static_cast<unsigned char>(v * 255.0f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The live guidelines of the ruler as the animation keeps them.
Params paramsOf(const LayoutRuler& ruler)
{
    Params out;
    for (int i = 0; i < ruler.GetGuidelineCount(); ++i) {
        auto p = std::make_unique<KvGuidelineParam>();
        KvTColor<float> color;
        ruler.GetGuidelineParam(i, p->lineType, p->dispType, p->position, color);
        // Ruler slots without a line are left out, so an index into the result can differ from the
        // ruler's index for the same guideline.
        if (p->lineType == LayoutGuideline::noLine)
            continue;
        p->color = toBytes(color);
        out.push_back(std::move(p));
    }
    return out;
}

// The order counts: the same guidelines in another order are unequal and lead to an update.
bool equalTo(const Params& params, const KvAnimation& animation)
{
    if (params.size() != animation.guidelines.size())
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (!(*params[i] == *animation.guidelines[i]))
            return false;
    return true;
}

// The pointers still belong to params, which must stay alive until the call that receives them has
// returned.
std::vector<KvGuidelineParam*> raw(const Params& params)
{
    std::vector<KvGuidelineParam*> out;
    for (const auto& p : params)
        out.push_back(p.get());
    return out;
}

// Loading and saving share the extension and filter; only the mode and the title, looked up by its
// key among the "Commands" texts, differ.
KvOpenFileDialogOption guidelineChooser(bool save, const char* title)
{
    KvOpenFileDialogOption option;
    option.saveMode = save;
    option.initialPath = KvGetUserBaseDirectory();
    option.defaultExtension = "kv-guideline";
    option.filter = "Guideline files (*.kv-guideline)";
    option.title = qtliblayer::qtlStringResource::getTextsString("Commands", title).toStdString();
    return option;
}

} // namespace

// Refills the ruler from the animation. Without an animation, onlyWhenChanged leaves the ruler as
// it is, while a forced call empties it.
void LayoutCore::updateGuideline(bool onlyWhenChanged)
{
    // The ruler's empty slots stay while its guidelines are the animation's.
    if (onlyWhenChanged && (!m_animation || equalTo(paramsOf(m_ruler), *m_animation)))
        return;
    // Read before the ruler is cleared and put back after the refill. It is a position in the
    // list, not a tie to one particular guideline.
    const int selected = m_ruler.GetSelectedIndex();
    m_ruler.ClearGuideline();
    if (!m_animation)
        return;
    for (const KvGuidelineParam* p : m_animation->guidelines)
        m_ruler.AddGuidelineParam(p->lineType, p->dispType, p->position, toFloat(p->color));
    m_ruler.setSelectedIndex(selected);
}

// Writes the ruler's state into the animation. Equal lists are skipped, so a click on the ruler
// that moved nothing makes no model change.
void LayoutCore::applyGuideline()
{
    if (!m_animation)
        return;
    const Params params = paramsOf(m_ruler);
    if (!equalTo(params, *m_animation))
        gModelController.updateGuideline(m_animation, raw(params));
}

bool LayoutCore::IsInsideRuler() const
{
    return rulerShown() && m_ruler.IsInside(static_cast<int>(m_mousePos.x), static_cast<int>(m_mousePos.y));
}

bool LayoutCore::HasGuideline() const { return rulerShown() && m_ruler.GetGuidelineCount() > 0; }

// Works at the last pointer position that the move handler stored, given to the ruler in both
// screen and world coordinates.
bool LayoutCore::SelectGuideline()
{
    if (!rulerShown())
        return false;
    const int x = static_cast<int>(m_mousePos.x), y = static_cast<int>(m_mousePos.y);
    const KvVector2 world = m_camera.ScreenPosToWorldPos(m_mousePos.x, m_mousePos.y);
    m_ruler.OnMouseUp(false, false, x, y, world, nullptr);
    return m_ruler.SelectGuidelineByPosition(x, y, world);
}

bool LayoutCore::DeleteGuideline()
{
    if (!rulerShown() || !m_ruler.DeleteSelectedGuideline())
        return false;
    // The ruler has already lost the guideline here; this carries the difference over to the
    // animation.
    applyGuideline();
    return true;
}

bool LayoutCore::DeleteGuidelineAll()
{
    if (!rulerShown() || m_ruler.GetGuidelineCount() == 0)
        return false;
    m_ruler.ClearGuideline();
    applyGuideline();
    return true;
}

bool LayoutCore::CopyToGuidelineSetting()
{
    int dispType = 0;
    KvTColor<float> color;
    if (!rulerShown() || !m_ruler.GetSelectedGuidelineSetting(dispType, color))
        return false;
    KvLayoutViewSettings& s = KvOption::getInstance()->layoutViewSettings;
    s.guidelineColor = toBytes(color);
    // The option keeps only solid or not solid, so a display type other than solid comes back as
    // dotted when it is pasted.
    s.guidelineSolid = dispType == LayoutGuideline::solid;
    return true;
}

bool LayoutCore::PasteFromGuidelineSetting()
{
    if (!rulerShown())
        return false;
    const KvLayoutViewSettings& s = KvOption::getInstance()->layoutViewSettings;
    if (!m_ruler.SetSelectedGuidelineSetting(s.guidelineSolid ? LayoutGuideline::solid : LayoutGuideline::dotted,
                                             toFloat(s.guidelineColor)))
        return false;
    applyGuideline();
    return true;
}

// The flag is shared with the mouse and key handlers and is no counter: a begin inside an open
// group does nothing, and the first end closes the group.
void LayoutCore::beginUndoGroup()
{
    if (m_undoGroupOpen)
        return;
    m_undoGroupOpen = true;
    gModelController.BeginUndoGroup();
}

void LayoutCore::endUndoGroup()
{
    if (!m_undoGroupOpen)
        return;
    m_undoGroupOpen = false;
    gModelController.EndUndoGroup();
}

bool LayoutCore::ApplyGuidelineToAllAnim()
{
    // The source is the live ruler, not the current animation's stored list. The project is
    // checked before the group opens, so the early return leaves no group open.
    const Params params = paramsOf(m_ruler);
    KvProject* project = gController.getProject();
    if (!project)
        return false;
    bool changed = false;
    // One group around the loops makes the change to many animations a single undo step.
    // Animations that already have the same guidelines are passed over, and the result is false
    // when that holds for all of them.
    beginUndoGroup();
    for (const auto& [path, file] : project->animePacks())
        if (auto* pack = dynamic_cast<KvAnimePack*>(file))
            for (const auto& [name, animation] : pack->animes())
                if (animation && !equalTo(params, *animation)) {
                    gModelController.updateGuideline(animation, raw(params));
                    changed = true;
                }
    endUndoGroup();
    return changed;
}

// Writes the ruler's live guidelines, whether or not an animation is present. The first node that
// can't be made ends the save before the document is written.
bool LayoutCore::saveGuidelineFile(const std::string& path) const
{
    KvEasyXmlDocument document{KvXmlDocumentHandle()};
    KvEasyXmlNode root = document.addChild("guidelines");
    if (!root.isValid())
        return false;
    for (const auto& p : paramsOf(m_ruler)) {
        KvEasyXmlNode value = root.addChild("value", std::string());
        if (!value.isValid())
            return false;
        char color[16];
        // Alpha comes first, then red, green and blue, two hex digits each: opaque red is
        // FFFF0000. The eight digits and the terminator fit in the buffer.
        std::snprintf(color, sizeof color, "%02X%02X%02X%02X", p->color.a, p->color.r, p->color.g, p->color.b);
        value.addChild("lineType", std::to_string(p->lineType));
        value.addChild("dispType", std::to_string(p->dispType));
        value.addChild("position", std::to_string(p->position));
        value.addChild("color", color);
    }
    return document.save(path);
}

namespace {

// A missing child or text without a leading number reads as 0, while "12abc" reads as 12. For
// lineType a 0 makes the loader drop the entry.
int decimalChild(const KvEasyXmlNode& node, const char* name)
{
    const std::string text = node.strChild(name, std::string());
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end && end != text.c_str() ? static_cast<int>(v) : 0;
}

unsigned hexChild(const KvEasyXmlNode& node, const char* name)
{
    const std::string text = node.strChild(name, std::string());
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    return end && end != text.c_str() ? static_cast<unsigned>(v) : 0;
}

} // namespace

// Replaces the ruler's guidelines by the file's. An empty path, a failed load or a missing root
// node returns before the ruler is touched. True means that the animation was changed: a file
// equal to the animation's list still refills the ruler but answers false.
bool LayoutCore::loadGuidelineFile(const std::string& path)
{
    KvEasyXmlDocument document{KvXmlDocumentHandle()};
    if (path.empty() || !document.load(path))
        return false;
    KvEasyXmlNode root = document.childNodes().find("guidelines");
    if (!root.isValid())
        return false;
    m_ruler.ClearGuideline();
    Params params;
    for (KvEasyXmlNode child = root.childNodes().first(); child.isValid(); child = child.next()) {
        // Named children are read as guidelines whatever their name is; only nameless nodes are
        // passed over.
        if (child.name().empty())
            continue;
        auto p = std::make_unique<KvGuidelineParam>();
        p->lineType = decimalChild(child, "lineType");
        p->dispType = decimalChild(child, "dispType");
        p->position = decimalChild(child, "position");
        const unsigned c = hexChild(child, "color");
        // Takes apart what the save wrote: FF336699 gives alpha FF, red 33, green 66 and blue 99.
        // The casts keep the lowest eight bits of each shift.
        p->color = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                    static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 24)};
        if (p->lineType == 0)
            continue;
        m_ruler.AddGuidelineParam(p->lineType, p->dispType, p->position, toFloat(p->color));
        params.push_back(std::move(p));
    }
    if (!m_animation || equalTo(params, *m_animation))
        return false;
    gModelController.updateGuideline(m_animation, raw(params));
    return true;
}

bool LayoutCore::LoadFromGuidelineFile()
{
    KvOpenFileDialogOption option = guidelineChooser(false, "LoLoadFromGuidelineFile");
    if (!KvOpenFileDialog(option))
        return false;
    return loadGuidelineFile(option.path);
}

bool LayoutCore::SaveToGuidelineFile()
{
    KvOpenFileDialogOption option = guidelineChooser(true, "LoSaveToGuidelineFile");
    if (!KvOpenFileDialog(option))
        return false;
    return saveGuidelineFile(option.path);
}
