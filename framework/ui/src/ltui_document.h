#pragma once

// Document panes of the workspace: the content (a widget placed in the pane or a picture painted
// scaled into it), the pane that frames it under a title bar and draws a focus frame around it,
// and that title bar with its type selector and help, maximize and close buttons. The pane only
// reports the user's requests by signal; the workspace decides what they do.

#include "ltui_titlebar.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QPainter;
class QResizeEvent;

class LTDocumentEditor;

// The content of a pane: of type Widget, a content widget kept on the pane's content rectangle;
// of type Pixmap, a picture painted into that rectangle with its aspect ratio kept. The document
// does not own its content widget: once placed, the widget is a child of the editor. The
// document's QObject parent is its editor, which owns it. Workspace documents derive from it
// and may override render and setType. Interface thread only.
class LTDocument : public QObject
{
    Q_OBJECT

public:
    enum Type { Widget = 0, Pixmap = 1 };
    Q_ENUM(Type)

    // A Pixmap document without widget and with a null picture, parented to editor.
    explicit LTDocument(LTDocumentEditor *editor);
    LTDocument(Type type, LTDocumentEditor *editor);
    ~LTDocument() override;

    Type type() const;
    QWidget *widget() const;
    // The QObject parent when it is an editor, else null.
    LTDocumentEditor *editor() const;

    // Nothing happens for the current widget. Otherwise switches to Widget (through the virtual
    // setType), takes widget as content, reparents it into the editor (into no parent without
    // one) and shows it; with an editor, places it on the content rectangle and repaints.
    void setWidget(QWidget *widget);
    // Stores the picture, switches to Pixmap (through the virtual setType) and repaints.
    void setPixmap(const QPixmap &pixmap);
    // Makes editor the QObject parent and moves a content widget into it (a widget that was
    // shown stays shown); with an editor, places the widget on the content rectangle and
    // repaints.
    void setEditor(LTDocumentEditor *editor);

    // Paints a Pixmap document's picture centred in rect, scaled with its aspect ratio kept; a
    // content widget (either type) gets rect as its geometry.
    virtual void render(QPainter *painter, const QRect &rect);

    // Called by the editor (not a Qt event handler): the content widget takes the event's new
    // size; the editor is repainted.
    void resizeEvent(QResizeEvent *event);

public slots:
    // Nothing happens for the current type. Otherwise the content widget is forgotten (neither
    // hidden nor deleted), the type stored, typeChanged emitted and the editor repainted.
    virtual void setType(LTDocument::Type type);

signals:
    void typeChanged(LTDocument::Type type);

private:
    void updateEditor();

    Type m_type = Pixmap;
    QPointer<QWidget> m_widget;
    QPixmap m_pixmap;
};

class LTDocumentEditorTitleBar;

// One pane of the workspace: a title bar on top and the document's content on the rectangle
// below it (documentRect), with a two-line focus frame around that rectangle while the focus is
// inside the pane in the active window. Owns its title bar, its document (a QObject child) and
// the content widget placed in it. Interface thread only.
class LTDocumentEditor : public QWidget
{
    Q_OBJECT

public:
    // Takes document over as a QObject child (its content widget is left where it is); without
    // one, makes an empty Pixmap document.
    explicit LTDocumentEditor(LTDocument *document = nullptr, QWidget *parent = nullptr);
    ~LTDocumentEditor() override;

    LTDocument *document() const;
    LTDocumentEditorTitleBar *titleBar() const;

    // Switches the title bar's maximize button between its maximize and minimize pictures.
    void setMaximized(bool maximized);
    // The document's virtual setType.
    void setType(LTDocument::Type type);

    // The editor's rectangle adjusted by (2, title bar height + 2, -2, -2).
    QRect documentRect() const;

    // The skin sizes "LTDocumentEditor.sizeHint" and "LTDocumentEditor.minimumSizeHint".
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void helpRequested();
    void maximizeRequested();
    void closeRequested();
    void typeChangeRequested(LTDocument::Type type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool hasFocusInside() const;

    LTDocument *m_document = nullptr;
    LTDocumentEditorTitleBar *m_titleBar = nullptr;
};

// The 27-pixel title bar of a pane: a type selector ("Widget", "Pixmap") and any tools the
// workspace adds in its layout, and help, maximize and close buttons placed by geometry at the
// right end, outside the layout. The selector only requests a type change; it does not follow
// changes made elsewhere. Owns its buttons (members) and, through its layout, the selector and
// added tools. Interface thread only.
class LTDocumentEditorTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit LTDocumentEditorTitleBar(LTDocumentEditor *editor);
    ~LTDocumentEditorTitleBar() override;

    QComboBox *comboBox() const;
    // Appends a sunken vertical line to the layout and returns it (owned by the title bar).
    QFrame *addSeparator();

    // The maximize button shows "titleBarMinimize" when maximized, else "titleBarMaximize".
    void setMaximized(bool maximized);
    // Does nothing: the selector does not follow the document's type.
    void setType(LTDocument::Type type);

    // The skin size "LTDocumentEditorTitleBar.sizeHint", for both.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void helpRequested();
    void maximizeRequested();
    void closeRequested();
    void typeChangeRequested(LTDocument::Type type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void comboBoxChanged();

private:
    LTTitleBarButton m_helpButton;
    LTTitleBarButton m_maximizeButton;
    LTTitleBarButton m_closeButton;
    QComboBox *m_comboBox = nullptr;
    QHBoxLayout *m_layout = nullptr;
};
