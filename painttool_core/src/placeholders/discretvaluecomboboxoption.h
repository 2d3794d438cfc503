#pragma once

// NOT THERE YET: the tool option that offers a list of integer values and "Custom" in a combo
// box. Until the tool options exist it has no items: currentValue() is empty and updateItem()
// only records the value it was asked to select, which the tests of its callers read back.

#include <QObject>
#include <QString>

// A combo box option of integer values. Owned by the tool that registers it. GUI thread only.
class DiscretValueComboBoxOption : public QObject
{
    Q_OBJECT

public:
    explicit DiscretValueComboBoxOption(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // The text of the selected item.
    QString currentValue() const { return QString(); }
    // Selects the item of value ("Custom" when value is not one of the items).
    void updateItem(int value)
    {
        m_lastUpdatedItem = value;
        ++m_updateCount;
    }

    int lastUpdatedItem() const { return m_lastUpdatedItem; }
    int updateCount() const { return m_updateCount; }

signals:
    // A value item was chosen; text is the item's text.
    void valueChanged(QString text);

private:
    int m_lastUpdatedItem = 0;
    int m_updateCount = 0;
};
