/*
 * Builds the fixed-height timeline panel: a column of frame boxes, the stretching LTTimelineWidget
 * ruler and a block of controls in two rows. setupUi creates these from left to right, using two
 * private helpers for the frame boxes and tool buttons, then sets the texts and connects slots by
 * name. It contains layout and initial states only: frame values, icons and reactions to the
 * buttons are left to the code that uses the form. The widgets belong to the form passed in and
 * are reached through the public pointers, valid once setupUi has run.
 */
#pragma once

// The form of the animation timeline panel, written as a form compiler would write it: the first
// and current frame boxes on the left, the frame ruler in the middle, and on the right the end
// frame, keyframe and duration row above the navigation, playback and play-mode row.

#include "lttimelinewidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

class Ui_LTTimeline
{
public:
    QVBoxLayout *verticalLayout_2;
    QHBoxLayout *horizontalLayout;
    QVBoxLayout *verticalLayout;
    QSpinBox *firstFrameSB;
    QSpinBox *currentFrameSB;
    QSpacerItem *verticalSpacer;
    // The ruler is a class of its own, which is why its header is included above instead of a
    // forward declaration: setupUi constructs it.
    LTTimelineWidget *timeline;
    QWidget *controlsWidget;
    QVBoxLayout *verticalLayout_3;
    QHBoxLayout *horizontalLayout_2;
    QSpinBox *endFrameSB;
    QToolButton *autoAnimationTB;
    QToolButton *addKeyframeTB;
    QToolButton *removeKeyframeTB;
    QSpacerItem *horizontalSpacer;
    QLabel *durationLabel;
    QSpinBox *durationSB;
    QHBoxLayout *horizontalLayout_3;
    QToolButton *gotoFirstFrameTB;
    QToolButton *gotoPrevKeyframeTB;
    QToolButton *playBackwardTB;
    QToolButton *stopTB;
    QToolButton *playForwardTB;
    QToolButton *gotoNextKeyframeTB;
    QToolButton *gotoEndFrameTB;
    QSpacerItem *horizontalSpacer_2;
    QToolButton *playLoopTB;
    QToolButton *playPingPongTB;
    QToolButton *playOnceTB;
    QSpacerItem *verticalSpacer_2;

    // Expects a form without a layout and is called once for it. Names and parents are assigned
    // along the way because the connection by name at the end depends on both.
    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("LTTimeline"));
        form->resize(776, 59);
        QSizePolicy formPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        formPolicy.setHorizontalStretch(0);
        formPolicy.setVerticalStretch(0);
        formPolicy.setHeightForWidth(form->sizePolicy().hasHeightForWidth());
        form->setSizePolicy(formPolicy);
        // Equal minimum and maximum heights pin the panel to 59 pixels, while the width is free:
        // 16777215 is Qt's largest widget size, meaning no limit.
        form->setMinimumSize(QSize(0, 59));
        form->setMaximumSize(QSize(16777215, 59));
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        // The top margin of 12 and bottom margin of 0 leave 59 - 12 = 47 pixels for the content.
        // The ruler needs 44 of them and the two button rows 21 + 1 + 21 = 43, so a taller row or
        // a larger margin soon no longer fits.
        verticalLayout_2->setContentsMargins(3, 12, 3, 0);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(8);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

        verticalLayout = new QVBoxLayout();
        verticalLayout->setSpacing(4);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // -1 leaves a side unset, which counts as 0 in a layout nested in another one.
        verticalLayout->setContentsMargins(-1, 0, -1, -1);
        firstFrameSB = new QSpinBox(form);
        setUpFrameBox(firstFrameSB, QStringLiteral("firstFrameSB"));
        verticalLayout->addWidget(firstFrameSB);
        currentFrameSB = new QSpinBox(form);
        setUpFrameBox(currentFrameSB, QStringLiteral("currentFrameSB"));
        verticalLayout->addWidget(currentFrameSB);
        // Takes the height left below the two boxes, so that they stay together at the top.
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        horizontalLayout->addLayout(verticalLayout);

        // The ruler gets the form as its parent widget only. The panel whose containers it shows
        // is a separate pointer, null until setTimeline is called, which does not happen here;
        // until then the ruler paints no frames.
        timeline = new LTTimelineWidget(form);
        timeline->setObjectName(QStringLiteral("timeline"));
        QSizePolicy rulerPolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        // The neighbours on both sides have stretch 0, so extra panel width goes to the ruler,
        // which changes its scale with each resize.
        rulerPolicy.setHorizontalStretch(10);
        rulerPolicy.setVerticalStretch(0);
        rulerPolicy.setHeightForWidth(timeline->sizePolicy().hasHeightForWidth());
        timeline->setSizePolicy(rulerPolicy);
        timeline->setMinimumSize(QSize(0, 44));
        timeline->setMaximumSize(QSize(16777215, 44));
        horizontalLayout->addWidget(timeline);

        // The right-hand widgets are children of this one instead of the form, so hiding or
        // disabling it acts on the whole block.
        controlsWidget = new QWidget(form);
        controlsWidget->setObjectName(QStringLiteral("controlsWidget"));
        verticalLayout_3 = new QVBoxLayout(controlsWidget);
        verticalLayout_3->setSpacing(1);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        // A layout set directly on a widget would otherwise take the style's margins, for which
        // the 47 pixels have no room.
        verticalLayout_3->setContentsMargins(0, 0, 0, 0);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(0);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        endFrameSB = new QSpinBox(controlsWidget);
        setUpFrameBox(endFrameSB, QStringLiteral("endFrameSB"));
        horizontalLayout_2->addWidget(endFrameSB);
        autoAnimationTB = newButton(controlsWidget, QStringLiteral("autoAnimationTB"));
        // Makes the button keep its state: a click switches it on or off instead of just
        // triggering it.
        autoAnimationTB->setCheckable(true);
        horizontalLayout_2->addWidget(autoAnimationTB);
        addKeyframeTB = newButton(controlsWidget, QStringLiteral("addKeyframeTB"));
        horizontalLayout_2->addWidget(addKeyframeTB);
        removeKeyframeTB = newButton(controlsWidget, QStringLiteral("removeKeyframeTB"));
        horizontalLayout_2->addWidget(removeKeyframeTB);
        // Pushes the duration label and box to the right end of the row.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout_2->addItem(horizontalSpacer);
        durationLabel = new QLabel(controlsWidget);
        durationLabel->setObjectName(QStringLiteral("durationLabel"));
        durationLabel->setMinimumSize(QSize(21, 21));
        durationLabel->setMaximumSize(QSize(21, 21));
        horizontalLayout_2->addWidget(durationLabel);
        // Set up without setUpFrameBox: size, alignment and missing arrows match the frame boxes,
        // but the size policy and the default minimum of 0 stay as the spin box has them.
        durationSB = new QSpinBox(controlsWidget);
        durationSB->setObjectName(QStringLiteral("durationSB"));
        durationSB->setMinimumSize(QSize(48, 18));
        durationSB->setMaximumSize(QSize(48, 16777215));
        durationSB->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        durationSB->setButtonSymbols(QAbstractSpinBox::NoButtons);
        horizontalLayout_2->addWidget(durationSB);
        verticalLayout_3->addLayout(horizontalLayout_2);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setSpacing(0);
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        // Indents the second row by 4 pixels; the other sides stay unset.
        horizontalLayout_3->setContentsMargins(4, -1, -1, -1);
        gotoFirstFrameTB = newButton(controlsWidget, QStringLiteral("gotoFirstFrameTB"));
        horizontalLayout_3->addWidget(gotoFirstFrameTB);
        gotoPrevKeyframeTB = newButton(controlsWidget, QStringLiteral("gotoPrevKeyframeTB"));
        horizontalLayout_3->addWidget(gotoPrevKeyframeTB);
        playBackwardTB = newButton(controlsWidget, QStringLiteral("playBackwardTB"));
        horizontalLayout_3->addWidget(playBackwardTB);
        stopTB = newButton(controlsWidget, QStringLiteral("stopTB"));
        horizontalLayout_3->addWidget(stopTB);
        playForwardTB = newButton(controlsWidget, QStringLiteral("playForwardTB"));
        horizontalLayout_3->addWidget(playForwardTB);
        gotoNextKeyframeTB = newButton(controlsWidget, QStringLiteral("gotoNextKeyframeTB"));
        horizontalLayout_3->addWidget(gotoNextKeyframeTB);
        gotoEndFrameTB = newButton(controlsWidget, QStringLiteral("gotoEndFrameTB"));
        horizontalLayout_3->addWidget(gotoEndFrameTB);
        // A fixed gap as wide as one button, separating the playback buttons from the play modes.
        horizontalSpacer_2 = new QSpacerItem(21, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
        horizontalLayout_3->addItem(horizontalSpacer_2);
        playLoopTB = newButton(controlsWidget, QStringLiteral("playLoopTB"));
        playLoopTB->setCheckable(true);
        // Qt ignores setChecked on a button that is not checkable, so setCheckable has to come
        // first. The toggled signal sent here reaches no slot connected by name, as those
        // connections are made at the end. The form sets neither a button group nor autoExclusive,
        // so checking one mode does not by itself uncheck the others.
        playLoopTB->setChecked(true);
        horizontalLayout_3->addWidget(playLoopTB);
        playPingPongTB = newButton(controlsWidget, QStringLiteral("playPingPongTB"));
        playPingPongTB->setCheckable(true);
        horizontalLayout_3->addWidget(playPingPongTB);
        playOnceTB = newButton(controlsWidget, QStringLiteral("playOnceTB"));
        playOnceTB->setCheckable(true);
        horizontalLayout_3->addWidget(playOnceTB);
        verticalLayout_3->addLayout(horizontalLayout_3);

        // Absorbs the few pixels left of the height, keeping both rows at the top.
        verticalSpacer_2 = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout_3->addItem(verticalSpacer_2);
        horizontalLayout->addWidget(controlsWidget);
        verticalLayout_2->addLayout(horizontalLayout);

        retranslateUi(form);
        // Connects slots of the form such as on_stopTB_clicked to the child of that name. It runs
        // last, when the children exist and are named; a renamed widget loses its slot without a
        // build error.
        QMetaObject::connectSlotsByName(form);
    }

    // Needs the widgets of setupUi. It can be repeated after a language change, but then
    // overwrites tooltips and button texts that other code has set in the meantime.
    void retranslateUi(QWidget *form)
    {
        form->setWindowTitle(QCoreApplication::translate("LTTimeline", "Form"));
        firstFrameSB->setToolTip(QCoreApplication::translate("LTTimeline", "First frame"));
        currentFrameSB->setToolTip(QCoreApplication::translate("LTTimeline", "Current frame"));
        endFrameSB->setToolTip(QCoreApplication::translate("LTTimeline", "End frame"));
        autoAnimationTB->setToolTip(QCoreApplication::translate("LTTimeline", "Auto Animation"));
        // With the default button style this text shows only while the button has no icon; the
        // same holds for the other tool buttons.
        autoAnimationTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        addKeyframeTB->setToolTip(QCoreApplication::translate("LTTimeline", "Add Keyframe"));
        addKeyframeTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        removeKeyframeTB->setToolTip(QCoreApplication::translate("LTTimeline", "Remove Keyframe"));
        removeKeyframeTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        durationLabel->setText(QString());
        durationSB->setToolTip(QCoreApplication::translate("LTTimeline", "Animation Length"));
        gotoFirstFrameTB->setToolTip(QCoreApplication::translate("LTTimeline", "Goto First Frame"));
        gotoFirstFrameTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        gotoPrevKeyframeTB->setToolTip(
            QCoreApplication::translate("LTTimeline", "Goto Previous Keyframe"));
        gotoPrevKeyframeTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        playBackwardTB->setToolTip(QCoreApplication::translate("LTTimeline", "Play Backward"));
        playBackwardTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        stopTB->setToolTip(QCoreApplication::translate("LTTimeline", "Stop"));
        stopTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        playForwardTB->setToolTip(QCoreApplication::translate("LTTimeline", "Play Forward"));
        playForwardTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        gotoNextKeyframeTB->setToolTip(
            QCoreApplication::translate("LTTimeline", "Goto Next Keyframe"));
        gotoNextKeyframeTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        gotoEndFrameTB->setToolTip(QCoreApplication::translate("LTTimeline", "Goto End Frame"));
        gotoEndFrameTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        playLoopTB->setToolTip(QCoreApplication::translate("LTTimeline", "Play Loop"));
        playLoopTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        playPingPongTB->setToolTip(QCoreApplication::translate("LTTimeline", "Play Ping Pong"));
        playPingPongTB->setText(QCoreApplication::translate("LTTimeline", "..."));
        playOnceTB->setToolTip(QCoreApplication::translate("LTTimeline", "Play Once"));
        playOnceTB->setText(QCoreApplication::translate("LTTimeline", "..."));
    }

private:
    // The three frame boxes: 48 pixels wide, at least 18 high, numbers on the right, no arrows.
    static void setUpFrameBox(QSpinBox *box, const QString &name)
    {
        box->setObjectName(name);
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        // The new policy starts without height-for-width and replaces the box's own entirely, so
        // the flag is copied over.
        policy.setHeightForWidth(box->sizePolicy().hasHeightForWidth());
        box->setSizePolicy(policy);
        box->setMinimumSize(QSize(48, 18));
        box->setMaximumSize(QSize(48, 16777215));
        // AlignTrailing has the same value as AlignRight in Qt, so the numbers are right-aligned,
        // and mirrored in right-to-left layouts.
        box->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Lifts the initial value from 0 to 1 as well. The maximum is not set, so Qt's default of
        // 99 applies until other code raises it; a larger value set before that is cut to 99.
        box->setMinimum(1);
    }

    // Every tool button of the form is 21 x 21 pixels.
    static QToolButton *newButton(QWidget *parent, const QString &name)
    {
        // The parent owns the button; the returned pointer is for the member and for the layout,
        // to which the caller still has to add it.
        auto *button = new QToolButton(parent);
        button->setObjectName(name);
        button->setMinimumSize(QSize(21, 21));
        button->setMaximumSize(QSize(21, 21));
        return button;
    }
};

namespace Ui {
class LTTimeline : public Ui_LTTimeline
{ };
} // namespace Ui
