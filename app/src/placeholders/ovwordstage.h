#pragma once

// NOT THERE YET: the browser of the web text-to-scene service. This stand-in keeps its core and
// the items and label other browsers hand it, and says plainly that the browser is not there
// yet; it lists nothing, checks no account and sends nothing.

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QTreeWidgetItem;
QT_END_NAMESPACE

class OVCore;

// One entry of the service's lists: a rendered image's title and scene text. The stand-in makes
// none.
class OVWordstageItem
{
public:
    QString title() const { return m_title; }
    QString text() const { return m_text; }

private:
    QString m_title;
    QString m_text;
};

// Browser items of web entries carry their entry under column 0 and Qt::UserRole as this type.
Q_DECLARE_METATYPE(OVWordstageItem *)

// The web text-to-scene browser over a core it borrows. Interface thread only.
class OVWordstage : public QWidget
{
    Q_OBJECT

public:
    OVWordstage(QWidget *parent, OVCore *core);

    // Would empty the "My Images" and "Examples" lists; both are always empty here.
    void clear() { }

    // Items of another browser under which the lists' entries would appear (not owned); the
    // stand-in adds nothing under them and keeps nothing.
    void setNLPMyImagesItem(QTreeWidgetItem *item) { (void)item; }
    void setNLPExamplesItem(QTreeWidgetItem *item) { (void)item; }
    // A second label for the browser's status texts (not owned).
    void setNLPStatusLabel(QLabel *label);
    // The entry the next context action would apply to; there are no entries here.
    void setContextWDSGItem(OVWordstageItem *entry) { (void)entry; }
    // Would ask for the lists of the user's images (0) or of the service's examples (1); says in
    // the status labels that the service is not there yet.
    void downloadItems(int kind);
    // Would open the render dialog that sends a titled text to the service; tells the user that
    // the service is not there yet.
    void uploadToWordstage(const QString &title, const QString &text);

public slots:
    // Would (re)start the periodic account check; there is no account check here, the stand-in
    // only counts the requests.
    void setupAccountUpdates() { ++m_accountUpdateRequests; }
    // Would delete the context entry's image on the service; there are no entries here.
    void on_actionDeleteImage_triggered() { }

public:
    int accountUpdateRequests() const { return m_accountUpdateRequests; }

private:
    OVCore *m_core;
    int m_accountUpdateRequests = 0;
    QPointer<QLabel> m_statusLabel;
};
