#pragma once

// Brush presets: named snapshots of a brush option's state with a small preview, kept in the
// application's settings. The loader (BrushTemplatesLoader) is the one store; the presets option
// (BrushTemplatesOption) makes the "Presets" buttons (ButtonContainer), each with its own popup
// list (BrushTemplatesWidget), and relays the user's choice and save requests to its brush option.
// Also two small value options that hold raw bytes (ByteArrayOption, ByteArrayListOption).
//
// Storage: "preset_list" holds the names in the order they were saved. A preset's state and
// preview sit inside the settings group "brush_presets", under the name percent-encoded, as
// "state" and "preview", so that no preset name can overwrite another setting or another
// preset's preview. Presets written at the top level under their own names (name, and name +
// "_preview") are still found, loaded and deleted.
//
// A button owns its popup (a Qt child); the option owns the buttons it made that are still alive.
// The loader lives to the end of the process. GUI thread only; nothing is locked.

#include "options/option.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
QT_END_NAMESPACE

// The process-wide preset store.
class BrushTemplatesLoader
{
public:
    // Made on first use, never destroyed.
    static BrushTemplatesLoader *instance();

    QStringList presetNameList() const { return m_names; }
    // Stores bytes and preview under name and appends name to the list; the caller has made sure
    // that the name is new.
    void savePreset(const QString &name, const QByteArray &bytes, const QImage &preview);
    // The stored state; an empty array when there is none.
    QByteArray presetAt(const QString &name) const;
    // The stored preview; a null image when there is none.
    QImage presetPreviewAt(const QString &name) const;
    // Takes the first occurrence of name from the list and removes its state and preview.
    void removePreset(const QString &name);

    // Reads the name list from the settings again (the settings may have been replaced, as the
    // tests do between cases).
    void reload();

    // The settings keys of a preset's state and preview.
    static QString stateKey(const QString &name);
    static QString previewKey(const QString &name);

private:
    BrushTemplatesLoader();

    QStringList m_names;
};

// The preset list's form: a name field, the list, the save and delete buttons and the preview.
class Ui_BrushTemplatesWidget
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *lineEdit = nullptr;
    QListWidget *listWidget = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *btSaveCurrent = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnDeleteAll = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QLabel *labelPreview = nullptr;
    QSpacerItem *horizontalSpacer_2 = nullptr;

    void setupUi(QWidget *BrushTemplatesWidget);
    void retranslateUi(QWidget *BrushTemplatesWidget);
};

// The popup list of presets (a Qt::Popup window).
class BrushTemplatesWidget : public QWidget
{
    Q_OBJECT

public:
    // Lists the loader's names once, here.
    explicit BrushTemplatesWidget(QWidget *parent = nullptr);
    ~BrushTemplatesWidget() override;

    // Appends an item for name and caches its preview.
    void addPreset(const QString &name, const QImage &img);

    Ui_BrushTemplatesWidget *ui() const { return m_ui; }

    // Announces changeVisible first; showing clears the name field and the selection.
    void setVisible(bool visible) override;

signals:
    void selectedTemplate(QString name);
    void changeVisible(bool visible);
    void saveCurrentBrush();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void notify(QListWidgetItem *item);
    void selectAndClose(QListWidgetItem *item);
    // Selects the item named in the field (case ignored), then chooses the current item.
    void selectItem();
    void updatePreview(QListWidgetItem *current, QListWidgetItem *previous = nullptr);
    void deleteItem();
    // Deletes every listed preset, without asking.
    void deleteAllItems();

private:
    Ui_BrushTemplatesWidget *m_ui;
    QMap<QString, QImage> m_previewCache;
};

// The "Presets" button: a small widget that opens its popup under itself.
class ButtonContainer : public QWidget
{
    Q_OBJECT

public:
    explicit ButtonContainer(QWidget *parent = nullptr);

    QWidget *innerWidget() const { return m_innerWidget; }
    void setText(const QString &text) { m_text = text; }
    QString text() const { return m_text; }

    QSize sizeHint() const override;

public slots:
    // Repaints, whatever b is.
    void dialogChangeVisible(bool b);

protected:
    // Opens the popup under the button, or closes it.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_innerWidget;
    QImage m_icon;
    QString m_text;
};

// The presets sub-option of a brush option: no state of its own.
class BrushTemplatesOption : public Option
{
    Q_OBJECT

public:
    explicit BrushTemplatesOption(const QString &name = QString(), QObject *parent = nullptr);

    // True when no stored preset has exactly this name.
    bool checkUniqueName(const QString &name);

    // A new button with its own popup.
    QWidget *makeWidget() override;

public slots:
    // Adds the new preset to the popup of every live button this option made.
    void saveTemplate(QString name, QImage img);

signals:
    void selectedTemplate(QString name);
    void saveCurrentBrush();
};

// Raw bytes as option state.
class ByteArrayOption : public Option
{
    Q_OBJECT

public:
    explicit ByteArrayOption(QObject *parent = nullptr);

    // Stores and announces data when it differs from the value.
    void setValue(const QByteArray &data);
    QByteArray value() const { return m_value; }

    void serialize(QDataStream *stream) const override;
    // Reads the value and always announces it.
    void deserialize(QDataStream *stream) override;

signals:
    void valueChanged(QByteArray data);

private:
    QByteArray m_value;
};

// A list of raw byte arrays as option state.
class ByteArrayListOption : public Option
{
    Q_OBJECT

public:
    explicit ByteArrayListOption(QObject *parent = nullptr);

    // i must lie in 0 .. count - 1.
    QByteArray storage(int i) const { return m_storages.at(i); }
    void setStorage(const QByteArray &data, int i) { m_storages[i] = data; }
    void appendStorage(const QByteArray &data) { m_storages.append(data); }
    QList<QByteArray> allStorages() const { return m_storages; }
    void clear() { m_storages.clear(); }

    void serialize(QDataStream *stream) const override;
    // Clears the list and reads the arrays the stream holds whole, at most as many as its count
    // claims; then announces deserialized().
    void deserialize(QDataStream *stream) override;

signals:
    void deserialized();

private:
    QList<QByteArray> m_storages;
};
