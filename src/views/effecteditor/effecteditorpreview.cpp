// GLEW before anything that brings gl.h in.
#include <GL/glew.h>

#include "views/effecteditor/effecteditordialog.h"

#include "foundation/thread/criticalsection.h"
#include "foundation/time/tickcount.h"
#include "gui/widgets/floatingtoolwidget.h"
#include "gui/widgets/openglprochost.h"
#include "model/effect/effectfile.h"
#include "model/effect/effectmodel.h"
#include "model/options/option.h"
#include "playback/effect/effectrenderlegacy.h"
#include "playback/effect/effectrenderv3.h"
#include "playback/opengl/opengl.h"
#include "playback/state/partstate.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Playback multipliers by combo index, with index 4 as normal speed.
// on_PopSpeed_currentIndexChanged tests against a literal 7, so the array and that bound have to
// change together.
const float kSpeeds[] = {0.0625f, 0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};

} // namespace

// ---- preview

void EffectEditorDialog::SliderListener::onValueChanged(QWidget*, double value)
{
    if (!m_window)
        return;
    if (m_kind == time) {
        // The slider moves the renderer only while it is stopped; during play the frame goes the
        // other way, from renderer to slider. The value is cut to a whole frame, so 12.7 selects
        // frame 12.
        if (m_window->m_renderer && !m_window->m_renderer->isPlay())
            m_window->m_renderer->setFrame(static_cast<float>(static_cast<int>(value)));
        m_window->updateTimeLabel();
    } else if (m_kind == gridSize) {
        // One flag shared by all listeners: a call that arrives while update() is still running
        // returns before it touches the spacing.
        static bool running = false;
        if (running)
            return;
        running = true;
        s_gridSpacing = static_cast<int>(value);
        m_window->m_gl->update();
        running = false;
    }
}

void EffectEditorDialog::SliderListener::onEditFinished(QWidget*, double)
{
    // A drag of a scale is one step, taken when it ends.
    if (m_window && m_kind == layoutScale)
        m_window->onLayoutScaleValueChanged();
}

void EffectEditorDialog::onInitializeGL()
{
    // The tick is taken here so that the first paint measures its elapsed time from the moment GL
    // was ready.
    KvOpenGLProcHost().initOpenGL();
    m_lastTick = static_cast<unsigned>(KvGetTickCount());
}

void EffectEditorDialog::onResizeGL(int w, int h)
{
    // The panel may still be null when a resize arrives. m_glSize is the size that painting and
    // the statistics overlay later work from.
    if (m_editPanel)
        m_editPanel->adjustPosition();
    KvEffectPreviewResize(m_gl, w, h, &m_glSize);
}

void EffectEditorDialog::onProgress()
{
    // On the ticker thread: the repaint is queued to the window's own thread.
    if (m_active)
        KvEffectPreviewRequestRepaint(m_gl);
}

void EffectEditorDialog::onMouseWheel(int delta, int)
{
    // Steps of 0.2 held within 0.2 to 3.0, so 2.9 goes up to 3.0 and stays there. A delta of 0
    // counts as upward.
    m_zoom = delta < 0 ? std::max(0.2f, m_zoom - 0.2f) : std::min(3.0f, m_zoom + 0.2f);
}

void EffectEditorDialog::onPaintGL()
{
    const unsigned now = static_cast<unsigned>(KvGetTickCount());
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32.
    const unsigned elapsed = now - m_lastTick;
    IKvEffectRenderer* renderer = m_renderer;
    const KvEffectEditorSettings& settings = KvOption::getInstance()->effectEditorSettings;
    const bool grid = m_active && renderer && settings.gridDraw && s_gridSpacing > 0;
    if (grid)
        m_backdrop.draw(m_gl->context(), m_glSize, m_zoom, m_background->getColor(), s_gridSpacing);
    else
        KvEffectPreviewBegin(m_glSize, m_zoom, m_background->getColor());

    if (m_active && renderer) {
        m_partState->update_matrix();
        const int fps = renderer->getCurrentFPS();
        const float frameTime = 1000.0f / static_cast<float>(fps);
        // Turns elapsed milliseconds into effect frames. At 30 fps a frame lasts 33.3 ms, so 50 ms
        // at speed 2 advances the effect by 3 frames.
        float delta = static_cast<float>(elapsed) / frameTime * m_playSpeed;
        // Reverse play without a loop holds at frame 0, and a frame below 0 is put back to 0. With
        // a loop it jumps to the effect's length and keeps running backwards. The cast cuts toward
        // zero, so -0.5 still counts as frame 0 and the jump waits until the frame reaches -1.
        if (m_version == 2 && renderer->reversePlay) {
            delta = -delta;
            const int f = static_cast<int>(renderer->getFrame());
            if (f == 0 && !renderer->isLoop())
                delta = 0;
            else if (f < 0) {
                auto* v3 = static_cast<KvEffectRenderV3*>(renderer);
                renderer->setFrame(renderer->isLoop() ? static_cast<float>(v3->getEffectTimeLength()) : 0.0f);
            }
        }
        if (!grid)
            KvEffectPreviewBlend();
        if (settings.debugDraw)
            renderer->debugDraw();
        // Recorded before update() moves the renderer on, so the slider, which onTimeout sets from
        // this, shows the frame from before this paint's advance.
        if (renderer->isPlay() && m_version == 2)
            m_recordedFrame = static_cast<int>(renderer->getFrame());
        renderer->update(delta);
        renderer->draw();
        if (m_version == 2)
            drawStatistics_(renderer);
    }
    glFlush();
    // Stored even when nothing was active, so idle time does not turn into one big jump once the
    // effect runs again. Using the tick from the start of the paint lets the time spent painting
    // count toward the next delta.
    m_lastTick = now;
}

void EffectEditorDialog::drawStatistics_(IKvEffectRenderer* renderer)
{
    // Valid because onPaintGL comes here only for version 2, the version whose renderer is treated
    // as a KvEffectRenderV3.
    auto* v3 = static_cast<KvEffectRenderV3*>(renderer);
    const int w = m_glSize.width, h = m_glSize.height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, m_glSize.pixelWidth, m_glSize.pixelHeight);
    // Coordinates are in widget units with the origin in the centre, while the viewport above uses
    // pixels. For a 400 by 300 view, x0 is -168 and y0 is 118, which puts the text 32 units in
    // from the top left corner, with its lines at 118, 102 and 86.
    glOrtho(-(w / 2), w / 2, -(h / 2), h / 2, -100, 100);
    glScaled(1, 1, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float x0 = static_cast<float>(32 - w / 2), y0 = static_cast<float>(h / 2 - 32);
    const int figures[3] = {renderer->getDrawCountThisDraw(), renderer->getMaxDrawCount(),
                            renderer->getDrawTime()};
    static const wchar_t* const kNames[3] = {L"draw particles = ", L"max particle = ",
                                             L"update time = "};
    for (int i = 0; i < 3; ++i) {
        Statistic& line = m_statistics[i];
        // The font's rows run the other way from this projection's y.
        line.label.flip = true;
        // Text is rebuilt only when its figure changes. The empty test covers the first draw,
        // where the figure may happen to equal the value the line started with.
        if (line.figure != figures[i] || line.label.text().empty()) {
            line.figure = figures[i];
            line.label.setText((kNames[i] + std::to_wstring(figures[i])).c_str());
        }
        line.label.draw(KvVector2(x0, y0 - 16.0f * i), nullptr);
    }
    glDisable(GL_TEXTURE_2D);
    const float gx = x0 + 250, gy = y0 - 64;
    const float cap = static_cast<float>(h / 2);
    const float frameTime = 1000.0f / static_cast<float>(renderer->getCurrentFPS());
    const std::vector<float>& times = v3->getFrameTimes();
    KvOpenGLRender& render = KvOpenGL::getInstance().getRender();
    const int frame = static_cast<int>(renderer->getFrame());
    // The graph is left out on frames 0 and 1; the position marker below is drawn regardless.
    if (frame != 0 && frame != 1) {
        // The table ends where the renderer's does, however long the effect.
        const int length = std::min<int>(v3->getEffectTimeLength(), static_cast<int>(times.size()));
        // The vectors are members so that clearing them keeps their capacity from one paint to the
        // next.
        m_graphEnds.clear();
        m_graphColours.clear();
        for (int i = 1; i < length; ++i) {
            // Each segment joins two neighbouring samples and takes its colour from the first: red
            // when that one exceeds the frame's time budget. At 30 fps a sample of 40 is red and
            // stands 80 units above the base, unless the top edge cuts it off. A table with fewer
            // than two entries gives no segments.
            const float a = times[static_cast<size_t>(i - 1)], b = times[static_cast<size_t>(i)];
            m_graphColours.push_back(a > frameTime ? KvTColor<float>(1, 0, 0, 0.8f) : KvTColor<float>(0, 1, 0, 0.8f));
            m_graphEnds.emplace_back(gx + 2.0f * (i - 1), std::min(cap, gy + 2 * a));
            m_graphEnds.emplace_back(gx + 2.0f * i, std::min(cap, gy + 2 * b));
        }
        render.drawLines(m_graphEnds, m_graphColours, 2);
    }
    // The marker stands at the x of sample frame - 1; frame 10 puts it at gx + 18.
    render.drawLine(gx + 2.0f * frame - 2, gy, gx + 2.0f * frame - 2, gy - 8, KvTColor<float>(0, 1, 1, 0.8f), 1);
}

void EffectEditorDialog::setTimeLabel_(int frame)
{
    // The checked cast also covers a null renderer and the other renderer kinds, for which the
    // label is left alone.
    auto* v3 = dynamic_cast<KvEffectRenderV3*>(m_renderer);
    if (!v3)
        return;
    char text[64];
    // Without an end the frame is capped at 9999 to keep four digits, and the infinity sign added
    // below stands in for the length. Otherwise frame 12 of 300 reads 0012/0300.
    if (v3->isInfinite())
        std::snprintf(text, sizeof text, " : %04d/", std::min(frame, 9999));
    else
        std::snprintf(text, sizeof text, " : %04d/%04d", frame, v3->getEffectTimeLength());
    QString label = QString::fromStdString(m_frameText + text);
    if (v3->isInfinite())
        label += QChar(0x221E);
    if (m_timeLabel->text() != label)
        m_timeLabel->setText(label);
}

void EffectEditorDialog::reloadProc()
{
    // on_btnReload_clicked and on_btnRandmake_clicked already hold a scope when they call this, so
    // the section must be one that the same thread can enter again.
    KvCriticalSection scope;
    if (!m_renderer || m_version == 1 || m_populating)
        return;
    // The frame is saved before the reload and put back after it, so an edit does not lose the
    // place in the effect. The slider's maximum is then read again, since an edit can change the
    // length.
    const float frame = m_renderer->getFrame();
    m_renderer->reload();
    m_renderer->setFrame(frame);
    setTimeLabel_(static_cast<int>(frame));
    auto* v3 = static_cast<KvEffectRenderV3*>(m_renderer);
    m_timeSlider->setMax(v3->getEffectTimeLength());
    m_timeSlider->setStep(1);
    m_warning->setVisible(v3->isNestError());
}

void EffectEditorDialog::updateTimeLabel()
{
    if (m_version != 2 || !m_renderer)
        return;
    // Read before the stop handler runs, so the label shows the frame from before
    // m_renderer->stop(). A renderer that has stopped by itself is noticed here, and the handler
    // brings the buttons and the timer into line.
    const int frame = static_cast<int>(m_renderer->getFrame());
    if (!m_renderer->isPlay())
        on_btnStop_clicked();
    setTimeLabel_(frame);
}

void EffectEditorDialog::onTimeout()
{
    if (m_version != 2)
        return;
    // Each tick: set only what has changed.
    if (m_timeSlider->getValue() != m_recordedFrame)
        m_timeSlider->setValue(m_recordedFrame);
    updateTimeLabel();
}

void EffectEditorDialog::on_btnPlay_clicked()
{
    KvCriticalSection scope;
    if (!m_renderer)
        return;
    // The button's checked state is the request, so code that wants to start playback sets it
    // first and then calls this, as on_btnReload_clicked does.
    if (m_play->isChecked()) {
        m_renderer->play();
        m_timer.start();
    } else {
        m_renderer->stop();
        m_timer.stop();
    }
    m_timeSlider->setEnabled(!m_play->isChecked());
}

void EffectEditorDialog::on_btnStop_clicked()
{
    KvCriticalSection scope;
    if (m_renderer)
        m_renderer->stop();
    // The controls are reset even without a renderer. The slider is moved last, onto the frame
    // where a version 2 renderer stands after its stop.
    m_play->setChecked(false);
    m_timeSlider->setEnabled(true);
    m_timer.stop();
    if (m_renderer && m_version == 2)
        m_timeSlider->setValue(m_renderer->getFrame());
}

void EffectEditorDialog::on_btnReload_clicked()
{
    KvCriticalSection scope;
    if (!m_renderer)
        return;
    m_renderer->setSeed(static_cast<unsigned>(KvGetTickCount() % 31));
    reloadProc();
    // Has to follow reloadProc, which puts the old frame back; set earlier, the restart from 0
    // would be lost.
    m_renderer->setFrame(0);
    m_play->setChecked(true);
    on_btnPlay_clicked();
}

void EffectEditorDialog::on_chkLoop_toggled(bool)
{
    if (m_renderer)
        m_renderer->setLoop(m_loop->isChecked());
}

void EffectEditorDialog::on_ReversePlayCheckBox_toggled(bool)
{
    if (m_renderer)
        m_renderer->setReversePlay(m_reverse->isChecked());
}

void EffectEditorDialog::on_PopSpeed_currentIndexChanged(int index)
{
    if (m_refillGuard || myInst != this)
        return;
    // An index outside the table, such as the -1 of an emptied combo box, falls back to normal
    // speed.
    if (m_file)
        m_playSpeed = index >= 0 && index < 7 ? kSpeeds[index] : 1.0f;
    updateToolBar();
}

void EffectEditorDialog::on_PopFPS_currentIndexChanged(int index)
{
    if (m_refillGuard || myInst != this)
        return;
    if (m_file)
        m_file->model().fps = index == 1 ? 60 : 30;
    updateToolBar();
}

unsigned EffectEditorDialog::UpdateRandamSeedPanel(unsigned seed)
{
    // Returns only the bits that have a button: with five buttons, 37 comes back as 5. Signals are
    // blocked so that setting a button does not count as a click. The model is left alone while
    // the window is being filled.
    unsigned value = 0;
    for (int i = 0; i < static_cast<int>(m_seedButtons.size()); ++i) {
        const bool on = (seed >> i) & 1u;
        const QSignalBlocker block(m_seedButtons[static_cast<size_t>(i)]);
        m_seedButtons[static_cast<size_t>(i)]->setChecked(on);
        if (on)
            value |= 1u << i;
    }
    if (!m_populating && m_file)
        m_file->model().lockRandSeed = static_cast<int>(value);
    return value;
}

void EffectEditorDialog::onBtnRndClicked()
{
    addUndoBufferBefore();
    unsigned seed = 0;
    // Reads the seed back from the buttons, the lowest bit first: buttons 0 and 2 give 5. The undo
    // snapshot above has to come before the model changes.
    for (int i = 0; i < static_cast<int>(m_seedButtons.size()); ++i)
        if (m_seedButtons[static_cast<size_t>(i)]->isChecked())
            seed |= 1u << i;
    seed = UpdateRandamSeedPanel(seed);
    if (m_file)
        m_file->model().lockRandSeed = static_cast<int>(seed);
    reloadProc();
    if (!m_populating)
        addUndoBufferAfter();
}

void EffectEditorDialog::on_btnRandmake_clicked()
{
    addUndoBufferBefore();
    {
        KvCriticalSection scope;
        // The remainder runs from 0 to 30, so 31 does not come up. The inner block releases this
        // scope before the stop and the undo step.
        const unsigned seed = UpdateRandamSeedPanel(static_cast<unsigned>(std::rand() % 31));
        if (m_file)
            m_file->model().lockRandSeed = static_cast<int>(seed);
        reloadProc();
    }
    if (!m_populating) {
        on_btnStop_clicked();
        addUndoBufferAfter();
    }
}

void EffectEditorDialog::on_chkSeedLock_stateChanged(int) { chkSeedLockChange(nullptr); }

void EffectEditorDialog::chkSeedLockChange(QObject*)
{
    addUndoBufferBefore();
    const bool locked = m_seedLock->isChecked();
    for (QAbstractButton* b : m_seedButtons)
        b->setEnabled(locked);
    m_randmake->setEnabled(locked);
    if (m_file)
        m_file->model().isLockRandSeed = locked;
    if (!m_populating)
        addUndoBufferAfter();
}

void EffectEditorDialog::onLayoutScaleValueChanged()
{
    // Returning before the undo calls keeps the filling of the controls from recording a step.
    if (!m_file || m_populating)
        return;
    addUndoBufferBefore();
    m_file->model().layoutScaleX = static_cast<int>(m_scaleX->getValue());
    m_file->model().layoutScaleY = static_cast<int>(m_scaleY->getValue());
    reloadProc();
    addUndoBufferAfter();
}

void EffectEditorDialog::on_DebugDrawCheck_stateChanged(int)
{
    // The flag lives in the shared options and is read at each paint, so no reload is needed.
    KvOption::getInstance()->effectEditorSettings.debugDraw = m_debugDraw->isChecked();
}

void EffectEditorDialog::on_GridDrawCheck_stateChanged(int)
{
    KvOption::getInstance()->effectEditorSettings.gridDraw = m_gridDraw->isChecked();
}

void EffectEditorDialog::onExitColorDialog(QWidget* sender)
{
    // A cancelled popup has put the button back on its old colour; so goes the effect.
    onColorChanged(sender, m_background->getColor());
}

void EffectEditorDialog::onColorChanged(QWidget*, const QColor& color)
{
    // This changes the model only; onPaintGL takes its backdrop colour from the button.
    if (m_file)
        m_file->model().bgcolor = KvTColor<unsigned char>(static_cast<unsigned char>(color.red()),
                                                          static_cast<unsigned char>(color.green()),
                                                          static_cast<unsigned char>(color.blue()),
                                                          static_cast<unsigned char>(color.alpha()));
    updateToolBar();
}
