#pragma once

// A viewport of the paint editor: a tab bar of the open documents above a scroll canvas. The tabs
// follow the document manager (added and removed only through addDocument and removeDocument);
// choosing a tab asks for that document through chooseDocument, closing one only asks through
// closeDocument. Each tab's data is its document id. Owns the scroll canvas, the tab bar and the
// layout (children); the cursor builder is the tools'. GUI thread only.

#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QTabBar;
class QVBoxLayout;
QT_END_NAMESPACE

class CursorBuilder;
class DiscretValueComboBoxOption;
class InnerPaintCanvas;
class ScrollCanvas;

class PaintCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit PaintCanvas(QWidget *parent = nullptr);

    void setShowTabBar(bool show);
    bool isTabBarShowed() const;
    void setScaleComboBox(DiscretValueComboBoxOption *option);
    ScrollCanvas *scrollArea() const { return m_scrollCanvas; }
    InnerPaintCanvas *canvas() const;
    QTabBar *tabBar() const { return m_tabBar; }

    using QWidget::setCursor;

signals:
    // The user chose the document id; -1 when no document is left.
    void chooseDocument(int id);
    // The user asked to close the document id.
    void closeDocument(int id);
    void documentChanged();

public slots:
    // A new tab for the document, made current without asking for it.
    void addDocument(int id, QString title);
    void removeDocument(int id);
    // Renames every tab of document index (an id).
    void updateDocumectName(int index, QString name);
    // The canvas shows builder's cursor.
    void setCursor(CursorBuilder *builder);

private slots:
    void onChooseDocument(int index);
    void onCloseDocument(int index);

private:
    ScrollCanvas *m_scrollCanvas;
    QTabBar *m_tabBar;
    QVBoxLayout *m_layout;
    bool m_adding = false;
};
