#pragma once

// The animation timeline panel under the main window's work area: frame boxes, the frame ruler,
// keyframe buttons and playback on a thread of its own.

#include "lttimelineplayer.h"

#include <QWidget>

class LTTimelineOwner;
class QButtonGroup;
class Ui_LTTimeline;

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// Works on two borrowed parameter containers: the master container holds the scene's frame count
// and current frame; the shown container (the selected object's, or the master container when
// nothing is selected) is the one whose keyframes the panel adds, removes, steps through and
// draws. Every change of the current frame goes to the owner (borrowed, set once by the window
// right after building the panel), which redraws the scene.
//
// Threads: the interface thread owns the widgets and runs every slot. Playback runs on the
// player's thread, which only calls playNextFrame: that step reads nothing but the values copied
// into the panel when playback started, and hands each frame to the interface thread through the
// queued setCurrentFrameSignal. While the player runs, every control but Stop is disabled.
// stopPlayback() (and the destructor, first of all) stops the player and waits for its thread,
// which never waits for the interface thread, so the wait ends within one step.
class LTTimeline : public QWidget
{
    Q_OBJECT

public:
    explicit LTTimeline(QWidget *parent = nullptr);
    // Stops playback and waits for the player's thread before anything goes.
    ~LTTimeline() override;

    void setOwner(LTTimelineOwner *owner) { m_owner = owner; }

    // The container of the scene's frames (null allowed): the frame boxes take its frame count
    // and current frame, the duration starts at 1000, and it becomes the shown container.
    void setMasterContainer(VAZevir::IParameterContainer *container);
    // Puts the ruler back to its start at its present zoom and repaints it.
    void updateTimeline();

    // The shown container and the master container (either may be null).
    VAZevir::IParameterContainer *currentContainer() const { return m_currentContainer; }
    VAZevir::IParameterContainer *masterContainer() const { return m_masterContainer; }

    bool autoAnimationIsEnabled() const;

    // One playback step, on the player's thread; first is true on the first step. Moves the play
    // frame by the direction and the play mode, emits it and returns whether to go on: false when
    // "once" reaches the end, or once the steps exceed the duration (that step's frame is still
    // emitted).
    bool playNextFrame(bool first);
    // Stops the player and waits until its thread has ended; returns at once when it is idle.
    // Frames of the playback that have not reached the interface thread yet are dropped.
    void stopPlayback();

public slots:
    // The container to show; null shows the master container.
    void selectedContainerChanged(VAZevir::IParameterContainer *container);
    // The frame in the current-frame box.
    int currentFrame() const;
    // Moves the scene to frame, clamped to 0 .. the master container's frame count, and tells the
    // owner. Nothing without a master container.
    void setCurrentFrame(int frame);
    // A keyframe at the current frame on the shown container, as the Add Keyframe button does.
    void addKeyframe();

signals:
    // Each frame that playback reaches; queued to the interface thread, where it becomes the
    // current frame unless the player has been halted meanwhile.
    void setCurrentFrameSignal(int frame);

private slots:
    void on_endFrameSB_editingFinished();
    void on_currentFrameSB_editingFinished();
    void on_addKeyframeTB_clicked();
    void on_removeKeyframeTB_clicked();
    void on_gotoFirstFrameTB_clicked();
    void on_gotoEndFrameTB_clicked();
    void on_gotoPrevKeyframeTB_clicked();
    void on_gotoNextKeyframeTB_clicked();
    void on_playForwardTB_clicked();
    void on_playBackwardTB_clicked();
    void on_stopTB_clicked();
    void playbackFinished();
    // A frame from the player, queued to the interface thread: set as the current frame unless
    // the player has been halted since.
    void playerFrame(int frame);

private:
    enum class PlayMode { Loop, PingPong, Once };

    // Enables the controls by the shown container's keyframes and the current frame; while the
    // player runs only Stop is enabled and auto animation is switched off.
    void adjustUI();
    // Copies what playback reads into the panel, then starts the player; nothing while it runs.
    void startPlayback(bool forward);
    // Stops the player, waits for its thread and makes the panel ignore the frames still queued
    // for it.
    void haltPlayer();
    // Whether the owner holds back the frame boxes' edits for now.
    bool focusOutBlocked() const;

    Ui_LTTimeline *ui;
    LTTimelineOwner *m_owner;
    VAZevir::IParameterContainer *m_currentContainer;
    VAZevir::IParameterContainer *m_masterContainer;
    // Written on the interface thread only while the player is idle, then by the player's thread
    // alone until it has finished.
    bool m_playForward;
    int m_playFrame;
    int m_tickCount;
    // Copied from the controls when playback starts; the controls stay disabled meanwhile.
    int m_playStartFrame;
    int m_playFirstFrame;
    int m_playEndFrame;
    int m_playDuration;
    PlayMode m_playMode;
    // Whether the player's frames become the current frame: set when playback starts, cleared
    // when the player is halted. Interface thread only.
    bool m_takePlayerFrames;
    QButtonGroup *m_playModeGroup;
    LTTimelinePlayer m_player;
};
