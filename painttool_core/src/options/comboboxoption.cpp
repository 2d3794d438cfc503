/*
 * Keeps one current row for a set of (text, data) rows and makes every combo box built on them
 * agree with it. A box that changes row announces the change, passes the row to the bound model
 * and comes back through slotCurrentIndexChanged to setCurrentIndex, which moves the other boxes.
 * The circle ends because Qt emits currentIndexChanged only when the index really changes. The
 * discrete variant replaces this wiring with a single connection, so that the number in the row's
 * text, not the row, travels to the model.
 */
#include "options/comboboxoption.h"

#include "options/scaleoption.h"

#include <QDataStream>

#include <utility>

// --- ComboBoxOptionModel ---

const ComboBoxOptionModel::Pair ComboBoxOptionModel::ERROR_ITEM {QString(), QVariant()};

ComboBoxOptionModel::ComboBoxOptionModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ComboBoxOptionModel::addPair(const Pair &pair)
{
    m_pairs.append(pair);
    // The pair has to be in the list first: index() gives a valid index only for rows below
    // rowCount(), so announcing before the append would name no row.
    updateModel(m_pairs.size() - 1);
}

int ComboBoxOptionModel::rowCount(const QModelIndex &) const
{
    return m_pairs.size();
}

QVariant ComboBoxOptionModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    // An invalid index reports row -1, so this test also covers default-constructed indexes and
    // those index() returns for rows out of range.
    if (row < 0 || row >= m_pairs.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_pairs.at(row).first;
    if (role == Qt::UserRole)
        return m_pairs.at(row).second;
    return QVariant();
}

int ComboBoxOptionModel::findText(const QString &text) const
{
    // With equal texts the lowest row wins: in rows "1", "2", "1" a search for "1" gives 0, so the
    // last row can be reached by index but not by text.
    for (int row = 0; row < m_pairs.size(); ++row) {
        if (m_pairs.at(row).first == text)
            return row;
    }
    return -1;
}

void ComboBoxOptionModel::updateModel(int row)
{
    emit dataChanged(index(row), index(row), {});
}

void ComboBoxOptionModel::setStringAt(int row, const QString &text)
{
    if (row < 0 || row >= m_pairs.size())
        return;
    m_pairs[row].first = text;
    updateModel(row);
}

void ComboBoxOptionModel::setDataAt(int row, const QString &text)
{
    if (row < 0 || row >= m_pairs.size())
        return;
    // The data becomes a string variant whatever type it held before; the text that findText
    // compares is left alone.
    m_pairs[row].second = QVariant(text);
    updateModel(row);
}

// The reference points into m_pairs, so it holds only until the list changes; copy the pair to
// keep it longer. The fallback is a static constant and stays valid.
const ComboBoxOptionModel::Pair &ComboBoxOptionModel::pairAt(int row) const
{
    if (row < 0 || row >= m_pairs.size())
        return ERROR_ITEM;
    return m_pairs.at(row);
}

bool ComboBoxOptionModel::isErrorItem(const Pair &pair)
{
    // Compares contents, not addresses, so a copy of the pair is recognised too, and so is a real
    // row with empty text and no data.
    return pair == ERROR_ITEM;
}

// --- ComboBoxOption ---

ComboBoxOption::ComboBoxOption(const QString &name, QObject *parent)
    : Option(name, parent)
    , m_model(new ComboBoxOptionModel(this))
{ }

int ComboBoxOption::addValue(const QString &text, const QVariant &data, bool makeCurrent)
{
    m_model->addPair(qMakePair(text, data));
    const int rows = m_model->rowCount();
    // Only the stored row changes, without setCurrentIndex. Adding a third row this way stores 2
    // and returns 3.
    if (makeCurrent)
        m_index = rows - 1;
    return rows;
}

int ComboBoxOption::count() const
{
    return m_model->rowCount();
}

QString ComboBoxOption::itemText(int row) const
{
    return m_model->pairAt(row).first;
}

QString ComboBoxOption::currentValue() const
{
    return itemText(currentIndex());
}

QVariant ComboBoxOption::itemData(int row) const
{
    // A row out of range gives an invalid index here, which data() answers with an invalid
    // variant.
    return m_model->data(m_model->index(row, 0), Qt::UserRole);
}

QVariant ComboBoxOption::currentItemData() const
{
    return itemData(currentIndex());
}

void ComboBoxOption::setCurrentIndex(int row)
{
    // Stored before the boxes are touched, because each box that changes row runs its connected
    // slots at once, and these may ask for the current row.
    m_index = row;
    // Iterates over a copy: setting a box runs foreign slots, and one that makes a new box would
    // change m_boxes during the loop.
    const QList<QPointer<QComboBox>> boxes = m_boxes;
    for (const QPointer<QComboBox> &box : boxes) {
        if (box)
            box->setCurrentIndex(row);
    }
}

void ComboBoxOption::setCurrentValue(const QString &text)
{
    const int row = m_model->findText(text);
    if (row == -1)
        return;
    setCurrentIndex(row);
}

void ComboBoxOption::setItemText(int row, const QString &text)
{
    m_model->setDataAt(row, text);
}

void ComboBoxOption::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // The pointers are guarded because a box can be destroyed by its parent window while this list
    // still holds its entry, which then reads as null.
    for (const QPointer<QComboBox> &box : qAsConst(m_boxes)) {
        if (box)
            box->setEnabled(enabled);
    }
}

void ComboBoxOption::setDisabled(bool disabled)
{
    m_enabled = !disabled;
    for (const QPointer<QComboBox> &box : qAsConst(m_boxes)) {
        if (box)
            box->setDisabled(disabled);
    }
}

QWidget *ComboBoxOption::makeWidget()
{
    auto *box = new QComboBox;
    // Setting a filled model makes the box select a row by itself, so the stored row has to be set
    // after it, and both before the connections.
    box->setModel(m_model);
    box->setCurrentIndex(m_index);
    connectSignalsTo(box);
    registerCreatedWidget(box);
    m_boxes.append(box);
    return box;
}

void ComboBoxOption::connectSignalsTo(QComboBox *box)
{
    const auto activated = qOverload<int>(&QComboBox::activated);
    const auto indexChanged = qOverload<int>(&QComboBox::currentIndexChanged);
    // activated fires only for a choice made by the user, even of the row already shown, whereas
    // currentIndexChanged fires for program changes too. This separates valueChangedByUser from
    // valueChanged.
    connect(box, activated, this, qOverload<int>(&ComboBoxOption::valueChangedByUser));
    connect(box, &QComboBox::textActivated, this,
        qOverload<QString>(&ComboBoxOption::valueChangedByUser));
    connect(box, indexChanged, this, qOverload<int>(&ComboBoxOption::valueChanged));
    // The box is captured for its text; as it is also the sender, the connection ends with it and
    // the pointer cannot dangle.
    connect(
        box, indexChanged, this, [this, box](int row) { emit valueChanged(box->itemText(row)); });
    connect(box, indexChanged, this, &ComboBoxOption::modelItemChanged);
    // Qt calls slots in connection order, so on a pick the listeners and the bound model hear the
    // new row before this last slot stores it and moves the other boxes.
    connect(box, indexChanged, this, &ComboBoxOption::slotCurrentIndexChanged);
}

void ComboBoxOption::modelItemChanged(int row)
{
    setModelValue(row);
}

void ComboBoxOption::slotCurrentIndexChanged(int row)
{
    setCurrentIndex(row);
}

void ComboBoxOption::updateItem(const int &row)
{
    // The same row is dropped, so a value the option already has is not announced again as a
    // user's change.
    if (row == currentIndex())
        return;
    setCurrentIndex(row);
    emit valueChangedByUser(row);
}

void ComboBoxOption::serialize(QDataStream *stream) const
{
    *stream << qint32(m_index);
}

void ComboBoxOption::deserialize(QDataStream *stream)
{
    // Reading past the end of the stream gives 0, so truncated state selects the first row.
    qint32 row = 0;
    *stream >> row;
    setCurrentIndex(row);
}

// The caller owns the result. It is a plain ComboBoxOption whatever class it is called on, and
// neither the boxes nor the model binding go along.
ComboBoxOption *ComboBoxOption::duplicate() const
{
    auto *copy = new ComboBoxOption(name(), nullptr);
    copy->setCurrentIndex(m_index);
    copy->setEnabled(m_enabled);
    for (int row = 0; row < count(); ++row) {
        // The reference stays valid through the loop, since addValue appends to the copy's own
        // list and not to this one.
        const ComboBoxOptionModel::Pair &pair = m_model->pairAt(row);
        copy->addValue(pair.first, pair.second, false);
    }
    copy->setCurrentIndex(m_index);
    return copy;
}

// --- DiscretValueComboBoxOption ---

const QString DiscretValueComboBoxOption::CUSTOM_VALUE = QStringLiteral("Custom");

DiscretValueComboBoxOption::DiscretValueComboBoxOption(
    const QString &name, QObject *parent, QList<int> values)
    : ComboBoxOption(name, parent)
    , m_discretValues(std::move(values))
{
    // Takes row 0, so the numbers added by setDiscretValues start at row 1.
    addValue(CUSTOM_VALUE, QVariant(), false);
    // No row of numbers exists yet, so "Custom" stays current.
    setCurrentValue(QString::number(ScaleOption::DEFAULT_MIDDLE));
}

void DiscretValueComboBoxOption::setDiscretValues(QList<int> values, int value)
{
    // With values 50, 100, 200 and value 100, the first call makes the rows "Custom", "50", "100",
    // "200" and selects row 2. A value not in the list leaves the current row alone.
    m_discretValues = std::move(values);
    for (int v : qAsConst(m_discretValues))
        addValue(QString::number(v), QVariant(), false);
    if (m_discretValues.contains(value))
        setCurrentValue(QString::number(value));
}

void DiscretValueComboBoxOption::updateItem(const int &value)
{
    // An unlisted value such as 37 shows "Custom". The box's change then ends in setValueInModel,
    // which publishes nothing for that row, so the model keeps 37.
    if (!m_discretValues.isEmpty() && m_discretValues.contains(value))
        setCurrentValue(QString::number(value));
    else
        setCurrentValue(CUSTOM_VALUE);
}

void DiscretValueComboBoxOption::connectSignalsTo(QComboBox *box)
{
    // The base version is deliberately not called: it would write the row to the model, for
    // instance 2, where this class writes the number, for instance 100.
    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this,
        [this, box](int row) { setValueInModel(box->itemText(row)); });
}

void DiscretValueComboBoxOption::setValueInModel(QString text)
{
    if (text == CUSTOM_VALUE)
        return;
    // The row the user picked is the option's row from now on: without this a box made later,
    // and the stored state, would show the zoom that was current before the pick.
    const int row = itemModel()->findText(text);
    if (row != -1)
        storeIndex(row);
    // The row is already stored here, so a listener asking for currentValue() gets the new pick.
    // Those on the integer signal run before the model is written, those on the text signal after
    // it.
    const int value = text.toInt();
    emit valueChanged(value);
    setModelValue(value);
    emit valueChanged(text);
}
