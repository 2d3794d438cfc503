#pragma once

// The filter browser panel: a group chooser, the filters of the current group, a preview of the
// current filter on a small copy of the canvas with its description beside it, Apply, and a
// button that asks for downloadable filters. The preview can be dragged onto the canvas, which
// applies the current filter when the canvas accepts the drop.
//
// The filters of the current group live in an item tree that is never shown: the filter combo
// box shows the tree's model, and each item keeps its group (role 257) and its action's text
// (role 258), by which its action is found again. The browser holds the actions, never owns
// them. GUI thread only.

#include <QAction>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QComboBox;
class QDialogButtonBox;
class QDrag;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
QT_END_NAMESPACE

class Ui_FiltersBrowser
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QComboBox *groupsList = nullptr;
    QComboBox *filtersList = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_Preview = nullptr;
    QTextEdit *textEdit = nullptr;
    QHBoxLayout *bottomLayout = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

class FiltersBrowser : public QWidget
{
    Q_OBJECT

public:
    // The MIME type of a drag of the preview; its payload is empty.
    static inline const QString DragMimeType = QStringLiteral("khorvane/filterpackitem");
    // The item roles: the group name and the action's text.
    static const int GroupRole = Qt::UserRole + 1;
    static const int TextRole = Qt::UserRole + 2;

    // Runs a drag of the preview offering the actions and answers how it ended; the default runs
    // QDrag::exec (with the move action alone). A test puts a runner of its own that delivers the
    // drag to a drop target; the browser deletes the drag afterwards.
    using DragRunner = std::function<Qt::DropAction(QDrag *drag, Qt::DropActions supported)>;
    static void setDragRunner(const DragRunner &runner);

    explicit FiltersBrowser(QWidget *parent = nullptr);
    ~FiltersBrowser() override;

    // Empties the groups, the item tree and both combo boxes; disables Apply.
    void clearAll();
    // Appends the action to the group (a new group goes to the end of the group list); the first
    // group added to an empty browser becomes current.
    void addFilter(const QString &group, QAction *action);
    // Refills the filters of the group named by the group list's current text, the first one
    // current; announces no selection.
    void rebuild();
    QList<QAction *> groupActions(const QString &group) const;
    // The action of the first item whose text is the filter list's current text, or null.
    QAction *getCurrentAction() const;
    // Disables the whole browser while blocked.
    void setBlockedForUser(bool blocked);

    Ui_FiltersBrowser *form() const { return ui; }
    QTreeWidget *itemTree() const { return m_tree; }
    QPushButton *downloadButton() const { return m_downloadButton; }

signals:
    void filterSelected(QAction *action);
    void filterActivated(QAction *action);
    void requestUpdateFilters();

public slots:
    // Nothing for an unknown group; otherwise makes it current and rebuilds.
    void setCurrentGroup(const QString &groupName);
    // A null image clears the preview.
    void setPreviewImage(const QImage &image);

protected:
    // A left press on a preview starts its drag.
    void mousePressEvent(QMouseEvent *event) override;

private slots:
    void onCurrentGroupIndexChanged(int index);
    void onCurrentFilterIndexChanged(int index);
    void onCurrentFilterChanged();
    void onFilterActivated(QTreeWidgetItem *item, int column);
    void onButtonClicked(QAbstractButton *button);

private:
    QAction *actionOf(QTreeWidgetItem *item) const;
    // Activates the first item showing the filter list's current text, if any.
    void activateCurrent();

    Ui_FiltersBrowser *ui;
    QTreeWidget *m_tree;
    QPushButton *m_downloadButton = nullptr;
    QMap<QString, QList<QAction *>> m_groups;
};
