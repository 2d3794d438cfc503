#pragma once

// The chooser of what a new document's first layer holds: 0 transparent, 1 white, 2 black. The
// layer manager reads background() when it makes a document. Every store emits
// backgroundChanged, also of an unchanged value. GUI thread only.

#include <QWidget>

class QRadioButton;

class TabLMWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int preferenceBackground READ background WRITE setBackground)

public:
    // A fixed underlying type: any stored int is a value of it.
    enum Background : int { Transparent = 0, White = 1, Black = 2 };

    explicit TabLMWidget(QWidget *parent = nullptr);

    int background() const { return m_background; }
    // Stores and emits b, then checks its radio button; a value outside 0..2 checks none and
    // leaves the buttons as they were.
    void setBackground(int b);

signals:
    void backgroundChanged(int b);

private slots:
    void setTransparent(bool on);
    void setWhite(bool on);
    void setBlack(bool on);

private:
    void setPrivateBackground(Background b);

    int m_background = 0;
    QRadioButton *m_transparent = nullptr;
    QRadioButton *m_white = nullptr;
    QRadioButton *m_black = nullptr;
};
