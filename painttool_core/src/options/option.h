#pragma once

// The tool option framework: the base class of every paint tool setting and the value models
// through which several objects share one value.
//
// An Option holds one setting or a group of them, makes any number of widgets that show it and
// writes its state to an option stream. It owns the widgets it made (those still alive when it
// goes) but not its sub-options, which stay with whoever created them. A Model<T> holds a value
// shared by its bound ModelItem<T> observers; neither side owns the other, and destroying either
// side unbinds it. Everything here lives on the GUI thread; nothing is locked.

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

class BoolOption;
class QDataStream;
class QLabel;

template<typename T>
class Model;

// An observer of a Model<T>. Binding is done by the model's addItem, unbinding by its
// removeItem; setModel only records the model.
template<typename T>
class ModelItem
{
public:
    ModelItem() = default;
    ModelItem(const ModelItem &) = delete;
    ModelItem &operator=(const ModelItem &) = delete;
    virtual ~ModelItem()
    {
        if (m_model)
            m_model->removeItem(this);
    }

    // The model's push of a new value to this observer.
    virtual void updateItem(const T &value) = 0;

    // Records the model; it does not add this item to the model's set.
    void setModel(Model<T> *model) { m_model = model; }
    Model<T> *model() const { return m_model; }

    // Writes value to the bound model with this item as sender, so that every other observer
    // is told; nothing happens while unbound.
    void setModelValue(const T &value)
    {
        if (m_model)
            m_model->setValue(value, this);
    }

private:
    Model<T> *m_model = nullptr;
};

// A value shared by its bound items. Not a QObject. Setting a value pushes it to every item but
// the sender, even when it equals the stored one; the order in which items are told is not
// defined (they sit in a set).
template<typename T>
class Model
{
public:
    explicit Model(const T &initial)
        : m_value(initial)
    { }
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;
    virtual ~Model()
    {
        for (ModelItem<T> *item : qAsConst(m_items))
            item->setModel(nullptr);
    }

    T value() const { return m_value; }

    // Stores value and pushes the stored value to every item but sender (null: to all).
    // Ignored while a newly bound item takes the current value.
    void setValue(const T &value, ModelItem<T> *sender)
    {
        if (m_frozen)
            return;
        m_value = value;
        const QSet<ModelItem<T> *> snapshot = m_items;
        for (ModelItem<T> *item : snapshot) {
            // An item unbound (or destroyed) by an earlier item's answer is not told.
            if (item != sender && m_items.contains(item))
                item->updateItem(m_value);
        }
    }

    // Binds item (a null item is ignored) and pushes the current value to it once; a setValue
    // made while it takes the value changes nothing.
    void addItem(ModelItem<T> *item)
    {
        if (!item)
            return;
        m_items.insert(item);
        item->setModel(this);
        const bool wasFrozen = m_frozen;
        m_frozen = true;
        item->updateItem(m_value);
        m_frozen = wasFrozen;
    }

    // Unbinds item when it is bound here; otherwise nothing happens.
    void removeItem(ModelItem<T> *item)
    {
        if (m_items.remove(item))
            item->setModel(nullptr);
    }

    QSet<ModelItem<T> *> items() const { return m_items; }

private:
    bool m_frozen = false;
    T m_value;
    QSet<ModelItem<T> *> m_items;
};

// The base of every tool option. The base's widget is a panel (a ToolWidget) holding the
// sub-options' widgets, each labelled with its sub-option's name. Its stream state is the plain
// concatenation of its sub-options' states, in the order they were added.
class Option : public QObject
{
    Q_OBJECT

public:
    enum Layout {
        // One row per sub-option: label on the left, widget on the right.
        FormLayout = 0,
        // Sub-option widgets side by side, each preceded by its label.
        HorizontalLayout = 1,
    };

    // Contents margins of a panel's layout unless setLayoutMargins says otherwise.
    static const QMargins DEFAULT_MARGINS;
    // The icon size and the fixed size of the tool buttons in the tools' option strips.
    static const QSize ToolBarIconSize;
    static const QSize ToolBarButtonSize;

    explicit Option(QObject *parent = nullptr);
    explicit Option(const QString &name, QObject *parent = nullptr);
    Option(Layout layout, const QString &name, QObject *parent = nullptr);
    // Deletes the widgets it made that are still alive.
    ~Option() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // The layout kind and margins of the panels made afterwards.
    void useLayout(Layout layout) { m_layout = layout; }
    void setLayoutMargins(const QMargins &margins) { m_layoutMargins = margins; }

    // A multicolumn option takes a whole row, without label, in a parent's form panel.
    void setMulticolumn(bool multicolumn) { m_multicolumn = multicolumn; }
    bool isMulticolumn() const { return m_multicolumn; }

    // Appends what option stands for (itself, or its own sub-options when it has some), tied to
    // the check-box option enabler when one is given: with direct, the sub-option is enabled
    // while the box is checked, otherwise disabled while it is checked. Refused, with a debug
    // message, when option already lists this option or is this option.
    void addSuboption(Option *option, BoolOption *enabler = nullptr, bool direct = true);
    // The sub-options, or a list holding this option alone when it has none.
    QList<Option *> suboptions() const;
    // Shows or hides a sub-option (and what it was merged in as) with its labels in every panel
    // this option made.
    void setSuboptionVisible(Option *option, bool visible);

    // Makes and returns one more widget showing the option.
    virtual QWidget *makeWidget();

    // Makes an empty panel of the option's layout and makes it the current widget.
    void createWidget();
    // Puts every sub-option's new widget into the current panel, labelled with its name.
    void populateSubOptions();
    // Adds widget to the current panel with label (none when empty); a null widget is ignored.
    void addWidgetToCurrent(QWidget *widget, const QString &label, bool multicolumn = false);
    // For subclasses that make a widget of their own: tracks it and makes it the current one.
    void registerCreatedWidget(QWidget *widget);

    QList<QPointer<QWidget>> makedWidgets() const { return m_makedWidgets; }
    QWidget *currentWidget() const { return m_currentWidget; }

    // The base writes, respectively reads, its sub-options in order, nothing of its own.
    virtual void serialize(QDataStream *stream) const;
    virtual void deserialize(QDataStream *stream);

public slots:
    // Passed down to every sub-option, then applied to every live widget made. No signal.
    virtual void setEnabled(bool enabled);
    virtual void setDisabled(bool disabled);
    // Applied to every live widget made; sub-options follow the panels they sit in.
    virtual void setVisible(bool visible);

private:
    QLabel *labelOf(QWidget *panel, QWidget *widget) const;

    QString m_name;
    QList<Option *> m_suboptions;
    bool m_multicolumn = false;
    Layout m_layout = FormLayout;
    QMargins m_layoutMargins = DEFAULT_MARGINS;
    QList<QPointer<QWidget>> m_makedWidgets;
    QPointer<QWidget> m_currentWidget;
};
