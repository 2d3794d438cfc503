#pragma once

// The value options most tool settings are made of: a check box (BoolOption), an integer as a
// slider with a spin box (IntOption), the zoom as slider, spin box and two zoom buttons
// (ScaleIntOption) and a real number as slider with a real-valued spin box (DoubleOption).
//
// Each holds its value, makes any number of widgets that show it and keeps them in step, writes
// the value to the option stream (bool, qint32, qint32, double; range, middle, step, suffix and
// flags are the tool's and not written) and can be bound to a Model<T> shared with others.
// The numeric options own their panel objects; the panel widgets go with the option's widget
// tracking, or with whatever container they were put into. GUI thread only.

#include "options/option.h"
#include "options/templateoption.h"
#include "options/toolwidget.h"

#include <QCheckBox>
#include <QList>
#include <QPointer>
#include <QString>

// A check box. It is also the enabler that Option::addSuboption ties sub-options to: every
// changed(bool) re-applies their enabled state.
class BoolOption : public Option, public ModelItem<bool>
{
    Q_OBJECT

public:
    BoolOption(bool value, const QString &name, QObject *parent = nullptr);

    bool value() const { return m_value; }

    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    // Reads the value, shows it in every box and announces it.
    void deserialize(QDataStream *stream) override;

    // A push of the value the option already holds is not answered: two check-box options on
    // one model would otherwise answer each other's write-back without end.
    void updateItem(const bool &value) override;

    // Never a widget.
    QWidget *widget() const { return nullptr; }

public slots:
    // Stores the value, shows it in every box without their signals and announces it, even
    // when it did not change.
    void setValue(bool value);
    void modelItemChanged(bool value);

signals:
    void changed(bool value);

private slots:
    void synchronizeWidgets(bool value);

private:
    bool m_value;
    QList<QPointer<QCheckBox>> m_checkBoxes;
};

// An integer shown as slider and spin box. Its value follows what its panels report (the spin
// box value rounded to the step), and such a report is written to the model.
class IntOption : public Option, public ModelItem<int>
{
    Q_OBJECT

public:
    // Which parts of a panel show (setFlags).
    enum Flags {
        ShowSlider = 1,
        ShowSpinBox = 2,
    };

    // The middle a new option starts with.
    static constexpr int DEFAULT_MIDDLE = 50;

    IntOption(int value, const QString &name, QObject *parent = nullptr);
    ~IntOption() override;

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int middle() const { return m_middle; }
    int singleStep() const { return m_singleStep; }
    QString spinBoxSuffix() const { return m_spinBoxSuffix; }
    int flags() const { return m_flags; }

    // Each stores the setting and hands it to every panel. setValue emits nothing itself; a
    // panel whose spin box changes reports back.
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setMiddle(int middle);
    void setSingleStep(int step);
    void setFlags(int flags);
    void setSpinBoxSuffix(const QString &suffix);

    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    void deserialize(QDataStream *stream) override;
    void updateItem(const int &value) override;

    QWidget *widget() const { return nullptr; }

public slots:
    void setValue(int value);
    // On the panels only.
    void setEnabled(bool enabled) override;
    void setDisabled(bool disabled) override;
    void setVisible(bool visible) override;

signals:
    void changed(int value);
    void beginChange();
    void endChange();

private slots:
    void synchronizeWidgets(int value);
    void modelItemChanged(int value);

private:
    int m_value;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_middle = DEFAULT_MIDDLE;
    int m_singleStep = 1;
    QString m_spinBoxSuffix;
    int m_flags = ShowSlider | ShowSpinBox;
    QList<IntOptionTemplate<ToolWidget> *> m_templates;
};

// The zoom in per cent: slider, ladder spin box and increase and reduce buttons. The buttons
// step by a fixed 10 without clamping (the spin box shows the clamp and reports it back).
class ScaleIntOption : public Option, public ModelItem<int>
{
    Q_OBJECT

public:
    ScaleIntOption(int value, const QString &name, QObject *parent = nullptr);
    ~ScaleIntOption() override;

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int middle() const { return m_middle; }
    int singleStep() const { return m_singleStep; }
    QString spinBoxSuffix() const { return m_spinBoxSuffix; }

    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setMiddle(int middle);
    void setSingleStep(int step);
    void setSpinBoxSuffix(const QString &suffix);

    // The container of panel and buttons; kept apart from the base's widget tracking.
    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    void deserialize(QDataStream *stream) override;
    void updateItem(const int &value) override;

    QWidget *widget() const { return nullptr; }

public slots:
    // Nothing happens for the value it holds; otherwise stores, hands it to the panels and
    // announces it.
    void setValue(int value);
    void increaseByStep();
    void reduceByStep();
    // On the panels only, not the buttons.
    void setEnabled(bool enabled) override;
    void setDisabled(bool disabled) override;

signals:
    void changed(int value);
    void beginChange();
    void endChange();

private slots:
    void modelItemChanged(int value);

private:
    int m_value;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_middle = 50;
    int m_singleStep = 1;
    QString m_spinBoxSuffix;
    QList<ScaleOptionTemplate<ToolWidget> *> m_templates;
    QList<QPointer<QWidget>> m_containers;
};

// A real number shown as slider and real-valued spin box. A panel reports only when its slider
// position changes; every report becomes the value and is written to the model.
class DoubleOption : public Option, public ModelItem<double>
{
    Q_OBJECT

public:
    DoubleOption(double value, const QString &name, QObject *parent = nullptr);
    ~DoubleOption() override;

    double value() const { return m_value; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double middle() const { return m_middle; }
    double singleStep() const { return m_singleStep; }
    QString spinBoxSuffix() const { return m_spinBoxSuffix; }
    int flags() const { return m_flags; }

    void setMinimum(double minimum);
    void setMaximum(double maximum);
    void setMiddle(double middle);
    void setSingleStep(double step);
    void setFlags(int flags);
    void setSpinBoxSuffix(const QString &suffix);

    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    void deserialize(QDataStream *stream) override;
    void updateItem(const double &value) override;

    QWidget *widget() const { return nullptr; }

public slots:
    void setValue(double value);
    void setEnabled(bool enabled) override;
    void setDisabled(bool disabled) override;
    void setVisible(bool visible) override;

signals:
    void changed(double value);
    void beginChange();
    void endChange();

private slots:
    void synchronizeWidgets(double value);
    void modelItemChanged(double value);

private:
    double m_value;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_middle = 50.0;
    double m_singleStep = 0.1;
    QString m_spinBoxSuffix;
    int m_flags = 3;
    QList<DoubleOptionTemplate<ToolWidget> *> m_templates;
};
