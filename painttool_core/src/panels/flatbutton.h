#pragma once

// A small icon button that draws only its icon, flat, centred at a fixed icon size, and dims the
// icon while unchecked. Every mouse release toggles the checked state while the button is
// checkable and emits clicked with the state; the release travels on to the parent too. GUI
// thread only.

#include <QImage>
#include <QSize>
#include <QWidget>

class QWidget;

// The form of the button: it only names the widget.
class Ui_FlatButton
{
public:
    void setupUi(QWidget *FlatButton);
    void retranslateUi(QWidget *FlatButton);
};

class FlatButton : public QWidget
{
    Q_OBJECT

public:
    explicit FlatButton(QWidget *parent = nullptr);
    ~FlatButton() override;

    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon);
    QSize iconSize() const { return m_iconSize; }
    void setIconSize(const QSize &size);
    // The icon scaled to the icon size; null for a null icon.
    QImage scaledIcon() const { return m_scaled; }

    bool isChecked() const { return m_checked; }
    // Stored only while checkable; no signal, no repaint.
    void setChecked(bool checked);
    bool isCheckeble() const { return m_checkable; }
    // Stores the flag, then setChecked(b): making the button checkable also checks it.
    void setCheckeble(bool b);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }

signals:
    void clicked(bool checked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void rescale();

    Ui_FlatButton *ui;
    QSize m_iconSize = QSize(16, 16);
    QImage m_icon;
    QImage m_scaled;
    bool m_checked = false;
    bool m_checkable = true;
    double m_opacity = 0.3;
};
