/*
 * Builds the play panel as a tree of frames, buttons and labels and turns presses on them into
 * commands. A press reaches EventLisner with its control, whose id selects the action on the
 * player, the model, the options or the current canvas; Update then reads the player back into the
 * buttons. The setup mode and the numbers shown come in through the Set methods, which must be
 * called when those values change. The player pointer and the toggle hook are shared by all
 * panels, while images and controls belong to one panel.
 */
#include "views/canvas/layoutoverlayui.h"

#include "edit/controllers/controller.h"
#include "edit/controllers/modelcontroller.h"
#include "foundation/qtsupport/resourceloader.h"
#include "gui/commands/keybindcontroller.h"
#include "model/options/option.h"
#include "model/project/project.h"
#include "playback/animecontroller.h"
#include "views/canvas/layoutcore.h"
#include "views/canvas/layoutcoreholder.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <utility>

// Resources of a static library are linked only when something names them.
static void initPlayPanelResources() { Q_INIT_RESOURCE(playpanel); }

namespace LayoutOverlayUI {

namespace {

using Colour = KvTColor<float>;
using KvOpenGLUI::Button;
using KvOpenGLUI::Control;
using KvOpenGLUI::Frame;
using KvOpenGLUI::Label;

const Colour kClear(0, 0, 0, 0);
const Colour kWhite(1, 1, 1, 1);
const Colour kFrameFill(0.2f, 0.2f, 0.2f, 0.7f);
const Colour kFrameEdge(0.4f, 0.4f, 0.4f, 0.7f);
// Id 2 (IdStop) gets no button, so its slot in m_playButtons stays null and loops over the array
// must skip it.
constexpr int kPlayIds[] = {0, 1, 3, 4, 5, 6};
constexpr int kNoId = -1; // frames and labels: a press on them is only taken

// Never returns null: a picture that can't be read gives an empty QImage, which callers test with
// isNull. The caller owns the result. Deleting the image read is fine even if the conversion
// shares its pixels, because QImage counts references to them.
QImage* loadImage(const char* path)
{
    QImage* read = dnlib::KvResourceLoader::getInstance().readImage(QString::fromLatin1(path));
    // The upload takes packed RGBA rows as they are.
    auto* image = new QImage(read ? read->convertToFormat(QImage::Format_RGBA8888) : QImage());
    delete read;
    return image;
}

Frame* addFrame(Control* parent, int x, int y, int dock, int w, int h)
{
    auto* frame = new Frame;
    frame->id = kNoId;
    frame->SetPosition(x, y);
    frame->dock = dock;
    frame->SetSize(w, h);
    frame->fillColor = kFrameFill;
    frame->outlineColor = kFrameEdge;
    parent->AddChild(frame);
    return frame;
}

Label* addLabel(Control* parent, int x, int y, const wchar_t* text)
{
    auto* label = new Label;
    label->id = kNoId;
    label->SetPosition(x, y);
    label->SetText(text);
    label->textColor = kWhite;
    parent->AddChild(label);
    return label;
}

// Labels take wide text, while the lines are formatted as char. Reading them as UTF-8 keeps
// shortcut names outside ASCII intact, since toStdString also yields UTF-8.
void setText(Label* label, const char* utf8)
{
    label->SetText(QString::fromUtf8(utf8).toStdWString().c_str());
}

// One hook for the whole process, built at first use, so that a hook set during static
// initialisation is not overwritten by a later constructor.
PlayCtrlPanel::SetupToggleHook& setupToggleHook()
{
    static PlayCtrlPanel::SetupToggleHook hook;
    return hook;
}

KvLayoutViewSettings& viewSettings()
{
    return KvOption::getInstance()->layoutViewSettings;
}

} // namespace

bool SetupModeButton::MouseMove(int x, int y)
{
    const bool inside = HitTest(x, y);
    hoverState = inside ? 1 : 0;
    // While the button is held, its pressed look follows the pointer: dragging off shows it
    // released, and coming back shows it pressed again.
    if (pressed && pressable)
        pressState = inside ? 1 : 0;
    if (hoverFlag)
        *hoverFlag = inside;
    return inside;
}

PlayCtrlPanel::SetupToggleHook PlayCtrlPanel::setSetupToggleHook(SetupToggleHook hook)
{
    // Handing back the old hook lets a caller put it in place again later.
    return std::exchange(setupToggleHook(), std::move(hook));
}

PlayCtrlPanel::PlayCtrlPanel()
{
    ++s_alive;
    // Has to run before the images are read, since their paths lie in this resource. The function
    // stands outside the namespace because Q_INIT_RESOURCE can't be used inside one.
    initPlayPanelResources();
    m_atlas = loadImage(":LayoutUI/LoAnimToolBar");
    m_modeSetup = loadImage(":LayoutUI/mode_setup");
    m_modeAnime = loadImage(":LayoutUI/mode_anm");
    for (QImage* image : {m_atlas, m_modeSetup, m_modeAnime})
        if (!image->isNull())
            AddTexture(image);

    // The play controls, docked to the bottom.
    m_playFrame = addFrame(root, 321, 124, Control::DockBottom, 256, 40);
    // k is the place in the row and id the cell in the atlas. Places are 24 apart for buttons 16
    // wide, leaving gaps of 8. IdPlay (3) has k = 2, so it stands at x = 60 + 48 = 108 and takes
    // its picture from x = 16 + 48 = 64.
    for (int k = 0; k < 6; ++k) {
        const int id = kPlayIds[k];
        Button* button = addButton_(m_playFrame, id, 60 + 24 * k, 4, 16, 16, m_atlas, 16 + 16 * id, 0);
        button->pressable = true;
        button->toggleable = id == IdLoop;
        m_playButtons[id] = button;
    }
    setSource_(m_playButtons[IdPlay], m_atlas, 64, 0, 16, 16);
    // A tab is a child of its frame but lies outside it, here 16 above the top edge, so that it
    // can still be pressed when the frame is closed.
    m_tabs[0] = addButton_(m_playFrame, IdPlayTab, 0, -16, 128, 16, m_atlas, 0, 16);
    m_frameLabel = addLabel(m_playFrame, 4, 30, L"0/0");

    // The current part's values, docked to the bottom at the left.
    m_infoFrame = addFrame(root, 1, 128, Control::DockBottom, 320, 58);
    m_tabs[1] = addButton_(m_infoFrame, IdInfoTab, 0, -16, 128, 16, m_atlas, 0, 32);
    m_infoLines[0] = addLabel(m_infoFrame, 8, 12, L"(-) XY Position ( 0.000, 0.000 )");
    m_infoLines[1] = addLabel(m_infoFrame, 8, 28, L"(-) XY Scale ( 0.000 , 0.000 )");
    m_infoLines[2] = addLabel(m_infoFrame, 8, 44, L"(-) Z Rotation ( 0.0000 )");
    for (int i = 0; i < 3; ++i) {
        // Invisible buttons over the three text lines, which make the lines pressable. Row i
        // covers y from 4 + 16i to 20 + 16i, with its label's y in the middle: 4 to 20 around 12
        // for the first.
        m_rows[i] = addButton_(m_infoFrame, IdMoveRow + i, 8, 4 + 16 * i, 300, 16, nullptr, 0, 0);
        // Must follow addButton_, which makes the faces opaque white.
        for (glDrawingObject& face : m_rows[i]->faces)
            face.tint = Colour(1, 1, 1, 0);
    }

    // The frame-rate frame with the mode button, docked to the top.
    m_fpsFrame = addFrame(root, 1, 1, Control::DockTop, 370, 60);
    m_tabs[2] = addButton_(m_fpsFrame, IdFpsTab, 0, 58, 128, 16, m_atlas, 0, 48);
    for (Button* tab : {m_tabs[1], m_tabs[2]})
        for (glDrawingObject& face : tab->faces)
            face.tint = Colour(1, 1, 1, 0.8f);
    // Made by hand because addButton_ creates a plain Button without the hover report. The flag it
    // writes to is a member of this panel, so the button must get no mouse moves once the panel is
    // gone.
    m_setupButton = new SetupModeButton;
    m_setupButton->hoverFlag = &m_setupHover;
    m_setupButton->pressable = true;
    m_fpsFrame->AddChild(m_setupButton);
    m_setupButton->id = IdSetupMode;
    m_setupButton->SetPosition(0, 74);
    for (glDrawingObject& face : m_setupButton->faces) {
        face.tint = kWhite;
        face.background = kClear;
    }
    // Last on purpose: it uses the mode button, the play buttons and the images. It also gives the
    // mode button its size and picture, and the play buttons their first grey tints in place of
    // white.
    SetSetupMode(false);
}

PlayCtrlPanel::~PlayCtrlPanel()
{
    --s_alive;
    // The texture records point at the images: they go first.
    DeleteTexture();
    delete m_atlas;
    delete m_modeSetup;
    delete m_modeAnime;
}

// The source rectangle has the button's own size, so the picture is drawn one texel to a unit. A
// null image gives a button without a texture.
Button* PlayCtrlPanel::addButton_(Control* parent, int id, int x, int y, int w, int h,
                                   QImage* image, int sx, int sy)
{
    auto* button = new Button;
    button->id = id;
    button->SetPosition(x, y);
    button->SetSize(w, h);
    for (glDrawingObject& face : button->faces) {
        face.tint = kWhite;
        face.background = kClear;
    }
    setSource_(button, image, sx, sy, w, h);
    parent->AddChild(button);
    return button;
}

// All faces get the same picture, so states can differ only by tint and background. A null or
// empty image clears the texture but still sets the rectangle.
void PlayCtrlPanel::setSource_(Button* button, QImage* image, int sx, int sy, int w, int h)
{
    KvLoTexture* texture = image && !image->isNull() ? AddTexture(image) : nullptr;
    for (glDrawingObject& face : button->faces) {
        face.texture = texture;
        face.source = KvTRect<int>(sx, sy, w, h);
    }
}

Button* PlayCtrlPanel::playButton(int id) const
{
    return id >= 0 && id < 7 ? m_playButtons[id] : nullptr;
}

Button* PlayCtrlPanel::tab(int id) const
{
    // Tab ids are consecutive and in the order of m_tabs: IdInfoTab is 8, and 8 - 7 gives index 1.
    return id >= IdPlayTab && id <= IdFpsTab ? m_tabs[id - IdPlayTab] : nullptr;
}

void PlayCtrlPanel::tintPlayButtons_()
{
    // The icon takes the grey, the box behind it the state's alpha; the setup mode dims both.
    const float grey = m_setupMode ? 0.4f : 0.8f;
    const float scale = m_setupMode ? 0.5f : 1.0f;
    const float normal = 0.125f * scale, hover = 0.375f * scale, pressed = 1.0f * scale;
    // Indexed by face. In the setup mode the values are halved: 0.0625, 0.1875, 0.0625, 0.5, 0.5.
    const float alphas[5] = {normal, hover, normal, pressed, pressed};
    for (Button* button : m_playButtons) {
        if (!button)
            continue;
        for (int f = 0; f < 5; ++f) {
            button->faces[f].tint = Colour(grey, grey, grey, 1);
            button->faces[f].background = Colour(grey, grey, grey, alphas[f]);
        }
    }
}

// Changes the panel's look and its own flag, which makes EventLisner ignore the playing commands.
// It does not switch the editor's mode. The two mode pictures differ in width, 80 and 122, so size
// and source have to change together.
void PlayCtrlPanel::SetSetupMode(bool on)
{
    m_setupMode = on;
    QImage* image = on ? m_modeSetup : m_modeAnime;
    const int width = on ? 80 : 122;
    m_setupButton->SetSize(width, 24);
    setSource_(m_setupButton, image, 0, 0, width, 24);
    tintPlayButtons_();
}

void PlayCtrlPanel::SetPlayFrameOpen(bool open)
{
    // A closed bottom frame docks below the view: only its tab stays on screen.
    m_playFrame->visible = open;
}

void PlayCtrlPanel::SetInfoFrameOpen(bool open) { m_infoFrame->visible = open; }

void PlayCtrlPanel::SetFpsFrameOpen(bool open)
{
    m_fpsFrame->visible = open;
    // Tab and mode button both move up by the frame's height of 60 when it closes: 58 - 60 = -2
    // and 74 - 60 = 14. A new height in the constructor needs new numbers here.
    m_tabs[2]->SetPosition(0, open ? 58 : -2);
    m_setupButton->SetPosition(0, open ? 74 : 14);
}

void PlayCtrlPanel::Update()
{
    // The shared pointer is loaded once, so the null test and the calls below use the same value.
    KvAnimeController* controller = gAnimeController.load();
    if (!controller)
        return;
    // The atlas cell at 48 is the one the constructor's formula gives IdStop (16 + 16 * 2), so the
    // play button shows that picture while playing and its own at 64 otherwise.
    setSource_(m_playButtons[IdPlay], m_atlas, controller->isPlaying() ? 48 : 64, 0, 16, 16);
    m_playButtons[IdLoop]->SetToggleState(controller->isLoop() ? 1 : 0);
}

// With frame 12, last frame 59, length 60 and 30 fps the text is "0012 / 0059 (0060, 2.000sec)".
// An fps of 0 shows 0.000 seconds instead of dividing by zero, and a last frame below 1 shows as
// 0. Text longer than the label's limit is cut by snprintf.
void PlayCtrlPanel::SetNowPlayFrame(int frame, int lastFrame, int length, int fps)
{
    char text[Label::kTextMax + 1];
    const double seconds = fps != 0 ? static_cast<double>(length) / fps : 0.0;
    std::snprintf(text, sizeof text, "%04d / %04d (%04d, %.3fsec)\n", frame,
                  lastFrame < 1 ? 0 : lastFrame, length, seconds);
    setText(m_frameLabel, text);
}

std::string PlayCtrlPanel::shortcutNameFor(const std::string& command)
{
    return gKeyBindController
        .getAccelTextFromCommand(QString::fromStdString(command), QStringLiteral("Layout"))
        .toStdString();
}

// Builds the format in pieces, since the number of decimals is a project setting. With "3", the
// position head becomes "(%s) XY Position ( %4.3f, %4.3f )", and 1.5 and -2 print as 1.500 and
// -2.000. The head must hold one %s and end in "%4.", and values must say how many numbers follow,
// or format and arguments no longer match. Without a project, three decimals are used.
void PlayCtrlPanel::valueLine_(Label* line, const char* head, const char* command, int values,
                               float a, float b, const Colour& colour)
{
    KvProject* project = gController.getProject();
    const std::string digits = project ? project->getuseDecimalDigitString() : std::string("3");
    std::string format = std::string(head) + digits;
    format += values == 2 ? "f, %4." + digits + "f )" : std::string("f )");
    // Looked up at each call, so a changed key binding shows the next time the value is set.
    const std::string key = shortcutNameFor(command);
    char text[Label::kTextMax + 1];
    // The shortcut goes in as an argument: its text is never read as a format.
    if (values == 2)
        std::snprintf(text, sizeof text, format.c_str(), key.c_str(), a, b);
    else
        std::snprintf(text, sizeof text, format.c_str(), key.c_str(), a);
    setText(line, text);
    line->textColor = colour;
}

void PlayCtrlPanel::SetXYPositon(float x, float y, Colour colour)
{
    valueLine_(m_infoLines[0], "(%s) XY Position ( %4.", "LoTransMode", 2, x, y, colour);
}

void PlayCtrlPanel::SetXYScale(float x, float y, Colour colour)
{
    valueLine_(m_infoLines[1], "(%s) XY Scale ( %4.", "LoScaleMode", 2, x, y, colour);
}

void PlayCtrlPanel::SetRotationZ(float z, Colour colour)
{
    valueLine_(m_infoLines[2], "(%s) Z Rotation ( %4.", "LoRotationMode", 1, z, 0, colour);
}

void PlayCtrlPanel::EventLisner(Control* control, EventMsg message)
{
    LayoutCore* core = LayoutCoreHolder::getInstance()->getCurrent();
    // Without a current canvas nothing happens, not even for the player commands.
    if (!core || !control)
        return;
    if (message == EventPress) {
        KvAnimeController* player = gAnimeController.load();
        // The playing commands do nothing in the setup mode or while there is no player.
        const bool playable = player && !m_setupMode;
        KvLayoutViewSettings& view = viewSettings();
        switch (control->id) {
        case IdFirstFrame:
            if (playable)
                player->gotoTop();
            break;
        case IdStepBack:
            if (playable)
                player->step(-1);
            break;
        case IdStop:
            if (playable)
                player->stop();
            break;
        case IdPlay:
            if (playable) {
                if (player->isPlaying())
                    player->stop();
                else
                    player->play();
            }
            break;
        case IdStepForward:
            if (playable)
                player->step(1);
            break;
        case IdLastFrame:
            if (playable)
                player->gotoBottom();
            break;
        case IdLoop:
            // Passes on the button's state, so the button must have flipped before the message
            // arrives. In the setup mode the press is ignored, and Update below puts the button
            // back to the player's loop state.
            if (!m_setupMode)
                gModelController.ChangeAnimationLoop(m_playButtons[IdLoop]->toggleState == 1);
            break;
        case IdPlayTab:
            // Flips the frame first and then stores the result, so the option matches what is on
            // screen and PlayCtrlPanelSetup can open the next panel alike.
            SetPlayFrameOpen(!m_playFrame->visible);
            view.timeTabOn = m_playFrame->visible;
            break;
        case IdInfoTab:
            SetInfoFrameOpen(!m_infoFrame->visible);
            view.infoTabOn = m_infoFrame->visible;
            break;
        case IdFpsTab:
            SetFpsFrameOpen(!m_fpsFrame->visible);
            view.fpsTabOn = m_fpsFrame->visible;
            break;
        case IdMoveRow:
        case IdScaleRow:
        case IdRotateRow: {
            // The rows read position, scale, rotation; the key modes are move, rotate, scale.
            static const int kModes[3] = {LayoutValue::KeyControlTrans, LayoutValue::KeyControlScale,
                                          LayoutValue::KeyControlRotation};
            // The row ids are consecutive from IdMoveRow: IdScaleRow is 11, and 11 - 10 picks
            // KeyControlScale. A new row id must keep this order and extend the table.
            core->ChangeKeyControlMode(kModes[control->id - IdMoveRow]);
            core->GetMode().SetIsNowKeyboardCtrl(false);
            break;
        }
        case IdParentalRelation:
            core->GetMode().ToggleParentalRelation();
            break;
        case IdSetupMode:
            // The editor is toggled before the hook runs, so the hook finds the new mode. The
            // panel's own flag is not set here; that is the work of SetSetupMode.
            gController.ToggleSetupMode();
            if (setupToggleHook())
                setupToggleHook()();
            break;
        default:
            break;
        }
        // The play and loop buttons show the controller's state, not the press's.
        Update();
    }
    // Runs for messages other than a press too, so that changed button looks get drawn.
    core->requestUpdateGL();
}

// The caller owns the new panel. Opening frames here only reads the options; they are written when
// a tab is pressed.
PlayCtrlPanel* PlayCtrlPanelSetup()
{
    auto* panel = new PlayCtrlPanel;
    const KvLayoutViewSettings& view = viewSettings();
    panel->SetInfoFrameOpen(view.infoTabOn);
    panel->SetFpsFrameOpen(view.fpsTabOn);
    panel->SetPlayFrameOpen(view.timeTabOn);
    return panel;
}

} // namespace LayoutOverlayUI
