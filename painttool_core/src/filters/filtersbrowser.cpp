/*
 * Offers actions, sorted into named groups, as a list of filters with a description, a preview and
 * an Apply button. m_groups holds the actions; rebuild() fills m_tree with the chosen group, and
 * the filter combo box shows the tree's model, so both present the same rows. Items store the
 * group and text instead of a pointer, and each lookup goes back through m_groups. Choosing a
 * filter emits filterSelected, while Apply, activation of an item or dropping the dragged preview
 * emits filterActivated.
 */
#include "filters/filtersbrowser.h"

#include "ltui_styleconfig.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One runner is shared by every browser in the process. While none is set, a drag runs through
// QDrag::exec().
FiltersBrowser::DragRunner &dragRunner()
{
    static FiltersBrowser::DragRunner runner;
    return runner;
}

} // namespace

void Ui_FiltersBrowser::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("FiltersBrowser"));
    form->resize(400, 300);
    verticalLayout_2 = new QVBoxLayout(form);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupsList = new QComboBox(form);
    groupsList->setObjectName(QStringLiteral("groupsList"));
    verticalLayout->addWidget(groupsList);
    filtersList = new QComboBox(form);
    filtersList->setObjectName(QStringLiteral("filtersList"));
    verticalLayout->addWidget(filtersList);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    label_Preview = new QLabel(form);
    label_Preview->setObjectName(QStringLiteral("label_Preview"));
    // mousePressEvent() computes the drag's hot spot on the assumption that the pixmap is centred,
    // so the two must change together.
    label_Preview->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    horizontalLayout->addWidget(label_Preview);
    textEdit = new QTextEdit(form);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    horizontalLayout->addWidget(textEdit);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout_2->addLayout(verticalLayout);
    bottomLayout = new QHBoxLayout();
    bottomLayout->setObjectName(QStringLiteral("bottomLayout"));
    buttonBox = new QDialogButtonBox(form);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttonBox->setStandardButtons(QDialogButtonBox::Apply);
    buttonBox->setCenterButtons(true);
    bottomLayout->addWidget(buttonBox);
    verticalLayout_2->addLayout(bottomLayout);
    retranslateUi(form);
    QMetaObject::connectSlotsByName(form);
}

void Ui_FiltersBrowser::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("FiltersBrowser", "Filters Browser"));
    label_Preview->setText(QString());
}

void FiltersBrowser::setDragRunner(const DragRunner &runner)
{
    dragRunner() = runner;
}

FiltersBrowser::FiltersBrowser(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_FiltersBrowser)
    , m_tree(new QTreeWidget)
{
    ui->setupUi(this);
    connect(ui->groupsList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &FiltersBrowser::onCurrentGroupIndexChanged);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    connect(
        m_tree, &QTreeWidget::itemSelectionChanged, this, &FiltersBrowser::onCurrentFilterChanged);
    connect(m_tree, &QTreeWidget::itemActivated, this, &FiltersBrowser::onFilterActivated);
    // The model belongs to the tree, so the combo box depends on the tree's lifetime. Connecting
    // after this call keeps the model change itself from reaching the slot.
    ui->filtersList->setModel(m_tree->model());
    connect(ui->filtersList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &FiltersBrowser::onCurrentFilterIndexChanged);
    ui->textEdit->setReadOnly(true);
    // Stays disabled until onCurrentFilterChanged() finds an action to apply.
    ui->buttonBox->setEnabled(false);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &FiltersBrowser::onButtonClicked);
    ui->buttonBox->show();

    m_downloadButton = new QPushButton(this);
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    m_downloadButton->setIcon(LTStyleValue<QPixmap>(QStringLiteral("download_filters")));
    m_downloadButton->setToolTip(tr("Download ZEF Filters and Effects..."));
    m_downloadButton->setStatusTip(tr("Download ZEF Filters and Effects..."));
    ui->bottomLayout->addSpacing(5);
    ui->bottomLayout->addWidget(m_downloadButton);
    ui->bottomLayout->addStretch();
    ui->bottomLayout->setContentsMargins(2, 1, 1, 1);
    connect(m_downloadButton, &QPushButton::clicked, this, &FiltersBrowser::requestUpdateFilters);
}

FiltersBrowser::~FiltersBrowser()
{
    // The filter list shows the tree's model and falls back to an empty one when the tree goes;
    // nothing of that is announced to this half-destroyed browser.
    ui->filtersList->blockSignals(true);
    ui->groupsList->blockSignals(true);
    // The tree was created without a parent, so it must be deleted here. The form's widgets are
    // children of this browser and go with it.
    delete m_tree;
    delete ui;
}

void FiltersBrowser::clearAll()
{
    // Emptied first, so that the index change sent by the cleared group box finds no group and
    // rebuilds nothing. The actions themselves are not deleted.
    m_groups.clear();
    m_tree->clear();
    ui->groupsList->clear();
    ui->filtersList->clear();
    ui->buttonBox->setEnabled(false);
}

void FiltersBrowser::addFilter(const QString &group, QAction *action)
{
    // Adding the first entry makes the group box select it and rebuild at once, while the group's
    // list is still empty. The call at the end therefore rebuilds again, now with the action in
    // place. Later actions only join m_groups; a group already on show takes them up at its next
    // setCurrentGroup().
    const bool wasEmpty = m_groups.isEmpty();
    if (!m_groups.contains(group)) {
        m_groups.insert(group, QList<QAction *>());
        ui->groupsList->addItem(group);
    }
    m_groups[group].append(action);
    if (wasEmpty)
        setCurrentGroup(group);
}

void FiltersBrowser::setCurrentGroup(const QString &groupName)
{
    if (!m_groups.contains(groupName))
        return;
    const int index
        = ui->groupsList->findText(groupName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A new index comes back here through onCurrentGroupIndexChanged(); that inner call finds the
    // index already current, so the recursion ends after one level.
    if (index != -1 && index != ui->groupsList->currentIndex())
        ui->groupsList->setCurrentIndex(index);
    // Runs even when the group stays the same, which makes this call the way to refresh the list.
    rebuild();
}

void FiltersBrowser::rebuild()
{
    // Silences the tree but not its model, so the combo box still follows the rows while
    // half-built selections go unreported. The earlier state is restored at the end, in case the
    // caller had blocked signals already.
    const bool wasBlocked = m_tree->blockSignals(true);
    m_tree->clear();
    ui->textEdit->clear();
    ui->buttonBox->setEnabled(false);
    const QString group = ui->groupsList->currentText();
    for (QAction *action : m_groups.value(group)) {
        if (!action)
            continue;
        auto *item = new QTreeWidgetItem;
        item->setText(0, action->text());
        item->setToolTip(0, action->toolTip());
        item->setStatusTip(0, action->statusTip());
        // Group and text together are the key by which actionOf() finds the action again.
        item->setData(0, GroupRole, group);
        item->setData(0, TextRole, action->text());
        m_tree->addTopLevelItem(item);
    }
    // The combo box follows its model: its current entry is the first one now.
    if (ui->filtersList->count() > 0 && ui->filtersList->currentIndex() != 0)
        ui->filtersList->setCurrentIndex(0);
    if (QTreeWidgetItem *first = m_tree->topLevelItem(0))
        m_tree->setCurrentItem(first);
    // Called by hand because the tree's own selection signal is blocked here. With an empty group
    // it returns early and the button stays disabled.
    onCurrentFilterChanged();
    m_tree->blockSignals(wasBlocked);
}

QList<QAction *> FiltersBrowser::groupActions(const QString &group) const
{
    return m_groups.value(group);
}

QAction *FiltersBrowser::getCurrentAction() const
{
    const QString text = ui->filtersList->currentText();
    // Goes by the text the combo box shows; of several rows with equal text the first one counts.
    // An empty list gives null.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_tree->topLevelItem(i);
        if (item->text(0) == text)
            return actionOf(item);
    }
    return nullptr;
}

void FiltersBrowser::setBlockedForUser(bool blocked)
{
    setEnabled(!blocked);
}

void FiltersBrowser::setPreviewImage(const QImage &image)
{
    if (!ui || !ui->label_Preview)
        return;
    // A null image clears the label, which also turns off dragging, since mousePressEvent() needs
    // a pixmap.
    if (image.isNull())
        ui->label_Preview->setPixmap(QPixmap());
    else
        ui->label_Preview->setPixmap(QPixmap::fromImage(image));
}

QAction *FiltersBrowser::actionOf(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    // The text is compared with the action's present one, so an action renamed since the last
    // rebuild is not found and gives null. Among equal texts in a group the first action wins.
    const QString text = item->data(0, TextRole).toString();
    for (QAction *action : m_groups.value(item->data(0, GroupRole).toString())) {
        if (action && action->text() == text)
            return action;
    }
    return nullptr;
}

void FiltersBrowser::onCurrentGroupIndexChanged(int index)
{
    setCurrentGroup(ui->groupsList->itemText(index));
}

void FiltersBrowser::onCurrentFilterIndexChanged(int index)
{
    // Moving the tree's current item raises its selection signal, and that leads to
    // onCurrentFilterChanged(); during a rebuild the signal is blocked and nothing more happens.
    const QList<QTreeWidgetItem *> items
        = m_tree->findItems(ui->filtersList->itemText(index), Qt::MatchExactly);
    if (!items.isEmpty())
        m_tree->setCurrentItem(items.first());
}

void FiltersBrowser::onCurrentFilterChanged()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    QAction *action = actionOf(item);
    if (!action)
        return;
    ui->buttonBox->setEnabled(true);
    ui->textEdit->setPlainText(item->statusTip(0));
    // sender() is null when no signal led here. A direct setCurrentGroup() on the group already
    // shown therefore refreshes the fields silently, while a choice in either combo box reports
    // the filter.
    if (sender())
        emit filterSelected(action);
}

void FiltersBrowser::onFilterActivated(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    // The text and the list of actions are taken before the first signal, so the item is not
    // touched again if a receiver rebuilds the tree. Unlike actionOf(), this emits for each action
    // in the group with that text.
    const QString text = item->text(0);
    for (QAction *action : m_groups.value(item->data(0, GroupRole).toString())) {
        if (action && action->text() == text)
            emit filterActivated(action);
    }
}

void FiltersBrowser::activateCurrent()
{
    const QList<QTreeWidgetItem *> items
        = m_tree->findItems(ui->filtersList->currentText(), Qt::MatchExactly);
    if (!items.isEmpty())
        onFilterActivated(items.first(), 0);
}

void FiltersBrowser::onButtonClicked(QAbstractButton *button)
{
    // Goes by role rather than by pointer, so another button added with the Apply role would
    // activate the filter too.
    if (ui->buttonBox->buttonRole(button) == QDialogButtonBox::ApplyRole)
        activateCurrent();
}

void FiltersBrowser::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled())
        return;
    QLabel *label = ui->label_Preview;
    // Positions are in this widget's coordinates. A press outside the preview label takes the
    // normal path of QWidget.
    if (childAt(event->pos()) != label) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    if (event->button() == Qt::LeftButton && !pixmap.isNull()) {
        auto *mime = new QMimeData;
        // The data is empty: a drop target can recognise the drag by its format name alone.
        mime->setData(DragMimeType, QByteArray());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(pixmap);
        // The margin around the centred pixmap. For a 200 x 100 label and a 100 x 50 pixmap it is
        // (50, 25), so a press at (80, 40) in the label gives the hot spot (30, 15) and the
        // picture does not jump under the cursor.
        const QPoint offset(
            (label->width() - pixmap.width()) / 2, (label->height() - pixmap.height()) / 2);
        drag->setHotSpot(label->mapFrom(this, event->pos()) - offset);
        const Qt::DropAction result
            = dragRunner() ? dragRunner()(drag, Qt::MoveAction) : drag->exec(Qt::MoveAction);
        // QDrag::exec deletes the drag itself when it ends; a runner leaves it to us.
        if (dragRunner())
            drag->deleteLater();
        // The filter is activated from this side once the drag has ended, for any drop that was
        // not ignored; the target need not call back.
        if (result != Qt::IgnoreAction)
            activateCurrent();
    }
    event->accept();
}
