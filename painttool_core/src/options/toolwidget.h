#pragma once

// The base widget of the tool settings panels: every option panel is one. It paints nothing of
// its own: what it exposes is filled with transparent, so a panel shows whatever lies behind it
// (the settings bar, the floating settings window). Owned by its Qt parent, or by the option
// that made it until it is put into a parent. GUI thread only.

#include <QWidget>

class ToolWidget : public QWidget
{
    Q_OBJECT

public:
    // How the panel paints itself. Only the transparent mode exists.
    enum ViewMode {
        // The exposed area is filled with transparent and nothing else is drawn.
        TransparentView = 0,
    };

    explicit ToolWidget(QWidget *parent = nullptr);

    ViewMode viewMode() const { return m_viewMode; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ViewMode m_viewMode = TransparentView;
};
