#pragma once

// A graphics view that shows one parse of a scene text as rows of coloured labels: each noun with
// its adjectives, materials and matched extension expressions on one row (a new row where the
// noun's description begins a sentence), then one row per parse-wide extension expression.
// Hovering a label shows its short technical description (ids, uuids, values, extension names)
// in the info field the owner supplies. The view only reads the parse.

#include <QColor>
#include <QFont>
#include <QGraphicsView>
#include <QHash>
#include <QPair>
#include <QPixmap>
#include <QString>

class LTColorField;
class OVNLPInstance;
class OVNLPNoun;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QLineEdit;

// Owns its scene and the labels in it; the instance and the info field are borrowed. The
// instance is read only while setNLPInstance runs, so its owner may delete it afterwards: the
// labels keep their descriptions as texts under item data key 256. Interface thread only.
class OVNLPInstanceGraph : public QGraphicsView
{
    Q_OBJECT

public:
    // The colour of a label: noun "#61402e", adjective "#7f6500", material "#2b6d22",
    // extension expression "#48226e".
    enum ItemType { NounItem = 0, AdjectiveItem = 1, MaterialItem = 2, ExtensionItem = 3 };

    // The item data key under which every label carries its description.
    static constexpr int DescriptionKey = 256;

    // Sets the font ("Tahoma", pixel size 11, bold), switches mouse tracking on and shows the view.
    explicit OVNLPInstanceGraph(QWidget *parent = nullptr);
    ~OVNLPInstanceGraph() override;

    // The field that hovering fills; none at construction (then mouse moves change nothing).
    void setInfoEdit(QLineEdit *edit);
    // Replaces the whole drawing by that of instance (none: an empty scene).
    void setNLPInstance(OVNLPInstance *instance);
    // Some parse-wide expression has a result whose nouns contain noun.
    bool expressionsContainsNoun(OVNLPNoun *noun);
    // The noun's label: its number of objects when plural, else its lower-case article, then the
    // tokens of its range that the parse consumed.
    void drawNounPixmap(QGraphicsPixmapItem *item, OVNLPNoun *noun);
    // A dark bar of (text width + 40) x (text height + 26) pixels with the text in white and a cap
    // of the type's colour ten pixels wide at each end. Labels of the same text and type in one
    // drawing share one picture: a long text repeats its labels thousands of times, and a picture
    // each kept some 90 MiB for a text of 10,000 words as long as its parse was shown.
    void drawTextItem(QGraphicsPixmapItem *item, QString text, OVNLPInstanceGraph::ItemType type);
    // The scene rectangle at the top left, as large as the viewport or, where the labels reach
    // further, as far as they reach plus 12.
    void computeLayout();

    // The colour of a label type.
    static QColor itemColor(ItemType type);
    // Makes the four swatches of an editor's legend show the label colours, disabled (they are
    // not for choosing a colour).
    static void setupLegend(LTColorField *noun, LTColorField *adjective, LTColorField *material,
        LTColorField *extension);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    OVNLPInstance *m_instance = nullptr;
    QLineEdit *m_infoEdit = nullptr;
    QGraphicsScene *m_scene;
    // The labels drawn since the drawing began, by type and text, and the font they were drawn in.
    QHash<QPair<int, QString>, QPixmap> m_labels;
    QFont m_labelFont;
};
