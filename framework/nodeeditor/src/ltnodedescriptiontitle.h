#pragma once

#include <QString>
#include <QWidget>

class QRect;

// The skin-painted title line of the description panels, the crucial-parameter panel and the
// tool-parameter strips: a frame, a gradient and the title in bold, elided at the right. Its
// users fix its height at 19 pixels. Placed directly under a menu bar or a tool bar it paints one
// pixel higher, so that its top edge joins the bar. Skin values: "LTParamTitle.borderColor",
// "LTParamTitle.borderColor2", "LTParamTitle.backgroundGradient", "LTParamTitle.fontColor".
// Interface thread.
class LTNodeDescriptionTitle : public QWidget
{
    Q_OBJECT
public:
    explicit LTNodeDescriptionTitle(QWidget *parent = nullptr);

    // Stores the text; the next paint shows it.
    void setTitle(const QString &title);
    QString title() const { return m_title; }

    // What the next paint draws: the frame rectangle (rows 0 to 19, from row -1 under a menu bar
    // or tool bar), the text rectangle inside it (8 pixels free at the left, 8 at the right or 26
    // in a right-to-left layout) and the title elided to the text rectangle's width.
    QRect frameRectangle() const;
    QRect textRectangle() const;
    QString elidedTitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
