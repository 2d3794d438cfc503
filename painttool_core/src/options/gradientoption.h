#pragma once

// The gradient options of the paint tools: the list of colour stops edited in gradient strips
// (GradientOption; the gradient fill tool's colours, the brushes' falloff), and the fill tool's
// choice of gradient shape and spread (GradientStylesOption).
//
// A GradientOption makes any number of strips, registered with the option framework, which
// deletes those still alive with the option; the first live strip holds the current stops. The
// option is also an observer of a Model<QList<ColorPoint>>, so one stop list can be shared by
// several brush tools. A GradientStylesOption owns its two combo-box sub-options. GUI thread
// only; nothing is locked.

#include "options/comboboxoption.h"
#include "options/gradientbuilderwidget.h"
#include "options/option.h"

#include <QGradient>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QString>

class GradientOption : public Option, public ModelItem<QList<ColorPoint>>
{
    Q_OBJECT

public:
    // The most stops a stored list may bring (each takes at least this many bytes of the stream:
    // a QPointF, a QColor and the move bits).
    static constexpr int MinimumStopBytes = 16 + 11 + 4;

    GradientOption(GradientPoint::TypeValue type, const QString &name, QObject *parent = nullptr);

    // A new strip of the option's kind, with its own two default handles (the stored stops reach
    // it with the next setPoints, deserialize or model push).
    QWidget *makeWidget() override;

    // Stores the list and hands it to every live strip; each strip's rebuild announces changed()
    // twice per stop.
    void setPoints(const QList<ColorPoint> &list);
    // The first live strip's stops; empty without a strip.
    QList<ColorPoint> points() const;
    // The first live strip's point and opacity at x; (0, 0) and 0 without a strip.
    QPointF pointAt(double x) const;
    double alphaAt(double x) const;

    // The stops last handed to the option (the strips' edits do not reach it).
    QList<ColorPoint> storedPoints() const { return m_stops; }
    QList<QPointer<GradientBuilderWidget>> widgets() const { return m_widgets; }

    // The model's push: rebuilds the strips without pushing back to the model.
    void updateItem(const QList<ColorPoint> &list) override;

    // The stop list in Qt's list form: the first live strip's stops when a strip exists (so that
    // stops edited in it survive a document switch), otherwise the stored list.
    void serialize(QDataStream *stream) const override;
    // Reads a stop list (from per-document states and brush presets in the settings): the count
    // is capped by the bytes left, a stop cut off by the end of the stream is dropped, stops
    // whose position is not finite are dropped and positions are kept within 0..1. A stream that
    // does not even hold the count changes nothing.
    void deserialize(QDataStream *stream) override;

    // The reading rules of deserialize, for whoever holds a stop list of the same form.
    static QList<ColorPoint> readStops(QDataStream *stream, bool *countRead = nullptr);

signals:
    void changed();

private slots:
    void changePoints();
    void itemMove(QPointF p);

private:
    void connectChangedToModel();

    GradientPoint::TypeValue m_typeValue;
    QList<QPointer<GradientBuilderWidget>> m_widgets;
    QList<ColorPoint> m_stops;
    QMetaObject::Connection m_changedToModel;
};

// The gradient fill tool's "Type" (linear, radial) and "Mode" (pad, reflect, repeat) choices.
// Its stream state is the framework's: the two combo rows in order, each a qint32.
class GradientStylesOption : public Option
{
    Q_OBJECT

public:
    explicit GradientStylesOption(const QString &name, QObject *parent = nullptr);

    ComboBoxOption *typeOption() const { return m_typeOption; }
    ComboBoxOption *modeOption() const { return m_modeOption; }

    QGradient::Type type() const { return m_currentType; }
    QGradient::Spread spread() const { return m_currentSpread; }
    // Store the value and move the boxes to its row; the boxes' signals then announce changed().
    void setType(QGradient::Type t);
    void setSpread(QGradient::Spread s);

    // Makes the row of the current type and spread current in the two combo options; a name no
    // row has changes nothing.
    void updateView();

signals:
    void changed();

protected slots:
    void onTypeChanged(QString typeName);
    void onSpreadChanged(QString spreadName);

private:
    ComboBoxOption *m_typeOption;
    ComboBoxOption *m_modeOption;
    QMap<QGradient::Type, QString> m_typeNames;
    QMap<QGradient::Spread, QString> m_spreadNames;
    QGradient::Type m_currentType = QGradient::LinearGradient;
    QGradient::Spread m_currentSpread = QGradient::PadSpread;
};
