#pragma once

// The settings of the selection tool, shared with its selectors: the free-hand smoothing,
// "Transform Content", "Circle", "Square" and "Position" options with their panel and its
// Save / Load / Create Layer row, and a small store of selections by id ("CurrentID" with the
// image of its lifted content, "StoredID" for reselect). Registered with the tool handler as an
// option, so the store travels with the other options of each paint document.
//
// The object only asks for file names (through OVUserPrompts, without a parent window) and raises
// signals; the selection tool does the work. It owns its sub-options (QObject children; the mode
// option is a member of its own) and, through the option base, the panels it made. Interface
// thread only.

#include "base/khselection.h"
#include "options/option.h"
#include "options/refinedcurveoption.h"
#include "options/sizeoption.h"

#include <QImage>
#include <QMap>
#include <QString>

#include <memory>

class BoolOption;
class ComboBoxOption;

class SelectionToolSettings : public Option
{
    Q_OBJECT

public:
    // One stored selection and, for the current one, the image of its lifted content (null
    // otherwise).
    struct StorageEntry
    {
        StorageEntry();
        StorageEntry(const KHSelection &selection, const QImage &image);
        StorageEntry(const StorageEntry &other);
        StorageEntry &operator=(const StorageEntry &other);
        ~StorageEntry();

        KHSelection selection;
        QImage image;
    };

    // The ids of the two entries every store holds.
    static const QString CurrentID;
    static const QString StoredID;
    // The file type of saved selection outlines.
    static const QString FileFilter;

    // parent is the QObject parent. The dialog directory starts as the process's current one.
    explicit SelectionToolSettings(Option *parent = nullptr);
    ~SelectionToolSettings() override;

    // The option panel: one row per sub-option, then the Save / Load / Create Layer row, whose
    // buttons act when pressed (not on release).
    QWidget *makeWidget() override;
    // The sub-options' fields, the dialog directory, "Transform Content" once more, the entry
    // count and every entry (id, selection, image) in ascending order of id.
    void serialize(QDataStream *stream) const override;
    // Reads that form back. Every field is checked: reading stops at the first field the stream
    // cannot give (what came before it stays applied, nothing after it changes, a field cut short
    // is not applied), an entry is stored only when its id, selection and image all read, a count
    // of zero or less reads no entries, and no more entries are tried than the bytes left could
    // hold. A stopped read leaves the stream's status at a fault. deserialized() is emitted once
    // in every case.
    void deserialize(QDataStream *stream) override;

    // The selection modes the selection tool offers, by text; the mode option has no panel row
    // and no stream field.
    QString currentModeName() const;
    void addSelectionMode(const QString &mode);
    // The item of that text becomes current; a text no item has changes nothing.
    void setCurrentMode(const QString &mode);

    RefinedCurveOptionConfig optimizationConfig() const;
    bool transformContent() const;
    bool makeCircle() const;
    bool makeSquare() const;
    // For a selector's tool bar.
    SizeOption *positionOption() const { return m_positionOption; }
    BoolOption *transformContentOption() const { return m_transformContentOption; }

    // Show or hide the smoothing rows, "Square" or "Circle" in every panel made so far.
    void setOptimizationOptionEnabled(bool enabled);
    void setSquareOptionEnabled(bool enabled);
    void setCircleOptionEnabled(bool enabled);

    // Sets the entry under id, creating it when missing.
    void store(const QString &id, const KHSelection &selection, const QImage &image);
    // Replaces the current selection (its image stays) and moves the position option to it.
    void setCurrentSelection(const KHSelection &selection);
    KHSelection currentSelection() const;
    QImage selectionContent() const;
    void setSelectionContent(const QImage &image);
    KHSelection storedSelection() const;
    // Replaces the stored selection; its image stays.
    void setStoredSelection(const KHSelection &selection);
    // The position option takes the rounded top-left corner of the selection's bounds (without
    // the indentation); nothing is announced when it already shows that corner.
    void updatePositionOption(const KHSelection &selection);

signals:
    void currentModeChanged(QString value);
    void positionChanged(int x, int y);
    void loadAction(QString filePath);
    void saveAction(QString filePath);
    void createLayer();
    void deserialized();

private slots:
    void onCurrentModeChanged(int index);
    void onPositionChanged(SizeOptionConfig cfg);
    void onLoadAction();
    void onSaveAction();

private:
    void readEntries(QDataStream *stream);

    std::unique_ptr<ComboBoxOption> m_modeOption;
    RefinedCurveOption *m_smoothingOption;
    BoolOption *m_transformContentOption;
    BoolOption *m_circleOption;
    BoolOption *m_squareOption;
    SizeOption *m_positionOption;
    QString m_fileFilter;
    QString m_dialogDirectory;
    QMap<QString, StorageEntry> m_storage;
};
