#pragma once

// The stroke settings of the pen tool: width, pen style and cap style kept as one QPen shared
// through a Model<QPen> (LineStyleOption), and the chooser of the pen's join style
// (LineJoinOption).
//
// Each option holds its sub-options as QObject children; their widgets sit in the option's
// panels. The stream state is that of the sub-options in the order they were added (the pen
// itself is not written). GUI thread only.

#include "options/comboboxoption.h"
#include "options/option.h"
#include "options/valueoptions.h"

#include <QMap>
#include <QPen>
#include <QString>

// Width, style and cap of one pen. Inert until initialize; only the styles Solid, Dash, Dot and
// the caps Square, Round have names and can be chosen. Every change made in its sub-options
// is announced with changed(QPen) and reaches the model, so every option bound to the same pen
// shows the same width, style and cap.
class LineStyleOption : public Option, public ModelItem<QPen>
{
    Q_OBJECT

public:
    // Which sub-options initialize adds (bits).
    enum Parts {
        Width = 1,
        Style = 2,
        CapStyle = 4,
    };

    // The sub-options' names, translated once when the program starts.
    static const QString WIDTH_NAME;
    static const QString STYLE_NAME;
    static const QString CAP_STYLE_NAME;

    explicit LineStyleOption(const QString &name, QObject *parent = nullptr);
    LineStyleOption(Option::Layout layout, const QString &name, QObject *parent = nullptr);

    // Fills the name tables and the boxes and adds the sub-options that parts names, in the
    // order width, style, cap. Called once.
    void initialize(int parts);

    int width() const { return m_pen.width(); }
    Qt::PenStyle style() const { return m_pen.style(); }
    QPen pen() const { return m_pen; }

    IntOption *widthOption() const { return m_width; }
    ComboBoxOption *styleOption() const { return m_style; }
    ComboBoxOption *capStyleOption() const { return m_capStyle; }

    // The model's push: the pen is stored first, so the sub-options' answers find it unchanged
    // and nothing is announced.
    void updateItem(const QPen &pen) override;

public slots:
    // Writes pen to the bound model.
    void modelItemChanged(QPen pen);
    // A different width, style or cap is set on the pen and announced; an unknown name keeps
    // the pen's style or cap.
    void onWidthChanged(int width);
    void onStyleChanged(QString styleName);
    void onCapStyleChanged(QString styleName);

signals:
    void changed(QPen pen);

private:
    void makeSuboptions();
    // Selects the names of the pen's style and cap in their boxes; a missing name leaves the
    // box as it is.
    void updateView();

    IntOption *m_width = nullptr;
    ComboBoxOption *m_style = nullptr;
    ComboBoxOption *m_capStyle = nullptr;
    QPen m_pen;
    QMap<Qt::PenStyle, QString> m_styleNames;
    QMap<Qt::PenCapStyle, QString> m_capNames;
};

// The pen's join style, Miter, Bevel or Round (Round at first), chosen in one "Join" box.
class LineJoinOption : public Option
{
    Q_OBJECT

public:
    explicit LineJoinOption(const QString &name, QObject *parent = nullptr);

    // The join of the chosen row, for the tool that strokes with it; it follows a loaded state
    // even while no box exists.
    Qt::PenJoinStyle joinStyle() const;
    ComboBoxOption *joinOption() const { return m_join; }

public slots:
    // The join becomes that of the name (unchanged for an unknown name), and its row is
    // selected again.
    void onStyleChanged(QString styleName);

private:
    ComboBoxOption *m_join;
    QMap<Qt::PenJoinStyle, QString> m_joinNames;
    Qt::PenJoinStyle m_joinStyle = Qt::RoundJoin;
};
