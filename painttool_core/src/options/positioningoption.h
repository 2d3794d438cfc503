#pragma once

// The settings and context menu behind the canvas's rulers, guides and grid.
//
// PositioningOption holds what the user edits in the "Rulers/Grid/Guides Settings..." panel
// (grid colour, spacing, subdivisions and units, guide colour, snapping distances and flags,
// ruler units), the menu that opens on a right click on a ruler, and the last reported state of
// the two ruler bars, the guides and the grid as opaque byte arrays. Being an option, its
// stream state is kept per document, so switching documents restores rulers, guides and grid.
// The sub-options, wrappers and menu have no QObject parent and die with the option. GUI
// thread only.

#include "options/option.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>

class BoolOption;
class ColorOption;
class ComboBoxOption;
class GroupBoxOption;
class IntOption;
class QAction;
class QActionGroup;
class QMenu;

// Grid colour, "Gridline Every" (0..200), "Subdivisions", "Snapping Distance" and "Units".
class GridOption : public Option
{
    Q_OBJECT

public:
    GridOption(const QString &name, QObject *parent = nullptr);
    ~GridOption() override;

    QColor color() const;
    int distance() const;
    int subdivisions() const;
    int offsetSnapping() const;
    // The text of the units row.
    QString units() const;
    // Appends one row per string, with invalid data; none is made current.
    void setUnitsList(const QStringList &units);

    ColorOption *colorOption() const { return m_color; }
    IntOption *distanceOption() const { return m_distance; }
    IntOption *subdivisionsOption() const { return m_subdivisions; }
    IntOption *offsetSnappingOption() const { return m_offsetSnapping; }
    ComboBoxOption *unitsOption() const { return m_units; }

signals:
    void colorChanged(QColor color);
    void distanceChanged(int distance);
    void subdivisionsChanged(int subdivisions);
    void unitsChanged(QString units);
    void offsetSnappingChanged(int distance);

private:
    ColorOption *m_color;
    IntOption *m_distance;
    IntOption *m_subdivisions;
    IntOption *m_offsetSnapping;
    ComboBoxOption *m_units;
};

// The guide colour (named after the option itself) and the guides' "Snapping Distance".
class GuidesOption : public Option
{
    Q_OBJECT

public:
    // The colour guides start with.
    static const QColor COLOR;

    GuidesOption(const QString &name, QObject *parent = nullptr);
    ~GuidesOption() override;

    QColor color() const;
    // An integral value; callers convert it back to int.
    double offsetSnapping() const;
    void createActions() { }

    ColorOption *colorOption() const { return m_color; }
    IntOption *offsetSnappingOption() const { return m_offsetSnapping; }

signals:
    void colorChanged(QColor c);
    void offsetSnappingChanged(int distance);

private:
    ColorOption *m_color;
    IntOption *m_offsetSnapping;
};

// The ruler units: a units row and the "Rulers Units" menu, which follow each other both ways.
class RulersOption : public Option
{
    Q_OBJECT

public:
    RulersOption(const QString &name, QObject *parent = nullptr);
    ~RulersOption() override;

    QString units() const;
    // Appends a row with invalid data, not current.
    void addValue(const QString &text);
    QMenu *menu() const { return m_menu; }
    // Always empty.
    QList<QAction *> actions() const { return m_actions; }

    ComboBoxOption *unitsOption() const { return m_units; }

signals:
    void unitsChanged(QString units);

private slots:
    void setCurrentUnits(QAction *acc);
    void setCurrentAction(QString s);

private:
    ComboBoxOption *m_units;
    QList<QAction *> m_actions;
    QMenu *m_menu;
    QActionGroup *m_group;
};

// Snapping to guides, grid and document boundaries, with the "Snap To" menu whose check marks
// follow the flags.
class SnappingOption : public Option
{
    Q_OBJECT

public:
    SnappingOption(const QString &name, QObject *parent = nullptr);
    ~SnappingOption() override;

    bool isSnapToGrid() const;
    bool isSnapToGuides() const;
    bool isSnapToBoundaries() const;
    QMenu *menu() const { return m_menu; }
    QList<QAction *> actions() const { return QList<QAction *>(); }

public slots:
    void setSnapToGuides(bool b);
    void setSnapToGrid(bool b);

signals:
    void snapToGrid(bool b);
    void snapToGuides(bool b);
    void snapToBoundaries(bool b);

private:
    BoolOption *m_grid;
    BoolOption *m_guides;
    BoolOption *m_boundaries;
    QMenu *m_menu;
    Option *m_heading;
};

class PositioningOption : public Option
{
    Q_OBJECT

public:
    PositioningOption(const QString &name, QObject *parent = nullptr);
    ~PositioningOption() override;

    QColor gridColor() const;
    int gridDistance() const;
    int gridSubdivisions() const;
    QString gridUnits() const;

    // Writes the sub-options, the four stored states and the check state of every menu action.
    void serialize(QDataStream *stream) const override;
    // Reads what serialize wrote and re-announces it. A stream that holds nothing for this
    // option (a state stored before the option existed) changes nothing and announces nothing;
    // a stream cut inside the stored states hands none of them on.
    void deserialize(QDataStream *stream) override;

    QMenu *menu() const { return m_menu; }
    QList<QAction *> actions() const;

    GridOption *gridOption() const { return m_grid; }
    SnappingOption *snappingOption() const { return m_snapping; }
    RulersOption *rulersOption() const { return m_rulers; }
    GuidesOption *guidesOption() const { return m_guides; }

public slots:
    // Each replaces the matching stored state; nothing is emitted.
    void saveRulerH(QByteArray arr) { m_rulerH = arr; }
    void saveRulerV(QByteArray arr) { m_rulerV = arr; }
    void saveGuides(QByteArray arr) { m_guidesState = arr; }
    void saveGrid(QByteArray arr) { m_gridState = arr; }
    // Runs the menu at the global position p through the user prompts.
    void showMenu(QPoint p);

signals:
    void gridColorChanged(QColor c);
    void gridGeometryChanged();
    void guidesColorChanged(QColor c);
    void rulersUnitsChanged(QString s);
    void snapToGrid(bool b);
    void snapToGuides(bool b);
    void snapToBoundaries(bool b);
    void guidesOffsetSnappingChanged(int distance);
    void gridOffsetSnappingChanged(int distance);
    void showGuides(bool b);
    void clearGuides();
    void showDialogNewGuide();
    void showGrid(bool b);
    void showSettings();
    void deserializeRulerH(QByteArray arr);
    void deserializeRulerV(QByteArray arr);
    void deserializeGuides(QByteArray arr);
    void deserializeGrid(QByteArray arr);

private slots:
    void emitGridGeometryChanged(int);
    void emitGridGeometryChanged(QString);
    void closeParentMenu(QAction *);

private:
    void buildMenu();

    GridOption *m_grid;
    SnappingOption *m_snapping;
    RulersOption *m_rulers;
    GuidesOption *m_guides;
    GroupBoxOption *m_gridBox;
    GroupBoxOption *m_snappingBox;
    GroupBoxOption *m_rulersBox;
    GroupBoxOption *m_guidesBox;
    QByteArray m_rulerH;
    QByteArray m_rulerV;
    QByteArray m_guidesState;
    QByteArray m_gridState;
    QMenu *m_menu;
};
