/*
 * Keeps one current frame in step between the frame box, the master container, the ruler and the
 * owner. The goto buttons, scrubbing on the ruler and playback move it through setCurrentFrame,
 * while an edit in the box writes to the container directly. Keyframe edits go to the shown
 * container instead, which is the master container when nothing is selected. adjustUI works out
 * afresh from the container, the box and the player which controls are enabled, so it has to run
 * after a change to one of them. Playback takes a copy of its settings, steps on the player's
 * thread and returns as queued frames.
 */
#include "lttimeline.h"

#include "ui_lttimeline.h"

#include "ltf_timelineowner.h"
#include "ltu_params.h"
#include "ltui_styleconfig.h"

#include <QButtonGroup>
#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace {

// The end frame and the duration go up to this many frames.
constexpr int MaximumFrames = 65565;
// A fresh scene plays this many steps before playback ends.
constexpr int DefaultDuration = 1000;

} // namespace

LTTimeline::LTTimeline(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_LTTimeline)
    , m_owner(nullptr)
    , m_currentContainer(nullptr)
    , m_masterContainer(nullptr)
    , m_playForward(true)
    , m_playFrame(0)
    , m_tickCount(0)
    , m_playStartFrame(0)
    , m_playFirstFrame(0)
    , m_playEndFrame(0)
    , m_playDuration(0)
    , m_playMode(PlayMode::Loop)
    , m_takePlayerFrames(false)
    , m_playModeGroup(new QButtonGroup(this))
    , m_player(this)
{
    // setupUi creates the widgets and connects the on_... slots by object name, so renaming a
    // widget in the form or a slot here breaks the connection without a compile error.
    ui->setupUi(this);
    ui->timeline->setTimeline(this);

    const struct
    {
        QToolButton *button;
        const char *picture;
    } icons[] = {
        {ui->autoAnimationTB, "timelineAutoAnimation"},
        {ui->addKeyframeTB, "timelineAddKeyframe"},
        {ui->removeKeyframeTB, "timelineRemoveKeyframe"},
        {ui->gotoFirstFrameTB, "timelineGotoStart"},
        {ui->gotoPrevKeyframeTB, "timelineGotoPrevKey"},
        {ui->playBackwardTB, "timelinePlayBackward"},
        {ui->stopTB, "timelineStop"},
        {ui->playForwardTB, "timelinePlayForward"},
        {ui->gotoNextKeyframeTB, "timelineGotoNextKey"},
        {ui->gotoEndFrameTB, "timelineGotoEnd"},
        {ui->playLoopTB, "timelinePlayLoop"},
        {ui->playPingPongTB, "timelinePlayPingPong"},
        {ui->playOnceTB, "timelinePlayOnce"},
    };
    for (const auto &icon : icons)
        icon.button->setIcon(LTStyleIcon(QString::fromLatin1(icon.picture)));
    ui->durationLabel->setPixmap(LTStyleValue<QPixmap>(QStringLiteral("timelineDuration")));

    // Exclusive, so checking one mode unchecks the others; startPlayback tests ping-pong and once
    // and takes whatever remains as loop.
    m_playModeGroup->setExclusive(true);
    m_playModeGroup->addButton(ui->playLoopTB);
    m_playModeGroup->addButton(ui->playPingPongTB);
    m_playModeGroup->addButton(ui->playOnceTB);

    // Playback that ends by itself has no click to follow it; this is what enables the controls
    // again.
    connect(&m_player, &QThread::finished, this, &LTTimeline::playbackFinished);
    // Automatic: an emission on the player's thread is queued to the interface thread.
    connect(this, &LTTimeline::setCurrentFrameSignal, this, &LTTimeline::playerFrame);

    // The skin is complete before any window is built, so the colour is read once.
    QPalette currentFramePalette = ui->currentFrameSB->palette();
    // The ruler draws its current-frame marker from the same style value, so the number in the box
    // and the marker match.
    currentFramePalette.setColor(
        QPalette::Text, LTStyleValue<QColor>(QStringLiteral("LTTimeline.currentFrameColor")));
    ui->currentFrameSB->setPalette(currentFramePalette);
    adjustUI();
}

LTTimeline::~LTTimeline()
{
    // The player's thread calls into the panel; it has to be gone before any part of the panel.
    // The containers may be gone already: nothing here reads them.
    haltPlayer();
    delete ui;
}

// Frames run from 0 to the count inclusive: a count of 100 gives the boxes the range 0 to 100.
// Ranges are set before values because a spin box clamps a value to the range it has at that
// moment. With null the boxes keep their old contents, and the call at the end disables the
// controls.
void LTTimeline::setMasterContainer(VAZevir::IParameterContainer *container)
{
    m_masterContainer = container;
    if (container) {
        const int frames = container->numFrames();
        ui->firstFrameSB->setRange(0, frames);
        ui->firstFrameSB->setValue(0);
        ui->currentFrameSB->setRange(0, frames);
        ui->currentFrameSB->setValue(container->currentFrame());
        {
            const QSignalBlocker blocker(ui->endFrameSB);
            ui->endFrameSB->setRange(1, MaximumFrames);
            ui->endFrameSB->setValue(frames);
        }
        {
            const QSignalBlocker blocker(ui->durationSB);
            ui->durationSB->setRange(1, MaximumFrames);
            ui->durationSB->setValue(DefaultDuration);
        }
    }
    selectedContainerChanged(nullptr);
}

void LTTimeline::selectedContainerChanged(VAZevir::IParameterContainer *container)
{
    m_currentContainer = container ? container : m_masterContainer;
    updateTimeline();
    adjustUI();
}

void LTTimeline::updateTimeline()
{
    // Passing the ruler its own percentage looks idle but is not: it recomputes the frame width
    // and handle length, which depend on the shown container and its frame count.
    ui->timeline->reset();
    ui->timeline->setPercentVisible(ui->timeline->percentVisible());
    ui->timeline->update();
}

bool LTTimeline::autoAnimationIsEnabled() const
{
    return ui->autoAnimationTB->isChecked();
}

int LTTimeline::currentFrame() const
{
    return ui->currentFrameSB->value();
}

void LTTimeline::setCurrentFrame(int frame)
{
    if (!m_masterContainer)
        return;
    // With 100 frames, 130 becomes 100 and -5 becomes 0, so callers such as the ruler may pass a
    // frame from outside the scene.
    frame = std::max(frame, 0);
    frame = std::min(frame, m_masterContainer->numFrames());
    {
        const QSignalBlocker blocker(ui->currentFrameSB);
        ui->currentFrameSB->setValue(frame);
    }
    m_masterContainer->setCurrentFrame(frame);
    // The owner is told after the box and the container hold the new frame, so whatever it reads
    // from them during the call is current.
    if (m_owner)
        m_owner->currentFrameChanged(frame);
    ui->timeline->update();
    adjustUI();
}

void LTTimeline::addKeyframe()
{
    on_addKeyframeTB_clicked();
}

// A spin box emits editingFinished when it loses focus as well as on Enter, so both frame box
// slots ask here before they touch the container. Without an owner nothing is held back.
bool LTTimeline::focusOutBlocked() const
{
    return m_owner && m_owner->blockFocusOutEvents();
}

void LTTimeline::adjustUI()
{
    const bool playing = m_player.isRunning();
    const bool idle = m_currentContainer && !playing;
    const int current = ui->currentFrameSB->value();
    bool atKeyframe = false;
    bool keyframeBelow = false;
    bool keyframeAbove = false;
    // While playing, the keyframe buttons are off whatever the keyframes are.
    if (idle) {
        // The keyframes may come in any order. With keys 10 and 20 and the current frame 10, Add
        // and Previous are off, Remove and Next are on.
        for (int keyframe : m_currentContainer->keyframes()) {
            atKeyframe = atKeyframe || keyframe == current;
            keyframeBelow = keyframeBelow || keyframe < current;
            keyframeAbove = keyframeAbove || keyframe > current;
        }
    }

    ui->addKeyframeTB->setEnabled(idle && !atKeyframe);
    ui->removeKeyframeTB->setEnabled(idle && atKeyframe);
    ui->gotoPrevKeyframeTB->setEnabled(idle && keyframeBelow);
    ui->gotoNextKeyframeTB->setEnabled(idle && keyframeAbove);
    const QList<QWidget *> idleControls = {ui->gotoFirstFrameTB, ui->gotoEndFrameTB,
        ui->playForwardTB, ui->playBackwardTB, ui->playLoopTB, ui->playPingPongTB, ui->playOnceTB,
        ui->firstFrameSB, ui->currentFrameSB, ui->endFrameSB, ui->durationSB, ui->autoAnimationTB};
    // Disabling keeps the user out but not the code: setCurrentFrame still fills the disabled box
    // with the frames being played.
    for (QWidget *widget : idleControls)
        widget->setEnabled(idle);
    ui->stopTB->setEnabled(m_currentContainer && playing);
    // Nothing checks the button again afterwards, so the user has to switch auto animation back on
    // after playback.
    if (!idle)
        ui->autoAnimationTB->setChecked(false);
}

void LTTimeline::on_endFrameSB_editingFinished()
{
    if (!m_masterContainer || focusOutBlocked())
        return;
    m_masterContainer->setNumFrames(ui->endFrameSB->value());
    updateTimeline();
    // The count is read back from the container, which has the last word on it. setRange also
    // pulls a box value beyond the new end down to it: 80 becomes 50 when the count drops to 50.
    const int frames = m_masterContainer->numFrames();
    ui->firstFrameSB->setRange(0, frames);
    ui->currentFrameSB->setRange(0, frames);
}

void LTTimeline::on_currentFrameSB_editingFinished()
{
    if (!m_masterContainer || focusOutBlocked())
        return;
    // The box's range already keeps the frame within the scene; the owner is not told here.
    m_masterContainer->setCurrentFrame(ui->currentFrameSB->value());
    ui->timeline->update();
    adjustUI();
}

void LTTimeline::on_addKeyframeTB_clicked()
{
    if (!m_currentContainer)
        return;
    m_currentContainer->setKeyframeAt(ui->currentFrameSB->value());
    ui->timeline->update();
    adjustUI();
}

void LTTimeline::on_removeKeyframeTB_clicked()
{
    if (!m_currentContainer)
        return;
    m_currentContainer->deleteKeyframe(ui->currentFrameSB->value());
    ui->timeline->update();
    adjustUI();
}

void LTTimeline::on_gotoFirstFrameTB_clicked()
{
    setCurrentFrame(ui->firstFrameSB->value());
}

void LTTimeline::on_gotoEndFrameTB_clicked()
{
    setCurrentFrame(ui->endFrameSB->value());
}

void LTTimeline::on_gotoPrevKeyframeTB_clicked()
{
    if (!m_currentContainer)
        return;
    const int current = ui->currentFrameSB->value();
    // The flag is needed because 0 is a valid keyframe and cannot stand for "none". With keys 25,
    // 0 and 10 and the current frame 20, the result is 10.
    bool found = false;
    int previous = 0;
    for (int keyframe : m_currentContainer->keyframes()) {
        if (keyframe < current && (!found || keyframe > previous)) {
            previous = keyframe;
            found = true;
        }
    }
    if (found)
        setCurrentFrame(previous);
}

void LTTimeline::on_gotoNextKeyframeTB_clicked()
{
    if (!m_currentContainer)
        return;
    const int current = ui->currentFrameSB->value();
    // Lies above the largest value the end box accepts. With keys 40, 10 and 25 and the current
    // frame 20, next goes to 40 and then to 25.
    constexpr int none = 999999;
    int next = none;
    for (int keyframe : m_currentContainer->keyframes()) {
        if (keyframe > current && keyframe < next)
            next = keyframe;
    }
    if (next != none)
        setCurrentFrame(next);
}

void LTTimeline::on_playForwardTB_clicked()
{
    startPlayback(true);
}

void LTTimeline::on_playBackwardTB_clicked()
{
    startPlayback(false);
}

void LTTimeline::startPlayback(bool forward)
{
    // While the thread runs it owns the play fields, so they must not be written here.
    if (m_player.isRunning())
        return;
    m_playForward = forward;
    m_playStartFrame = ui->currentFrameSB->value();
    m_playFirstFrame = ui->firstFrameSB->value();
    m_playEndFrame = ui->endFrameSB->value();
    m_playDuration = ui->durationSB->value();
    if (ui->playPingPongTB->isChecked())
        m_playMode = PlayMode::PingPong;
    else if (ui->playOnceTB->isChecked())
        m_playMode = PlayMode::Once;
    else
        m_playMode = PlayMode::Loop;
    m_takePlayerFrames = true;
    // Starting the thread publishes these values to it.
    m_player.play();
    adjustUI();
}

void LTTimeline::on_stopTB_clicked()
{
    // Only asks the player to end. The thread may still be in its step or pause when adjustUI
    // runs, and playbackFinished then brings the controls back. Frames already queued are still
    // shown, unlike after stopPlayback.
    m_player.stop();
    adjustUI();
}

void LTTimeline::playbackFinished()
{
    adjustUI();
}

void LTTimeline::stopPlayback()
{
    haltPlayer();
    adjustUI();
}

void LTTimeline::haltPlayer()
{
    // Waits also for a thread that is finishing already: a thread object must not go while its
    // thread still runs. Returns at once when the player never started.
    m_player.stop();
    m_player.wait();
    // Playback is over here: frames it queued but the interface thread has not taken yet are
    // ignored when they arrive, so none lands on a scene that the caller resets next (the
    // window closing).
    m_takePlayerFrames = false;
}

void LTTimeline::playerFrame(int frame)
{
    if (m_takePlayerFrames)
        setCurrentFrame(frame);
}

bool LTTimeline::playNextFrame(bool first)
{
    // The start frame itself is not emitted, as the step below moves on from it at once. From 5
    // with first 0 and end 7, forward loop shows 6, 7, 0, 1; ping-pong shows 6, 7, 7, 6; once
    // shows 6, 7 and ends on the third step without emitting.
    if (first) {
        m_tickCount = 0;
        m_playFrame = m_playStartFrame;
    }
    if (m_playForward) {
        if (m_playFrame < m_playEndFrame)
            ++m_playFrame;
        else if (m_playMode == PlayMode::Loop)
            m_playFrame = m_playFirstFrame;
        else if (m_playMode == PlayMode::PingPong)
            m_playForward = false; // the end frame shows once more
        else
            return false;
    } else {
        if (m_playFrame > m_playFirstFrame)
            --m_playFrame;
        else if (m_playMode == PlayMode::Loop)
            m_playFrame = m_playEndFrame;
        else if (m_playMode == PlayMode::PingPong)
            m_playForward = true; // the first frame shows once more
        else
            return false;
    }
    // Counted in all three modes, so loop and ping-pong end as well: with a duration of 1000, step
    // 1001 still emits its frame and then returns false.
    ++m_tickCount;
    emit setCurrentFrameSignal(m_playFrame);
    return m_tickCount <= m_playDuration;
}
