#pragma once

// The size option: a width and height pair with lower and upper limits, optionally kept in
// proportion, shared through a Model<SizeOptionConfig>; and the two spin boxes of the option
// panels: SpinBoxEx, whose signals a slider drag mutes, and SpinBoxMutableStep, the zoom spin
// box that steps along a ladder of percentages. GUI thread only.

#include "options/option.h"

#include <QMetaType>
#include <QPointer>
#include <QSize>
#include <QSpinBox>
#include <QWidget>

class QCheckBox;
class QLabel;

enum SizeOptionSyncPolicy {
    // Width and height are independent; the default.
    SyncNone = 0,
    // A change of one side moves the other by the same share of its limit range.
    SyncProportional = 1,
    // Independent, because the user unchecked the sync box.
    SyncOff = 2,
};

// A size with its limits and sync policy, copied freely. Nothing clamps the value to the
// limits; the spin boxes do that when they show it.
struct SizeOptionConfig
{
    SizeOptionConfig();
    SizeOptionConfig(const QSize &minimum, const QSize &maximum, const QSize &value,
        SizeOptionSyncPolicy policy);

    bool operator==(const SizeOptionConfig &other) const;
    bool operator!=(const SizeOptionConfig &other) const { return !(*this == other); }

    QSize value;
    QSize minimum;
    QSize maximum;
    SizeOptionSyncPolicy policy;
};

Q_DECLARE_METATYPE(SizeOptionConfig)

// The widget of a size option: width label and spin box, the (hidden) sync box, height label
// and spin box, in a row. It announces every value its spin boxes show.
class SizeOptionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SizeOptionWidget(QWidget *parent = nullptr);

    // Limits first, then the value, then the sync box.
    void setConfig(const SizeOptionConfig &config);
    // A label is shown with its text, hidden when the text is empty.
    void setLabels(const QString &widthLabel, const QString &heightLabel);
    void setWidthSuffix(const QString &suffix);
    void setHeightSuffix(const QString &suffix);

    QSpinBox *widthSpinBox() const { return m_width; }
    QSpinBox *heightSpinBox() const { return m_height; }
    QCheckBox *syncCheckBox() const { return m_sync; }
    QLabel *widthLabel() const { return m_widthLabel; }
    QLabel *heightLabel() const { return m_heightLabel; }

signals:
    void widthChanged(int width);
    void heightChanged(int height);
    void syncChanged(bool sync);

private:
    QSpinBox *m_width;
    QSpinBox *m_height;
    QCheckBox *m_sync;
    QLabel *m_widthLabel;
    QLabel *m_heightLabel;
};

// A width and height setting. Owns the widgets it made (through the option base); labels,
// suffixes and the sync policy are set by the tool and not written to the stream.
class SizeOption : public Option, public ModelItem<SizeOptionConfig>
{
    Q_OBJECT

public:
    explicit SizeOption(QObject *parent = nullptr);
    explicit SizeOption(const QString &name, QObject *parent = nullptr);

    QSize value() const { return m_config.value; }
    SizeOptionConfig config() const { return m_config; }

    // Each replaces one part of the configuration and passes it to setConfig.
    void setValue(const QSize &value);
    void setMinimum(const QSize &minimum);
    void setMaximim(const QSize &maximum);
    void setSync(SizeOptionSyncPolicy policy);
    void setSyncPolicy(SizeOptionSyncPolicy policy);

    void setLabels(const QString &widthLabel, const QString &heightLabel);
    void setWidthSuffix(const QString &suffix);
    void setHeightSuffix(const QString &suffix);

    // A new unbound option without parent (the caller owns it) with the same name,
    // configuration, labels and suffixes.
    SizeOption *duplicate() const;

    QWidget *makeWidget() override;
    // Minimum, maximum and value, each as two qint32 (width, height).
    void serialize(QDataStream *stream) const override;
    // Reads the three sizes and keeps the current sync policy.
    void deserialize(QDataStream *stream) override;

    void updateItem(const SizeOptionConfig &config) override;

public slots:
    // Takes the parts that differ; when any did, every widget shows the result and changed
    // announces it (and so the model receives it). An equal configuration changes nothing.
    void setConfig(SizeOptionConfig config);
    void modelItemChanged(SizeOptionConfig config);

signals:
    void changed(SizeOptionConfig config);

private slots:
    void onWidthChanged(int w);
    void onHeightChanged(int h);
    void onSyncChanged(bool isSynk);

private:
    void connectOwnSignals();

    SizeOptionConfig m_config;
    QList<QPointer<SizeOptionWidget>> m_widgets;
    QString m_widthSuffix;
    QString m_heightSuffix;
    QString m_widthLabel;
    QString m_heightLabel;
};

// The spin box of the integer panels. blockOutSignals lets a slider drag mute it and have it
// re-announce its value when the drag ends.
class SpinBoxEx : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBoxEx(QWidget *parent = nullptr);

public slots:
    // Blocks (or unblocks) the signals, then announces the current value; while blocked the
    // announcement is swallowed, so it gets out exactly when the signals are unblocked.
    void blockOutSignals(bool block);
};

// The zoom spin box: below 100 its steps follow the ladder 100, 66, 50, 33, 25, 16, 12; above
// it they go by whole hundreds. One step per stepBy, whatever its size.
class SpinBoxMutableStep : public SpinBoxEx
{
    Q_OBJECT

public:
    // The top of the ladder; also the zoom tool's middle.
    static constexpr int DEFAULT_MIDDLE = 100;

    explicit SpinBoxMutableStep(QWidget *parent = nullptr);

    // One step up for steps > 0, one down otherwise; announces the value even when setValue
    // already did.
    void stepBy(int steps) override;

private:
    QList<int> m_steps;
};
