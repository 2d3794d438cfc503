/*
 * Implements the parameter kinds for lists, strings, images, group boxes and button groups. List
 * ids, strings and button words live in storage the owner passes in, or inside the parameter when
 * it passes null, so the owner can read and write them without going through the parameter. The
 * list and string setters change the value under the write lock, release it, and then notify
 * unless told to be silent; resetting and cloning go through the same setters. Buttons keep no
 * state of their own: they test their bit in the words of their group, and press() changes the
 * pressed word according to the group's style.
 */
#include "ltu_params_choice.h"

#include "ltu_params_xml.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <utility>

namespace VAZevir {

// ---------------------------------------------------------------------------------------------
// ListParameter

ListParameter::ListParameter(const QString &name, const QString &text,
    IParameterContainer *container, int *value, const ListItem *items, int count, int defaultId,
    int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_value(value ? value : &m_ownValue)
    , m_ownValue(defaultId)
    , m_defaultId(defaultId)
{
    // A null array means an empty list, whatever count says.
    if (items) {
        for (int i = 0; i < count; ++i)
            appendItem(items[i]);
    }
}

// Takes the items by pointer but copies each one, so the caller keeps its own; clone() relies on
// this to build from the source's list. Null entries are skipped, which shifts the indices of the
// items after them.
ListParameter::ListParameter(const QString &name, const QString &text,
    IParameterContainer *container, int *value, const QList<ListItem *> &items, int defaultId,
    int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_value(value ? value : &m_ownValue)
    , m_ownValue(defaultId)
    , m_defaultId(defaultId)
{
    for (const ListItem *item : items) {
        if (item)
            appendItem(*item);
    }
}

ListParameter::~ListParameter()
{
    // The items are the copies made by appendItem(), so they are freed here; pointers handed out
    // by value() end with the parameter.
    qDeleteAll(m_items);
}

// Copies the item and, when its id is the default, selects it and writes the id to the bound
// integer. External storage is therefore overwritten during construction if an item has the
// default id, and left as it was if none has. If two items share the default id, the later one
// ends up as the current item, whereas setValue() picks the first.
void ListParameter::appendItem(const ListItem &item)
{
    ListItem *copy = new ListItem(item);
    m_items.append(copy);
    if (copy->id == m_defaultId) {
        m_currentItem = copy;
        *m_value = copy->id;
    }
}

ParamType ListParameter::type() const
{
    return ParamListBox;
}

ListParameter::operator ListParameter *()
{
    return this;
}

ListParameter::operator const ListParameter *() const
{
    return this;
}

bool ListParameter::supportsDefaults() const
{
    return true;
}

int ListParameter::resetToDefaults(bool silent)
{
    int defaultId;
    {
        // The lock is not recursive and setValue() takes it for writing, so this scope must end
        // before the call below.
        QReadLocker locker(&m_lock);
        defaultId = m_defaultId;
    }
    return setValue(defaultId, silent);
}

// The copy starts active (flags 1) whatever the source's flags are, and takes over name, text,
// items and default id but not the user description or help. A null storage makes it use its own
// integer.
Parameter *ListParameter::clone(
    IParameterContainer *container, void *storage, bool defaultValue) const
{
    QList<ListItem *> items;
    int defaultId;
    int currentId;
    {
        QReadLocker locker(&m_lock);
        items = m_items;
        defaultId = m_defaultId;
        currentId = *m_value;
    }
    // The items are fixed at construction, so the pointers stay valid after the lock is released;
    // the new parameter copies them.
    ListParameter *copy = new ListParameter(
        name(), text(), container, static_cast<int *>(storage), items, defaultId, 1);
    // The constructor has already selected the default, so this notifies the copy's container only
    // when the current id differs from it. An id that no item carries is refused and the copy
    // stays on the default.
    if (!defaultValue)
        copy->setValue(currentId, false);
    return copy;
}

// Resolves the bound integer to an item. If item 1 was selected and the owner then wrote 2
// directly, the cached item no longer matches and the search returns item 2. The cache is left
// alone, since only the read lock is held.
ListItem *ListParameter::value() const
{
    QReadLocker locker(&m_lock);
    const int id = *m_value;
    if (m_currentItem && m_currentItem->id == id)
        return m_currentItem;
    for (ListItem *item : m_items) {
        if (item->id == id)
            return item;
    }
    // No item has the bound id, so the last selected item stands in for it.
    return m_currentItem;
}

// The three setters decide "already selected" from the bound integer, not from the cached item:
// the owner may have written the integer directly since the last selection.

int ListParameter::setValue(int id, bool silent)
{
    {
        QWriteLocker locker(&m_lock);
        ListItem *found = nullptr;
        for (ListItem *item : m_items) {
            if (item->id == id) {
                found = item;
                break;
            }
        }
        if (!found)
            return -1;
        // The cached item is refreshed even when the id is already stored, so that value() finds
        // it at once after the owner wrote the integer directly.
        m_currentItem = found;
        if (*m_value == id)
            return 0;
        *m_value = id;
    }
    if (!silent)
        notifyUpdate();
    return 0;
}

// Selects by position but stores the item's id: with ids 10, 20 and 30, index 1 stores 20. An
// index outside the list returns -1 and changes nothing.
int ListParameter::setValueByIndex(int index, bool silent)
{
    {
        QWriteLocker locker(&m_lock);
        if (index < 0 || index >= m_items.size())
            return -1;
        ListItem *item = m_items.at(index);
        m_currentItem = item;
        if (*m_value == item->id)
            return 0;
        *m_value = item->id;
    }
    if (!silent)
        notifyUpdate();
    return 0;
}

int ListParameter::setValueByName(const QString &itemName, bool silent)
{
    {
        QWriteLocker locker(&m_lock);
        ListItem *found = nullptr;
        for (ListItem *item : m_items) {
            // The comparison is exact and case-sensitive; among equal names the first item wins.
            if (item->name == itemName) {
                found = item;
                break;
            }
        }
        if (!found)
            return -1;
        m_currentItem = found;
        if (*m_value == found->id)
            return 0;
        *m_value = found->id;
    }
    if (!silent)
        notifyUpdate();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// StringParameter

StringParameter::StringParameter(const QString &name, const QString &text,
    IParameterContainer *container, QString *value, bool isFileName, int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_value(value ? value : &m_ownValue)
    , m_isFileName(isFileName)
{ }

// Only records the default; the bound string is not written here and keeps what it held.
StringParameter::StringParameter(const QString &name, const QString &text,
    IParameterContainer *container, QString *value, QString defaultValue, bool isFileName,
    int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_value(value ? value : &m_ownValue)
    , m_defaultValue(std::move(defaultValue))
    , m_isFileName(isFileName)
{ }

ParamType StringParameter::type() const
{
    return m_isFileName ? ParamFileName : ParamString;
}

StringParameter::operator StringParameter *()
{
    return this;
}

StringParameter::operator const StringParameter *() const
{
    return this;
}

bool StringParameter::supportsDefaults() const
{
    return true;
}

int StringParameter::resetToDefaults(bool silent)
{
    QString defaultValue;
    {
        QReadLocker locker(&m_lock);
        defaultValue = m_defaultValue;
    }
    // Passing false for userChoice keeps a reset from being remembered as a file the user picked.
    return assignValue(defaultValue, silent, false);
}

Parameter *StringParameter::clone(
    IParameterContainer *container, void *storage, bool defaultValue) const
{
    QString defaultString;
    QString current;
    {
        QReadLocker locker(&m_lock);
        defaultString = m_defaultValue;
        current = *m_value;
    }
    StringParameter *copy = new StringParameter(
        name(), text(), container, static_cast<QString *>(storage), defaultString, m_isFileName, 1);
    if (!defaultValue)
        copy->assignValue(current, false, false);
    return copy;
}

int StringParameter::setValue(const QString &s, bool silent)
{
    return assignValue(s, silent, true);
}

// Common path of setValue(), resetToDefaults() and clone(). Assigning an equal string returns
// early: nothing is notified or remembered, and the embedded bytes stay.
int StringParameter::assignValue(const QString &s, bool silent, bool userChoice)
{
    {
        QWriteLocker locker(&m_lock);
        if (*m_value == s)
            return 0;
        *m_value = s;
        // The embedded bytes belong to the previous file name, so a new name must drop them within
        // the same locked step.
        if (m_isFileName)
            m_embeddedData.clear();
    }
    if (m_isFileName && userChoice)
        rememberUserChosenFile(s);
    if (!silent)
        notifyUpdate();
    return 0;
}

QString StringParameter::value() const
{
    QReadLocker locker(&m_lock);
    return *m_value;
}

// ---------------------------------------------------------------------------------------------
// ImageParameter

ImageParameter::ImageParameter(
    const QString &name, const QString &text, IParameterContainer *container, QImage *image)
    : Parameter(name, text, container, 1)
    , m_image(image)
{ }

ParamType ImageParameter::type() const
{
    return ParamImage;
}

ImageParameter::operator ImageParameter *()
{
    return this;
}

ImageParameter::operator const ImageParameter *() const
{
    return this;
}

// ---------------------------------------------------------------------------------------------
// GroupBoxParameter

GroupBoxParameter::GroupBoxParameter(const QString &name, const QString &text,
    IParameterContainer *container, int displayFlags, bool foldedByDefault)
    : Parameter(name, text, container, displayFlags)
    , m_foldedByDefault(foldedByDefault)
{ }

ParamType GroupBoxParameter::type() const
{
    return ParamGroupBox;
}

GroupBoxParameter::operator GroupBoxParameter *()
{
    return this;
}

GroupBoxParameter::operator const GroupBoxParameter *() const
{
    return this;
}

// ---------------------------------------------------------------------------------------------
// Button group entries

ButtonGroupItem::~ButtonGroupItem() = default;

// The base entry answers null to each of these conversions, so a non-null result serves as the
// type test; the group finds its buttons through toButton() this way.
ButtonGroupHorzSeparator *ButtonGroupItem::toHorzSeparator()
{
    return nullptr;
}

const ButtonGroupHorzSeparator *ButtonGroupItem::toHorzSeparator() const
{
    return nullptr;
}

ButtonGroupVertSeparator *ButtonGroupItem::toVertSeparator()
{
    return nullptr;
}

const ButtonGroupVertSeparator *ButtonGroupItem::toVertSeparator() const
{
    return nullptr;
}

Button *ButtonGroupItem::toButton()
{
    return nullptr;
}

const Button *ButtonGroupItem::toButton() const
{
    return nullptr;
}

QString ButtonGroupItem::name() const
{
    return QString();
}

QString ButtonGroupItem::help() const
{
    return QString();
}

QString ButtonGroupItem::iconId() const
{
    return QString();
}

QDialogButtonBox::ButtonRole ButtonGroupItem::role() const
{
    return QDialogButtonBox::InvalidRole;
}

bool ButtonGroupItem::pressed() const
{
    return false;
}

bool ButtonGroupItem::enabled() const
{
    return false;
}

Button::Button(const QString &name, unsigned int bit, const QString &help, const QString &iconId,
    QDialogButtonBox::ButtonRole role)
    : m_name(name)
    , m_help(help)
    , m_iconId(iconId)
    , m_role(role)
    , m_bit(bit)
{ }

// The bit is a mask, not a position: with bit 4 and a pressed word of 6 the result is 4, so the
// button is down. A button without a group reports false. This takes the group's read lock, so it
// must not be called while that lock is held for writing.
bool Button::pressed() const
{
    return m_group && (m_group->pressedWord() & m_bit) != 0;
}

bool Button::enabled() const
{
    return m_group && (m_group->enabledWord() & m_bit) != 0;
}

// ---------------------------------------------------------------------------------------------
// ButtonGroupParameter

ButtonGroupParameter::ButtonGroupParameter(const QString &name, const QString &text,
    IParameterContainer *container, unsigned int *pressed, unsigned int *enabled,
    const QList<ButtonGroupItem *> &items, Style style, int displayFlags)
    : Parameter(name, text, container, displayFlags)
    , m_items(items)
    , m_style(style)
    , m_pressed(pressed ? pressed : &m_ownWords[0])
    , m_enabled(enabled ? enabled : &m_ownWords[1])
{
    // Gives each button the group whose words it reads. Null entries and separators are passed
    // over but keep their index, which press() counts too.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        if (!m_items.at(i))
            continue;
        if (Button *button = m_items.at(i)->toButton())
            button->m_group = this;
    }
}

ButtonGroupParameter::~ButtonGroupParameter()
{
    // The group owns its entries; each leaves the list before it is deleted.
    while (!m_items.isEmpty())
        delete m_items.takeLast();
}

ParamType ButtonGroupParameter::type() const
{
    return ParamButtonGroup;
}

ButtonGroupParameter::operator ButtonGroupParameter *()
{
    return this;
}

ButtonGroupParameter::operator const ButtonGroupParameter *() const
{
    return this;
}

unsigned int ButtonGroupParameter::pressedWord() const
{
    QReadLocker locker(&m_lock);
    return *m_pressed;
}

unsigned int ButtonGroupParameter::enabledWord() const
{
    QReadLocker locker(&m_lock);
    return *m_enabled;
}

// The index counts all entries, separators included; one that is out of range or names no button
// does nothing and notifies nobody.
void ButtonGroupParameter::press(int index)
{
    if (index < 0 || index >= m_items.size() || !m_items.at(index))
        return;
    const Button *button = m_items.at(index)->toButton();
    if (!button)
        return;
    const unsigned int mask = button->m_bit;

    // The word is changed under the write lock, so that a press never interleaves with a stored
    // state being read back; every notification happens after the lock is released.
    switch (m_style) {
    case Momentary: {
        {
            QWriteLocker locker(&m_lock);
            *m_pressed |= mask;
        }
        // Listeners are told while the bit is set, and again at the end once it is cleared: with
        // mask 2 and an empty word they read 2, then 0.
        notifyUpdate();
        QWriteLocker locker(&m_lock);
        *m_pressed &= ~mask;
        break;
    }
    // Flips this bit alone: mask 4 turns a word of 5 into 1, and the next press restores 5.
    case Toggle: {
        QWriteLocker locker(&m_lock);
        *m_pressed ^= mask;
        break;
    }
    case Exclusive: {
        QWriteLocker locker(&m_lock);
        // Pressing the button that is already down returns without a notification. Otherwise the
        // whole word is replaced, which releases the others: a word of 1 with mask 4 becomes 4.
        if (*m_pressed & mask)
            return;
        *m_pressed = mask;
        break;
    }
    case ExclusiveWithRelease: {
        QWriteLocker locker(&m_lock);
        if (*m_pressed & mask)
            *m_pressed = 0;
        else
            *m_pressed |= mask;
        break;
    }
    default:
        break;
    }
    // The lockers of the cases above have gone out of scope by now, so listeners can read the
    // words without blocking.
    notifyUpdate();
}

} // namespace VAZevir
