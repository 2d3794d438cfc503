#pragma once

// The three selection tools of the paint editor: rectangle, ellipse and lasso. Each adds to the
// selector base only its drawing style, the one-key shortcut of its activation action and its
// identity (name, description, icon from the skin, uuid). The selection tool makes one of each
// with itself as parent and its settings object. The polyline kind has a name, an icon and a
// uuid but no description: it stays abstract and is never made. Interface thread only.

#include "selection/selector.h"

class RectSelector : public Selector
{
    Q_OBJECT

public:
    static const QString UUID;

    RectSelector(QObject *parent, SelectionToolSettings *settings);
    ~RectSelector() override;

    QString toolName() const override;
    // "rectangle_selection_icon"; a null picture when the skin has none.
    QPixmap toolIcon() const override;
    QString uuid() const override;
    QString description() const override;
};

class EllipticSelector : public Selector
{
    Q_OBJECT

public:
    static const QString UUID;

    EllipticSelector(QObject *parent, SelectionToolSettings *settings);
    ~EllipticSelector() override;

    QString toolName() const override;
    // "elliptic_selection_icon".
    QPixmap toolIcon() const override;
    QString uuid() const override;
    QString description() const override;
};

class FreeSelector : public Selector
{
    Q_OBJECT

public:
    static const QString UUID;

    FreeSelector(QObject *parent, SelectionToolSettings *settings);
    ~FreeSelector() override;

    QString toolName() const override;
    // "lasso_selection_icon".
    QPixmap toolIcon() const override;
    QString uuid() const override;
    QString description() const override;
};

class PolylineSelector : public Selector
{
    Q_OBJECT

public:
    static const QString UUID;

    PolylineSelector(QObject *parent, SelectionToolSettings *settings);
    ~PolylineSelector() override;

    QString toolName() const override;
    // "selection_icon".
    QPixmap toolIcon() const override;
    QString uuid() const override;
};
