#pragma once

// One tile of a gallery of fill textures: a 32-pixel preview of an image file with its name,
// which hands out the image as a texture brush when clicked. The owner marks the active tile.
// Files are read through the guarded picture reader; a refused file gives an empty texture.
// GUI thread only.

#include <QBrush>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

class QLabel;

class BrushView : public QWidget
{
    Q_OBJECT

public:
    enum Type {
        // The file is a mask: dark pixels become transparent, light ones opaque white.
        AlphaMask = 0,
        // The file's pixels as they are.
        Image = 1,
    };

    // The tile of the image file, labelled with its base name; an unreadable file gives an empty
    // texture.
    BrushView(const QFileInfo &file, BrushView::Type type, QWidget *parent = nullptr);
    // The tile of a picture in memory, labelled with name.
    BrushView(QImage image, const QString &name, const QString &uuid, BrushView::Type type,
        QWidget *parent = nullptr);

    // Opaque white where the mask file is light, transparent where it is dark; empty when the
    // file cannot be read.
    QImage createShapeFromAlphaMask(const QString &path) const;

    QBrush brush() const { return QBrush(m_image); }
    QImage image() const { return m_image; }
    Type type() const { return m_type; }
    // Empty unless given to the constructor.
    QString uuid() const { return m_uuid; }
    QString name() const { return m_name; }
    bool isActivate() const { return m_active; }
    // Stores the flag and repaints.
    void setActivate(bool active);

signals:
    void brushActivate(QBrush brush);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm(const QString &label);
    // The picture scaled fast so that its longer side is the preview's.
    void showPreview(const QPixmap &pixmap);

    QLabel *m_preview;
    QLabel *m_label;
    QImage m_image;
    bool m_active;
    Type m_type;
    QString m_uuid;
    QString m_name;
};
