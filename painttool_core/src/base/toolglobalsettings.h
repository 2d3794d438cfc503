#pragma once

// The shared foreground and background colours of the paint editor. ToolGlobalSettings is at once
// a tool and the GlobalSettings every later tool reads its colours from (the facade creates it
// first and hands this face to each tool it creates afterwards); no change is broadcast, tools
// ask whenever they paint. It is listed among the tools but never made the active one. The colour
// picker writes the colours through setColorPen and setColorBrush.
//
// ToolGlobalSettingsUi shows and edits them: the foreground swatch at the upper left, in front of the
// background swatch at the lower right (as the reset icon shows black over white), and a switch
// icon. The tool makes a new widget (and a reset button) whenever a host asks for place
// bit 2, hands them to the host, keeps only weak references and keeps every widget alive in step.
// Colours start black and white at every start and are stored nowhere. GUI thread only.

#include "base/tool.h"

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QAction;
class QPainter;
class QToolButton;
QT_END_NAMESPACE

class ToolGlobalSettingsUi : public QWidget
{
    Q_OBJECT

public:
    // Black over white; fixed size from the skin value "global_settings.size"; mouse tracking on.
    explicit ToolGlobalSettingsUi(QWidget *parent = nullptr);

    QColor foregroundColor() const { return m_foreground; }
    QColor backgroundColor() const { return m_background; }
    // When the colour differs, emits the matching changed signal and stores it; repaints always.
    void setForegroundColor(const QColor &colour);
    void setBackgroundColor(const QColor &colour);

    QRect backgroundRect() const { return m_backgroundRect; }
    QRect foregroundRect() const { return m_foregroundRect; }
    QRect switchRect() const { return m_switchRect; }
    bool isSwitchHovered() const { return m_switchHovered; }

    // The swatch picture of rect's size: the skin image "global_settings_color_button" showing
    // the colour on its opaque parts and black on its transparent ones.
    static QImage swatchImage(const QColor &colour, const QSize &size);

public slots:
    // Black and white, repainted; emits nothing.
    void resetColors();

signals:
    void foregroundColorChanged(QColor colour);
    void backgroundColorChanged(QColor colour);
    void switchColors();

protected:
    // A click on the foreground swatch (it wins where the two overlap) or the background swatch
    // runs the colour dialog and then reports the colour (unchanged when cancelled); a click on
    // the switch icon asks for the exchange.
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Highlights the switch icon under the pointer and shows the tips of the part under it.
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The modal colour dialog (alpha shown, Qt's own dialog) through the prompt seam; the colour
    // becomes the dialog's only when accepted.
    void setColor(QColor &colour);
    void drawColorRect(QPainter *painter, const QRect &rect, const QColor &colour);
    // Sends the tip to the active window's status bar; nothing without an active window.
    void changeStatusTip(const QString &tip);

    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
    // The foreground swatch lies in front at the upper left, the background one behind it.
    QRect m_backgroundRect = QRect(14, 7, 15, 15);
    QRect m_foregroundRect = QRect(4, 2, 15, 15);
    QRect m_switchRect = QRect(35, 1, 20, 20);
    bool m_switchHovered = false;
};

class ToolGlobalSettings : public Tool, public GlobalSettings
{
    Q_OBJECT

public:
    static const QString UUID;
    static const QKeySequence SHORTCUT_SWITCH_COLORS;

    explicit ToolGlobalSettings(QObject *parent = nullptr);

    // "Foreground/Background Colors", not translated.
    QString toolName() const override;
    QPixmap toolIcon() const override;
    QWidget *toolSettings() override;
    // With bit 2: (18, a new colour widget), (18, null: a separator), (18, a new reset button);
    // otherwise nothing. The host owns what it gets.
    QList<QPair<unsigned int, QWidget *>> toolWidgets(int places) override;
    QString uuid() const override;
    // Listed among the tools, never activated.
    void setup(ToolHandler *handler) override;
    // (2048, the switch action, shortcut X).
    ActionList toolActions() override;

    QColor foregroundColor() const override { return m_foreground; }
    QColor backgroundColor() const override { return m_background; }

    // Set a colour and show it in every widget still alive.
    void setColorPen(const QColor &colour);
    void setColorBrush(const QColor &colour);

    QAction *switchAction() const { return m_switchAction; }
    // Every widget and reset button made, dead ones as null.
    QList<QPointer<ToolGlobalSettingsUi>> colourWidgets() const { return m_colourWidgets; }
    QList<QPointer<QToolButton>> resetButtons() const { return m_resetButtons; }

public slots:
    void onForegroundColorChanged(QColor colour);
    void onBackgroundColorChanged(QColor colour);
    void onResetColors();
    void onSwitchColors();

private:
    void pushColours(bool foreground, bool background);

    QColor m_foreground = Qt::black;
    QColor m_background = Qt::white;
    QList<QPointer<ToolGlobalSettingsUi>> m_colourWidgets;
    QList<QPointer<QToolButton>> m_resetButtons;
    QAction *m_switchAction;
};
