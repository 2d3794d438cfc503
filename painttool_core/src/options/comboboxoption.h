#pragma once

// The choice among rows of (text, data) that tools offer in combo boxes, and the combo box of
// discrete integers (the zoom steps) with its "Custom" row.
//
// A ComboBoxOption owns one list model that every box it makes shows, and keeps one current row
// that all its boxes follow; the row is also an int shared through Model<int>. The boxes are
// registered with the option framework, which deletes those still alive with the option. Its
// stream state is the current row as a qint32. GUI thread only.

#include "options/option.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

// The rows behind the boxes of one ComboBoxOption. A new row is announced with dataChanged
// alone (no row insertion), so attached boxes learn of it when they next read the model.
class ComboBoxOptionModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using Pair = QPair<QString, QVariant>;

    // Empty text and invalid data: what every row that does not exist reads as.
    static const Pair ERROR_ITEM;

    explicit ComboBoxOptionModel(QObject *parent = nullptr);

    // Appends the row and announces it with updateModel.
    void addPair(const Pair &pair);

    // The number of rows; the parent is not looked at.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The text for Qt::DisplayRole, the data for Qt::UserRole; invalid for other roles and for
    // rows out of range.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The first row whose text equals text (case-sensitive), or -1.
    int findText(const QString &text) const;
    // Emits dataChanged for the row, with no roles named.
    void updateModel(int row);
    // For a row in range: replace its text, respectively its data (with the text); otherwise
    // nothing happens.
    void setStringAt(int row, const QString &text);
    void setDataAt(int row, const QString &text);
    // The row's pair, ERROR_ITEM for a row that does not exist.
    const Pair &pairAt(int row) const;
    static bool isErrorItem(const Pair &pair);

private:
    QList<Pair> m_pairs;
};

// One choice among rows, shown in any number of combo boxes that follow one current row.
// A user's pick in a box is carried on as valueChangedByUser; every box whose row changes
// announces valueChanged and writes the row to the bound model.
class ComboBoxOption : public Option, public ModelItem<int>
{
    Q_OBJECT

public:
    explicit ComboBoxOption(const QString &name, QObject *parent = nullptr);

    // Appends a row; with makeCurrent it becomes the stored row (boxes already made keep theirs,
    // boxes made later start on it). Returns the row count.
    int addValue(const QString &text, const QVariant &data = QVariant(), bool makeCurrent = false);

    int count() const;
    int currentIndex() const { return m_index; }
    // Empty for a row that does not exist.
    QString itemText(int row) const;
    QString currentValue() const;
    // Invalid for a row that does not exist.
    QVariant itemData(int row) const;
    QVariant currentItemData() const;

    // Stores any row and sets it on every box (a box shows none for a row that does not exist);
    // the option emits nothing itself, the boxes that change row announce it.
    void setCurrentIndex(int row);
    // The first row of that text becomes current, on every box; an unknown text changes nothing.
    void setCurrentValue(const QString &text);
    // Stores text as the row's data; the text shown stays as it was.
    void setItemText(int row, const QString &text);

    bool isEnabled() const { return m_enabled; }

    // A new box on the shared model, on the stored row, made before its signals are connected
    // so that making it announces nothing.
    QWidget *makeWidget() override;
    void serialize(QDataStream *stream) const override;
    // Reads the row and sets it; without boxes nothing is announced and the model is not told.
    void deserialize(QDataStream *stream) override;

    // The model's push: a different row is set on every box and announced as
    // valueChangedByUser(int).
    void updateItem(const int &row) override;

    // A new option without parent with the same name, rows, row and enabled state.
    ComboBoxOption *duplicate() const;

    // The boxes made so far (null for one destroyed elsewhere).
    QList<QPointer<QComboBox>> boxes() const { return m_boxes; }

public slots:
    // Stored and applied to every box; they take the place of the framework's versions.
    void setEnabled(bool enabled) override;
    void setDisabled(bool disabled) override;
    // Writes the row to the bound model (nothing while unbound).
    void modelItemChanged(int row);

signals:
    void valueChanged(int index);
    void valueChanged(QString string);
    void valueChangedByUser(int index);
    void valueChangedByUser(QString string);

protected:
    // Connects a new box to the option; called by makeWidget for every box.
    virtual void connectSignalsTo(QComboBox *box);
    ComboBoxOptionModel *itemModel() const { return m_model; }
    // Stores the row without touching the boxes.
    void storeIndex(int row) { m_index = row; }

private slots:
    void slotCurrentIndexChanged(int row);

private:
    int m_index = 0;
    ComboBoxOptionModel *m_model;
    QList<QPointer<QComboBox>> m_boxes;
    bool m_enabled = false;
};

// A combo box of discrete integers shown as decimal numbers, and a first row "Custom" for every
// other value. Unlike its base it exchanges the number itself with its Model<int>. The zoom tool
// makes it with its zoom steps; the canvas reads the current row's text.
class DiscretValueComboBoxOption : public ComboBoxOption
{
    Q_OBJECT

public:
    // The row that stands for any value outside the list (not translated).
    static const QString CUSTOM_VALUE;

    // Keeps values (no rows are made for them) and appends the row "Custom".
    explicit DiscretValueComboBoxOption(
        const QString &name, QObject *parent = nullptr, QList<int> values = QList<int>());

    // Appends a row per value, after those already there (earlier calls' rows stay), and
    // selects value when it is among them.
    void setDiscretValues(QList<int> values, int value);
    bool isDiscretValuesInit() const { return !m_discretValues.isEmpty(); }
    QList<int> discretValues() const { return m_discretValues; }

    // Selects the row of v, or "Custom" for a value outside the list; emits nothing itself.
    void updateItem(const int &value) override;

protected:
    // One connection: a box's new row reaches setValueInModel with its text.
    void connectSignalsTo(QComboBox *box) override;

private slots:
    // A numeric row's number is announced with valueChanged(int), written to the model and
    // announced with valueChanged(QString); its row becomes the stored row, so a box made later
    // and the stream state show the pick. "Custom" publishes nothing; a text that is no number
    // publishes 0.
    void setValueInModel(QString text);

private:
    QList<int> m_discretValues;
};
