/*
 * Stacks captions and pages in one vertical layout and lets each caption's checked state open or
 * close its page. The item list holds the order; the layout repeats it, with one place for a
 * caption and one more for its page if there is one. Expanding only checks the caption, whose
 * toggled signal then shows or hides the page. Captions look up their tool box through their
 * parent to learn their position and their page's width. Calls that take a widget turn it into an
 * index first, and an unknown widget becomes -1, which the index versions ignore.
 */
#include "ltui_toolbox.h"

#include "ltui_styleconfig.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionToolBox>
#include <QVBoxLayout>

LTToolBoxButton::LTToolBoxButton()
{
    // The checked state is what opens the page; no button group ties the captions together, so
    // opening one leaves the others alone.
    setCheckable(true);
}

LTToolBoxButton::~LTToolBoxButton() = default;

void LTToolBoxButton::initStyleOption(QStyleOptionToolBox *option) const
{
    if (!option)
        return;
    // Must come first: initFrom sets the state afresh and would wipe the flags added below.
    option->initFrom(this);
    if (isChecked())
        option->state |= QStyle::State_Selected;
    if (isDown())
        option->state |= QStyle::State_Sunken;
    option->text = text();
    option->icon = icon();

    if (option->version < 2 || option->type != QStyleOption::SO_ToolBox)
        return;
    const auto *toolBox = qobject_cast<const LTToolBox *>(parentWidget());
    const int count = toolBox ? toolBox->count() : 0;
    const int index = toolBox ? toolBox->indexOf(this) : -1;
    // With three items, index 0 is Beginning, 1 is Middle and 2 is End.
    if (index < 0 || count == 1)
        option->position = QStyleOptionToolBox::OnlyOneTab;
    else if (index == 0)
        option->position = QStyleOptionToolBox::Beginning;
    else if (index + 1 == count)
        option->position = QStyleOptionToolBox::End;
    else
        option->position = QStyleOptionToolBox::Middle;
    option->selectedPosition = QStyleOptionToolBox::NotAdjacent;
}

QSize LTToolBoxButton::sizeHint() const
{
    // With a small icon size of 16 and a text of 50 x 14, the icon area is 26 x 24 and the text
    // area 50 x 23, so the caption wants 76 x 24.
    QSize iconArea(8, 8);
    if (!icon().isNull()) {
        const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, parentWidget());
        iconArea += QSize(extent + 2, extent);
    }
    const QSize textArea = fontMetrics().size(Qt::TextShowMnemonic, text()) + QSize(0, 9);
    QSize size(iconArea.width() + textArea.width(), qMax(iconArea.height(), textArea.height()));
    size = size.expandedTo(QApplication::globalStrut());

    if (const auto *toolBox = qobject_cast<const LTToolBox *>(parentWidget())) {
        // The height of 0 means only the width can grow: a page wanting 200 turns 76 x 24 into 200
        // x 24. A caption not in the list has index -1 and gets no page.
        if (const QWidget *page = toolBox->widget(toolBox->indexOf(this)))
            size = size.expandedTo(QSize(page->sizeHint().width(), 0));
    }
    return size;
}

QSize LTToolBoxButton::minimumSizeHint() const
{
    // An invalid size tells the layout that there is no recommended minimum.
    if (icon().isNull())
        return QSize();
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, parentWidget());
    return QSize(extent + 8, extent + 8);
}

void LTToolBoxButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionToolBox option;
    initStyleOption(&option);
    // The style paints captions for the tool box they belong to.
    style()->drawControl(QStyle::CE_ToolBoxTab, &option, &painter, parentWidget());
}

// Copies of an item share the same caption, since only the pointers are copied; the caption gets
// its owner when insertItem puts it into the layout.
LTToolBox::Item::Item()
    : button(new LTToolBoxButton)
    , page(nullptr)
{
}

LTToolBox::LTToolBox(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    // The left pixel keeps captions and pages off the left border line that paintEvent draws.
    layout->setContentsMargins(1, 0, 0, 0);
    // Keeps the items at the top.
    layout->addStretch(1);
}

LTToolBox::~LTToolBox() = default;

int LTToolBox::count() const
{
    return items.size();
}

int LTToolBox::indexOf(const QWidget *w) const
{
    // Null is refused before the search because an item without a page stores null and would
    // match.
    if (!w)
        return -1;
    for (int index = 0; index < items.size(); ++index) {
        if (items[index].page == w || items[index].button == w)
            return index;
    }
    return -1;
}

QWidget *LTToolBox::widget(int index) const
{
    return isValidIndex(index) ? items[index].page : nullptr;
}

int LTToolBox::addItem(QWidget *page, const QString &text)
{
    return insertItem(count(), page, text);
}

int LTToolBox::insertItem(int index, QWidget *page, const QString &text)
{
    if (index < 0 || index > count())
        index = count();

    Item item;
    item.button->setText(text);
    item.page = page;
    // When appending, this is the place of the stretch, which moves down and stays last.
    const int position = layoutPosition(index);
    items.insert(index, item);

    auto *boxLayout = static_cast<QVBoxLayout *>(layout());
    boxLayout->insertWidget(position, item.button);
    if (page) {
        boxLayout->insertWidget(position + 1, page);
        // From here on the page follows the caption by itself; without a page, checking changes
        // the caption alone.
        connect(item.button, &QAbstractButton::toggled, page, &QWidget::setVisible);
        // Matches the unchecked caption. An explicitly hidden page also stays hidden when the
        // layout shows its newly added widgets.
        page->hide();
    }
    return index;
}

void LTToolBox::setItemText(int index, const QString &text)
{
    if (isValidIndex(index))
        items[index].button->setText(text);
}

bool LTToolBox::isExpanded(int index) const
{
    return isValidIndex(index) && items[index].button->isChecked();
}

bool LTToolBox::isExpanded(QWidget *w) const
{
    return isExpanded(indexOf(w));
}

void LTToolBox::setExpanded(int index, bool expanded)
{
    // toggled is emitted only on a real change, so repeating the present state does nothing.
    if (isValidIndex(index))
        items[index].button->setChecked(expanded);
}

void LTToolBox::setExpanded(QWidget *w, bool expanded)
{
    setExpanded(indexOf(w), expanded);
}

bool LTToolBox::isVisible(int index) const
{
    return isValidIndex(index) && items[index].button->isVisibleTo(this);
}

bool LTToolBox::isVisible(QWidget *w) const
{
    return isVisible(indexOf(w));
}

void LTToolBox::setVisible(int index, bool v)
{
    if (!isValidIndex(index))
        return;
    const Item &item = items[index];
    item.button->setVisible(v);
    // Hiding a caption emits no toggled, so the page has to be switched here as well.
    if (item.page)
        item.page->setVisible(v && item.button->isChecked());
}

void LTToolBox::setVisible(QWidget *w, bool v)
{
    setVisible(indexOf(w), v);
}

void LTToolBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(LTStyleValue<QPen>(QStringLiteral("LTToolBox.borderPen")));
    // The fill precedes the border, which it would otherwise cover.
    painter.fillRect(rect(), LTStyleValue<QColor>(QStringLiteral("LTToolBox.backgroundColor")));
    painter.setBrush(Qt::NoBrush);
    // An outline one pixel wide reaches one pixel past the rectangle's width and height, hence the
    // -1: in a box of 100 x 50 it ends in column 99 and row 49.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool LTToolBox::isValidIndex(int index) const
{
    return index >= 0 && index < items.size();
}

int LTToolBox::layoutPosition(int index) const
{
    // Caption 2i and page 2i + 1 while every item has a page; an item without page takes one
    // place only.
    int position = 0;
    // With a page on items 0 and 2 but none on item 1, index 3 gives 2 + 1 + 2 = 5.
    for (int earlier = 0; earlier < index; ++earlier)
        position += items[earlier].page ? 2 : 1;
    return position;
}
