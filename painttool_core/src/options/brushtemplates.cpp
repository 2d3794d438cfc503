/*
 * Keeps brush presets in QSettings and shows them in popup lists. A Presets button opens its
 * popup, which fills its list from the loader once, on construction, and emits signals when the
 * user picks an entry or asks to save; the option relays these as its own signals. Saving takes
 * two separate calls: the loader's savePreset writes the store, while the option's saveTemplate
 * only adds the entry to popups already open to the user. Deleting runs the other way, from the
 * popup straight into the loader. Two further options stream raw byte arrays and announce what
 * they read.
 */
#include "options/brushtemplates.h"

#include <QCompleter>
#include <QDataStream>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Both strings are part of the stored data: with either one changed, presets already saved would
// no longer be found.
const QString PresetListKey = QStringLiteral("preset_list");
const QString PresetGroup = QStringLiteral("brush_presets");

// The key of a preset written before presets had their own group: the name itself.
bool hasTopLevelForm(const QSettings &settings, const QString &name)
{
    // The name list itself sits at the top level, so a preset called "preset_list" must not be
    // taken for a top-level preset; otherwise loading it would read the list and deleting it would
    // erase the list.
    return name != PresetListKey && settings.contains(name);
}

} // namespace

// --- BrushTemplatesLoader ---

BrushTemplatesLoader *BrushTemplatesLoader::instance()
{
    // The first call builds the loader and reads the settings. QSettings without arguments takes
    // its location from the application's organization and application names, so those must be set
    // before; after a later change only reload() brings the names up to date.
    static BrushTemplatesLoader *loader = new BrushTemplatesLoader();
    return loader;
}

BrushTemplatesLoader::BrushTemplatesLoader()
{
    reload();
}

void BrushTemplatesLoader::reload()
{
    m_names = QSettings().value(PresetListKey).toStringList();
}

QString BrushTemplatesLoader::stateKey(const QString &name)
{
    // Encoding turns a slash in the name into %2F: "a/b" gives "brush_presets/a%2Fb/state". A raw
    // slash would open a subgroup, and removing preset "a" would then also remove "a/b". The
    // encoded name is pure ASCII, so fromLatin1 loses nothing.
    return PresetGroup + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name))
        + QStringLiteral("/state");
}

QString BrushTemplatesLoader::previewKey(const QString &name)
{
    return PresetGroup + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name))
        + QStringLiteral("/preview");
}

void BrushTemplatesLoader::savePreset(
    const QString &name, const QByteArray &bytes, const QImage &preview)
{
    {
        // The state is set before the name enters the list, so a listed name already has a state
        // to load.
        QSettings settings;
        settings.setValue(stateKey(name), bytes);
    }
    m_names.append(name);
    {
        QSettings settings;
        settings.setValue(PresetListKey, m_names);
    }
    {
        QSettings settings;
        // QVariant, which belongs to QtCore, has no constructor for the QtGui type QImage, hence
        // fromValue.
        settings.setValue(previewKey(name), QVariant::fromValue(preview));
    }
}

QByteArray BrushTemplatesLoader::presetAt(const QString &name) const
{
    const QSettings settings;
    // The grouped form wins over a top-level entry of the same name. This order has to match the
    // one in removePreset, so that the entry loaded is also the entry deleted.
    if (settings.contains(stateKey(name)))
        return settings.value(stateKey(name)).toByteArray();
    if (hasTopLevelForm(settings, name))
        return settings.value(name).toByteArray();
    return QByteArray();
}

QImage BrushTemplatesLoader::presetPreviewAt(const QString &name) const
{
    const QSettings settings;
    if (settings.contains(previewKey(name)))
        return settings.value(previewKey(name)).value<QImage>();
    // The top-level preview is consulted only when the preset has no grouped state. A grouped
    // preset without a preview therefore gets a null image and not a picture left by an older
    // preset of that name.
    if (!settings.contains(stateKey(name)))
        return settings.value(name + QStringLiteral("_preview")).value<QImage>();
    return QImage();
}

void BrushTemplatesLoader::removePreset(const QString &name)
{
    m_names.removeOne(name);
    QSettings settings;
    settings.setValue(PresetListKey, m_names);
    if (settings.contains(stateKey(name)) || settings.contains(previewKey(name))) {
        // Removing a group key also removes everything below it, so state and preview go together.
        settings.remove(PresetGroup + QLatin1Char('/')
            + QString::fromLatin1(QUrl::toPercentEncoding(name)));
        // Leaving here keeps top-level settings that happen to share the preset's name untouched.
        return;
    }
    // A preset of the top-level form: its name and its preview key.
    if (hasTopLevelForm(settings, name))
        settings.remove(name);
    settings.remove(name + QStringLiteral("_preview"));
}

// --- Ui_BrushTemplatesWidget ---

void Ui_BrushTemplatesWidget::setupUi(QWidget *BrushTemplatesWidget)
{
    if (BrushTemplatesWidget->objectName().isEmpty())
        BrushTemplatesWidget->setObjectName(QStringLiteral("BrushTemplatesWidget"));
    BrushTemplatesWidget->resize(316, 352);
    // Constructed with the widget, this layout installs itself as the widget's top layout. The row
    // layouts are made without a parent and get one through addLayout.
    verticalLayout = new QVBoxLayout(BrushTemplatesWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    label_2 = new QLabel(BrushTemplatesWidget);
    label_2->setObjectName(QStringLiteral("label_2"));
    horizontalLayout->addWidget(label_2);
    lineEdit = new QLineEdit(BrushTemplatesWidget);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    horizontalLayout->addWidget(lineEdit);
    verticalLayout->addLayout(horizontalLayout);
    listWidget = new QListWidget(BrushTemplatesWidget);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    // The view emits itemEntered only with mouse tracking on; without it, hovering over an entry
    // would not show its preview.
    listWidget->setMouseTracking(true);
    listWidget->setProperty("isWrapping", QVariant(false));
    listWidget->setViewMode(QListView::ListMode);
    verticalLayout->addWidget(listWidget);
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    btSaveCurrent = new QPushButton(BrushTemplatesWidget);
    btSaveCurrent->setObjectName(QStringLiteral("btSaveCurrent"));
    horizontalLayout_3->addWidget(btSaveCurrent);
    btnDelete = new QPushButton(BrushTemplatesWidget);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    horizontalLayout_3->addWidget(btnDelete);
    btnDeleteAll = new QPushButton(BrushTemplatesWidget);
    btnDeleteAll->setObjectName(QStringLiteral("btnDeleteAll"));
    horizontalLayout_3->addWidget(btnDeleteAll);
    verticalLayout->addLayout(horizontalLayout_3);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Equal expanding spacers on both sides keep the preview centred.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);
    labelPreview = new QLabel(BrushTemplatesWidget);
    labelPreview->setObjectName(QStringLiteral("labelPreview"));
    horizontalLayout_2->addWidget(labelPreview);
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer_2);
    verticalLayout->addLayout(horizontalLayout_2);

    retranslateUi(BrushTemplatesWidget);
    QMetaObject::connectSlotsByName(BrushTemplatesWidget);
}

void Ui_BrushTemplatesWidget::retranslateUi(QWidget *BrushTemplatesWidget)
{
    BrushTemplatesWidget->setWindowTitle(
        QCoreApplication::translate("BrushTemplatesWidget", "Presets"));
    label_2->setText(QCoreApplication::translate("BrushTemplatesWidget", "Name"));
    btSaveCurrent->setText(
        QCoreApplication::translate("BrushTemplatesWidget", "Save Current Brush"));
    btnDelete->setText(QCoreApplication::translate("BrushTemplatesWidget", "Delete"));
    btnDeleteAll->setText(QCoreApplication::translate("BrushTemplatesWidget", "Delete All"));
    labelPreview->setText(QString());
}

// --- BrushTemplatesWidget ---

BrushTemplatesWidget::BrushTemplatesWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui_BrushTemplatesWidget)
{
    m_ui->setupUi(this);
    // As a popup the widget is a window of its own, placed in screen coordinates and closed by a
    // click outside it, yet its parent still owns it.
    setWindowFlags(Qt::Popup);

    // A single click chooses a preset and leaves the popup open; a double click chooses and closes
    // it.
    connect(m_ui->listWidget, &QListWidget::itemClicked, this, &BrushTemplatesWidget::notify);
    connect(m_ui->listWidget, &QListWidget::itemDoubleClicked, this,
        &BrushTemplatesWidget::selectAndClose);
    connect(m_ui->lineEdit, &QLineEdit::editingFinished, this, &BrushTemplatesWidget::selectItem);
    connect(m_ui->listWidget, &QListWidget::currentItemChanged, this,
        [this](QListWidgetItem *current, QListWidgetItem *previous) {
            updatePreview(current, previous);
        });
    // itemEntered carries one argument and updatePreview takes two; a default argument does not
    // count in a connection to a member pointer, so a lambda makes the call.
    connect(m_ui->listWidget, &QListWidget::itemEntered, this,
        [this](QListWidgetItem *item) { updatePreview(item); });
    connect(m_ui->btnDelete, &QPushButton::clicked, this, &BrushTemplatesWidget::deleteItem);
    connect(m_ui->btnDeleteAll, &QPushButton::clicked, this,
        &BrushTemplatesWidget::deleteAllItems);
    connect(m_ui->btSaveCurrent, &QPushButton::clicked, this,
        &BrushTemplatesWidget::saveCurrentBrush);

    // The completer works on the list's live model, so added and deleted presets need no extra
    // upkeep here.
    auto *completer = new QCompleter(m_ui->listWidget->model(), this);
    m_ui->lineEdit->setCompleter(completer);
    // Reserves the height of a scaled preview, so the layout does not jump when the picture is
    // cleared or set.
    m_ui->labelPreview->setMinimumHeight(100);

    const QStringList names = BrushTemplatesLoader::instance()->presetNameList();
    for (const QString &name : names)
        m_ui->listWidget->addItem(name);
}

BrushTemplatesWidget::~BrushTemplatesWidget()
{
    // The form is a plain struct of pointers; the widgets it points to are Qt children and go with
    // this widget.
    delete m_ui;
}

void BrushTemplatesWidget::addPreset(const QString &name, const QImage &img)
{
    m_ui->listWidget->addItem(name);
    // With the picture cached, showing this preset does not have to read the settings.
    m_previewCache.insert(name, img);
}

void BrushTemplatesWidget::setVisible(bool visible)
{
    // While slots of changeVisible run, isVisible() still returns the old state. ButtonContainer
    // copes with this because update() only queues a repaint, which runs after the change.
    emit changeVisible(visible);
    QWidget::setVisible(visible);
    if (visible) {
        // Dropping the current item also blanks the preview through currentItemChanged.
        m_ui->listWidget->setCurrentItem(nullptr);
        m_ui->lineEdit->clear();
    }
}

void BrushTemplatesWidget::notify(QListWidgetItem *item)
{
    if (item)
        emit selectedTemplate(item->text());
}

void BrushTemplatesWidget::selectAndClose(QListWidgetItem *item)
{
    notify(item);
    close();
}

void BrushTemplatesWidget::selectItem()
{
    const QList<QListWidgetItem *> found =
        m_ui->listWidget->findItems(m_ui->lineEdit->text(), Qt::MatchFixedString);
    if (!found.isEmpty())
        m_ui->listWidget->setCurrentItem(found.first());
    // When the text matches nothing, the current item stays as it was and is announced; when there
    // is none either, notify receives null and emits nothing.
    notify(m_ui->listWidget->currentItem());
}

void BrushTemplatesWidget::updatePreview(QListWidgetItem *current, QListWidgetItem *previous)
{
    Q_UNUSED(previous)
    if (!current) {
        m_ui->labelPreview->setPixmap(QPixmap());
        return;
    }
    const QString name = current->text();
    auto cached = m_previewCache.constFind(name);
    // A null image is cached as well, so a preset without a preview is looked up only once.
    if (cached == m_previewCache.constEnd())
        cached = m_previewCache.insert(name, BrushTemplatesLoader::instance()->presetPreviewAt(name));
    // The aspect ratio is ignored: a 200 x 50 picture is stretched to 100 x 100. A null image ends
    // as an empty pixmap and leaves the label blank.
    m_ui->labelPreview->setPixmap(QPixmap::fromImage(
        cached->scaled(100, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void BrushTemplatesWidget::deleteItem()
{
    QListWidgetItem *current = m_ui->listWidget->currentItem();
    if (!current)
        return;
    // The name is copied first because the item is destroyed below.
    const QString name = current->text();
    m_previewCache.remove(name);
    BrushTemplatesLoader::instance()->removePreset(name);
    // takeItem hands ownership to the caller, so the item must be deleted here. The list then
    // makes a neighbour current, which refreshes the preview and drives the loop in
    // deleteAllItems.
    delete m_ui->listWidget->takeItem(m_ui->listWidget->currentRow());
}

void BrushTemplatesWidget::deleteAllItems()
{
    if (!m_ui->listWidget->currentItem()) {
        if (m_ui->listWidget->count() == 0)
            return;
        // The loop below needs a current item to start from. Each deletion makes a remaining
        // neighbour current, so the loop ends when the list is empty.
        m_ui->listWidget->setCurrentRow(0);
    }
    while (m_ui->listWidget->currentItem())
        deleteItem();
}

void BrushTemplatesWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, QColor(46, 46, 46, 255));
    const int parentWidth = parentWidget() ? parentWidget()->width() : 0;
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // The top edge is drawn only to the right of the button, so the open button and its popup look
    // like one shape. With a 60-pixel button and a 200-pixel popup the line runs from x = 59 to
    // 199. Without a parent it starts at -1 and covers the whole edge.
    painter.drawLine(QPoint(parentWidth - 1, r.top()), r.topRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

// --- ButtonContainer ---

ButtonContainer::ButtonContainer(QWidget *parent)
    : QWidget(parent)
    , m_innerWidget(new BrushTemplatesWidget(this))
{
    m_innerWidget->setMaximumSize(200, 300);
    connect(static_cast<BrushTemplatesWidget *>(m_innerWidget),
        &BrushTemplatesWidget::changeVisible, this, &ButtonContainer::dialogChangeVisible);
    // An explicit hide means that showing the parent does not reveal the button; it needs a show
    // of its own.
    setVisible(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ButtonContainer::sizeHint() const
{
    return QSize(60, 35);
}

void ButtonContainer::dialogChangeVisible(bool b)
{
    Q_UNUSED(b)
    update();
}

void ButtonContainer::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    if (m_innerWidget->isVisible()) {
        m_innerWidget->hide();
        return;
    }
    QRect geometry = m_innerWidget->geometry();
    // The popup is a window, so the corner is mapped to the screen. bottomLeft() is the last pixel
    // row inside the button, y = 34 at a height of 35, so the popup overlaps that row. The popup's
    // size is kept.
    geometry.moveTopLeft(mapToGlobal(rect().bottomLeft()));
    m_innerWidget->setGeometry(geometry);
    m_innerWidget->show();
}

void ButtonContainer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect r = rect();
    if (m_innerWidget->isVisible()) {
        // The fill matches the popup's, and the bottom edge is left out where the two meet.
        painter.fillRect(r, QColor(46, 46, 46, 255));
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    }
    if (!m_text.isEmpty())
        painter.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
}

// --- BrushTemplatesOption ---

BrushTemplatesOption::BrushTemplatesOption(const QString &name, QObject *parent)
    : Option(name, parent)
{ }

bool BrushTemplatesOption::checkUniqueName(const QString &name)
{
    // Case counts here: with "Soft" stored, "soft" is still a new name.
    return !BrushTemplatesLoader::instance()->presetNameList().contains(name, Qt::CaseSensitive);
}

QWidget *BrushTemplatesOption::makeWidget()
{
    auto *container = new ButtonContainer(nullptr);
    container->setText(QStringLiteral("Presets"));
    auto *popup = static_cast<BrushTemplatesWidget *>(container->innerWidget());
    // Signals are connected to signals, so the popups of all buttons made here speak through this
    // one option and listeners connect just once.
    connect(popup, &BrushTemplatesWidget::selectedTemplate, this,
        &BrushTemplatesOption::selectedTemplate);
    connect(popup, &BrushTemplatesWidget::saveCurrentBrush, this,
        &BrushTemplatesOption::saveCurrentBrush);
    registerCreatedWidget(container);
    return container;
}

void BrushTemplatesOption::saveTemplate(QString name, QImage img)
{
    // Every popup of this option shows the new preset at once, whichever asked for the save.
    const QList<QPointer<QWidget>> widgets = makedWidgets();
    for (const QPointer<QWidget> &widget : widgets) {
        // A button destroyed meanwhile leaves a null pointer, for which qobject_cast also returns
        // null, so it is skipped.
        auto *container = qobject_cast<ButtonContainer *>(widget.data());
        if (!container)
            continue;
        static_cast<BrushTemplatesWidget *>(container->innerWidget())->addPreset(name, img);
    }
}

// --- ByteArrayOption ---

ByteArrayOption::ByteArrayOption(QObject *parent)
    : Option(parent)
{ }

void ByteArrayOption::setValue(const QByteArray &data)
{
    // Setting an equal value emits nothing, which keeps two objects that update each other from
    // looping.
    if (data == m_value)
        return;
    m_value = data;
    emit valueChanged(m_value);
}

void ByteArrayOption::serialize(QDataStream *stream) const
{
    *stream << m_value;
}

void ByteArrayOption::deserialize(QDataStream *stream)
{
    *stream >> m_value;
    emit valueChanged(m_value);
}

// --- ByteArrayListOption ---

ByteArrayListOption::ByteArrayListOption(QObject *parent)
    : Option(parent)
{ }

// Qt writes a 32-bit count followed by each array with its own length; deserialize reads this
// layout by hand and must stay in step with it.
void ByteArrayListOption::serialize(QDataStream *stream) const
{
    *stream << m_storages;
}

void ByteArrayListOption::deserialize(QDataStream *stream)
{
    m_storages.clear();
    quint32 count = 0;
    *stream >> count;
    // Each array takes at least its 4-byte length, so the bytes left bound the count; an array
    // cut off by the end of the stream is not kept.
    QIODevice *device = stream->device();
    // The count is not trusted. If it claims 1000000 but only 10 bytes follow, holding one 6-byte
    // array behind its 4-byte length, that array is kept and the loop ends at the end of the
    // stream.
    while (count > 0 && stream->status() == QDataStream::Ok) {
        if (device && device->bytesAvailable() < 4)
            break;
        QByteArray data;
        *stream >> data;
        if (stream->status() != QDataStream::Ok)
            break;
        m_storages.append(data);
        --count;
        if (stream->atEnd())
            break;
    }
    // Emitted for an empty or cut-off list too, so listeners should go by the arrays present and
    // not by a count they expect.
    emit deserialized();
}
