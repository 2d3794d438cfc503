#ifndef LTU_PARAMS_CHOICE_H
#define LTU_PARAMS_CHOICE_H

// The parameter kinds besides numbers, check boxes and colours: a choice from a list, a text or
// file name, an image, a row of buttons and the group-box heading of editors.
//
// Locking: each parameter guards its value with its own read-write lock (Parameter::m_lock) and
// releases it before notifying; no operation here takes another lock. Owners may write a bound
// variable directly; the parameter reads it under its lock the next time it is asked.

#include "ltu_params_base.h"

#include <QByteArray>
#include <QDialogButtonBox>
#include <QList>
#include <QString>

class QImage;

namespace VAZevir {

// One entry of a list parameter: the id that the owner's integer takes and the name shown to the
// user. A plain value; the list parameter keeps its own copies.
struct ListItem
{
    ListItem() = default;
    ListItem(int itemId, const QString &itemName)
        : id(itemId)
        , name(itemName)
    { }

    int id = 0;
    QString name;
};

// A choice of one item from a fixed list. The chosen item's id lives in an integer of the owner
// (or of the parameter itself when none is given); the parameter owns copies of its items.
class ListParameter : public Parameter
{
public:
    ListParameter(const QString &name, const QString &text, IParameterContainer *container,
        int *value, const ListItem *items, int count, int defaultId, int displayFlags);
    ListParameter(const QString &name, const QString &text, IParameterContainer *container,
        int *value, const QList<ListItem *> &items, int defaultId, int displayFlags);
    ~ListParameter() override;

    ListParameter(const ListParameter &) = delete;
    ListParameter &operator=(const ListParameter &) = delete;

    ParamType type() const override;
    operator ListParameter *() override;
    operator const ListParameter *() const override;

    bool supportsDefaults() const override;
    int resetToDefaults(bool silent) override;
    Parameter *clone(
        IParameterContainer *container, void *storage, bool defaultValue) const override;

    // Stored form: the current item's id and the default id; a free-standing list also writes
    // its items. Reading fails (-1, selection kept) when "value" is missing or names no item.
    int storeSpecific(QDomElement &element, QDomDocument &document) const override;
    int loadSpecific(const QDomElement &element) override;

    // Select by id, by position in the list or by exact name. 0 when selected or already
    // selected, -1 when there is no such item.
    virtual int setValue(int id, bool silent = false);
    virtual int setValueByIndex(int index, bool silent = false);
    virtual int setValueByName(const QString &itemName, bool silent = false);

    // The item whose id the bound integer holds; when none has it, the item last selected through
    // a setter or at construction (null when there never was one).
    ListItem *value() const;
    const QList<ListItem *> &items() const { return m_items; }

private:
    void appendItem(const ListItem &item);

    QList<ListItem *> m_items;
    // Last item selected by a setter or the constructor. Written only under the write lock, so
    // that value() can run from several threads under the read lock.
    ListItem *m_currentItem = nullptr;
    int *m_value;
    int m_ownValue;
    int m_defaultId;
};

// A text, or a file name (type ParamFileName) whose file's bytes can travel with the document.
// The string lives in a QString of the owner, or of the parameter when none is given.
class StringParameter : public Parameter
{
public:
    StringParameter(const QString &name, const QString &text, IParameterContainer *container,
        QString *value, bool isFileName, int displayFlags);
    StringParameter(const QString &name, const QString &text, IParameterContainer *container,
        QString *value, QString defaultValue, bool isFileName, int displayFlags);

    StringParameter(const StringParameter &) = delete;
    StringParameter &operator=(const StringParameter &) = delete;

    ParamType type() const override;
    operator StringParameter *() override;
    operator const StringParameter *() const override;

    bool supportsDefaults() const override;
    int resetToDefaults(bool silent) override;
    Parameter *clone(
        IParameterContainer *container, void *storage, bool defaultValue) const override;

    // Stored form: value and default as encoded text. Reading a different file name drops the
    // embedded bytes of the old one.
    int storeSpecific(QDomElement &element, QDomDocument &document) const override;
    int loadSpecific(const QDomElement &element) override;
    // A file name embeds the file's bytes when the user chose the path in this run (see
    // rememberUserChosenFile) and the file exists, else the embedded bytes it holds; a text
    // embeds nothing.
    int embedData(QDomElement &section, QDomDocument &document) const override;
    int parseEmbeddedData(const QDomElement &data) override;
    // The embedded bytes: what the last document carried, for users that cannot read the file.
    const QByteArray *embeddedData() const override { return &m_embeddedData; }
    QByteArray *embeddedData() override { return &m_embeddedData; }

    // Replaces the string; 0 in every case. A new file name drops the embedded bytes of the old
    // file and counts as chosen by the user (rememberUserChosenFile).
    virtual int setValue(const QString &s, bool silent = false);

    // A copy taken under the read lock, so that a reader on another thread never sees the string
    // while it is being replaced.
    QString value() const;

private:
    // setValue; userChoice false for the copies that clone and resetToDefaults make, whose paths
    // come from the source parameter or a document rather than from the user.
    int assignValue(const QString &s, bool silent, bool userChoice);

    QString *m_value;
    QString m_ownValue;
    QString m_defaultValue;
    bool m_isFileName;
    QByteArray m_embeddedData;
};

// An image of the owner, shown by editors. The parameter never owns or frees the image and has
// no setter: the owner changes the image and calls notifyUpdate itself.
class ImageParameter : public Parameter
{
public:
    ImageParameter(
        const QString &name, const QString &text, IParameterContainer *container, QImage *image);

    ImageParameter(const ImageParameter &) = delete;
    ImageParameter &operator=(const ImageParameter &) = delete;

    ParamType type() const override;
    operator ImageParameter *() override;
    operator const ImageParameter *() const override;

    // The owner's image; editors show it.
    QImage *image() const { return m_image; }

    // Stored form: the image's size and pixel format; the pixels travel as embedded data.
    // Reading empties the image and keeps a valid, bounded geometry until the pixels arrive.
    int storeSpecific(QDomElement &element, QDomDocument &document) const override;
    int loadSpecific(const QDomElement &element) override;
    int embedData(QDomElement &section, QDomDocument &document) const override;
    // Builds the image from the pending geometry and exactly its byte count of pixels; else the
    // image stays null and the result is -1.
    int parseEmbeddedData(const QDomElement &data) override;

private:
    QImage *m_image;
    // Geometry read from a stored document, kept until the embedded pixels arrive.
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    int m_pendingFormat = -1;
};

// A heading that starts a foldable section of the parameters after it in editors. Holds no
// value.
class GroupBoxParameter : public Parameter
{
public:
    GroupBoxParameter(const QString &name, const QString &text, IParameterContainer *container,
        int displayFlags, bool foldedByDefault);

    ParamType type() const override;
    operator GroupBoxParameter *() override;
    operator const GroupBoxParameter *() const override;

    bool foldedByDefault() const { return m_foldedByDefault; }

private:
    bool m_foldedByDefault;
};

class Button;
class ButtonGroupHorzSeparator;
class ButtonGroupVertSeparator;
class ButtonGroupParameter;

// An entry of a button group: a button or a separator. Viewers tell them apart with the three
// casts; the base answers none of them.
class ButtonGroupItem
{
public:
    ButtonGroupItem() = default;
    virtual ~ButtonGroupItem();

    ButtonGroupItem(const ButtonGroupItem &) = delete;
    ButtonGroupItem &operator=(const ButtonGroupItem &) = delete;

    virtual ButtonGroupHorzSeparator *toHorzSeparator();
    virtual const ButtonGroupHorzSeparator *toHorzSeparator() const;
    virtual ButtonGroupVertSeparator *toVertSeparator();
    virtual const ButtonGroupVertSeparator *toVertSeparator() const;
    virtual Button *toButton();
    virtual const Button *toButton() const;

    virtual QString name() const;
    virtual QString help() const;
    virtual QString iconId() const;
    virtual QDialogButtonBox::ButtonRole role() const;
    virtual bool pressed() const;
    virtual bool enabled() const;
};

// One button of a group: caption, tool tip, skin icon key, dialog role and its mask in the
// group's flag words. Owned by the group that takes it.
class Button : public ButtonGroupItem
{
public:
    Button(const QString &name, unsigned int bit, const QString &help, const QString &iconId,
        QDialogButtonBox::ButtonRole role);

    Button *toButton() override { return this; }
    const Button *toButton() const override { return this; }

    QString name() const override { return m_name; }
    QString help() const override { return m_help; }
    QString iconId() const override { return m_iconId; }
    QDialogButtonBox::ButtonRole role() const override { return m_role; }
    // Whether the group's pressed (enabled) word has any bit of this button's mask; false while
    // the button belongs to no group.
    bool pressed() const override;
    bool enabled() const override;

private:
    friend class ButtonGroupParameter;

    QString m_name;
    QString m_help;
    QString m_iconId;
    QDialogButtonBox::ButtonRole m_role;
    unsigned int m_bit;
    ButtonGroupParameter *m_group = nullptr;
};

// A horizontal break in the row of buttons.
class ButtonGroupHorzSeparator : public ButtonGroupItem
{
public:
    ButtonGroupHorzSeparator() = default;

    ButtonGroupHorzSeparator *toHorzSeparator() override { return this; }
    const ButtonGroupHorzSeparator *toHorzSeparator() const override { return this; }
};

// A vertical break in the row of buttons.
class ButtonGroupVertSeparator : public ButtonGroupItem
{
public:
    ButtonGroupVertSeparator() = default;

    ButtonGroupVertSeparator *toVertSeparator() override { return this; }
    const ButtonGroupVertSeparator *toVertSeparator() const override { return this; }
};

// A row of buttons over two flag words, pressed and enabled, each an owner's word or one of the
// group's own. The group owns its entries. The enabled word only tells viewers which buttons to
// offer; the owner rewrites it and notifies.
class ButtonGroupParameter : public Parameter
{
public:
    // How press() changes the pressed word.
    enum Style : int {
        Momentary = 0, // set the bit, notify, clear it again, notify
        Toggle = 1, // flip the bit
        Exclusive = 2, // only this bit; pressing a pressed button does nothing
        ExclusiveWithRelease = 3 // pressing a pressed button clears every bit
    };

    ButtonGroupParameter(const QString &name, const QString &text, IParameterContainer *container,
        unsigned int *pressed, unsigned int *enabled, const QList<ButtonGroupItem *> &items,
        Style style, int displayFlags);
    ~ButtonGroupParameter() override;

    ButtonGroupParameter(const ButtonGroupParameter &) = delete;
    ButtonGroupParameter &operator=(const ButtonGroupParameter &) = delete;

    ParamType type() const override;
    operator ButtonGroupParameter *() override;
    operator const ButtonGroupParameter *() const override;

    // Applies a press of the entry at index; nothing for an index outside the entries or for a
    // separator.
    void press(int index);

    unsigned int *enabledFlags() const { return m_enabled; }
    const QList<ButtonGroupItem *> &items() const { return m_items; }

    // Stored form: the pressed and enabled words; reading sets both (absent gives 0).
    int storeSpecific(QDomElement &element, QDomDocument &document) const override;
    int loadSpecific(const QDomElement &element) override;

private:
    friend class Button;

    // The flag words read under the read lock.
    unsigned int pressedWord() const;
    unsigned int enabledWord() const;

    QList<ButtonGroupItem *> m_items;
    Style m_style;
    unsigned int *m_pressed;
    unsigned int *m_enabled;
    // Used for the words the owner does not give: nothing pressed, every button enabled.
    unsigned int m_ownWords[2] = {0u, ~0u};
};

} // namespace VAZevir

#endif // LTU_PARAMS_CHOICE_H
