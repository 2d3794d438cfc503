// The synchronized form layout: joined layouts start their fields at one x, the x of the widest
// label among them, and follow label changes and the loss of a joined layout.
#include "ltui_synchronizedformlayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

// One form page: a widget with a synchronized form layout of one labelled row.
struct Page
{
    explicit Page(const QString &labelText, bool fieldInLayout = false)
        : widget(std::make_unique<QWidget>())
        , layout(new KDSynchronizedFormLayout(widget.get()))
        , label(new QLabel(labelText))
        , field(new QLineEdit)
    {
        layout->setContentsMargins(4, 6, 4, 6);
        if (fieldInLayout) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(field);
            layout->addRow(label, row);
        } else {
            layout->addRow(label, field);
        }
        widget->resize(500, 100);
    }

    // Lays the page out now, as the next event-loop pass would.
    int fieldX()
    {
        layout->activate();
        return field->geometry().x();
    }

    std::unique_ptr<QWidget> widget;
    KDSynchronizedFormLayout *layout;
    QLabel *label;
    QLineEdit *field;
};

void join(const QList<Page *> &pages)
{
    QList<KDSynchronizedFormLayout *> layouts;
    for (Page *page : pages)
        layouts.append(page->layout);
    for (Page *page : pages)
        page->layout->setSynchronizedLayouts(layouts);
}

const QString shortText = QStringLiteral("X");
const QString longText = QStringLiteral("A label much wider than the other one");

TEST(SynchronizedFormLayout, JoinedLayoutsStartTheirFieldsAtTheWidestLabel)
{
    // The field x of a lone layout with the long label is where every joined field must start.
    Page alone(longText);
    const int wideX = alone.fieldX();
    Page narrowAlone(shortText);
    ASSERT_LT(narrowAlone.fieldX(), wideX) << "the labels must differ in width for this test";

    // The short label's page first, the long one's field in a nested layout.
    Page narrow(shortText);
    Page wide(longText, true);
    join({&narrow, &wide});
    EXPECT_EQ(narrow.fieldX(), wideX);
    EXPECT_EQ(wide.fieldX(), wideX);
    EXPECT_EQ(narrow.layout->rowCount(), 1);
}

TEST(SynchronizedFormLayout, ALabelChangeInOneLayoutMovesTheFieldsOfAll)
{
    Page narrowAlone(shortText);
    const int narrowX = narrowAlone.fieldX();
    Page wideAlone(longText);
    const int wideX = wideAlone.fieldX();

    Page first(shortText);
    Page second(longText);
    join({&first, &second});
    ASSERT_EQ(first.fieldX(), wideX);

    // The wide label shrinks: both fall back to the narrow width.
    second.label->setText(shortText);
    EXPECT_EQ(first.fieldX(), narrowX);
    EXPECT_EQ(second.fieldX(), narrowX);

    // The other layout's label grows.
    first.label->setText(longText);
    EXPECT_EQ(second.fieldX(), wideX);

    // A hidden label does not count.
    first.label->hide();
    EXPECT_EQ(second.fieldX(), narrowX);
}

TEST(SynchronizedFormLayout, ALayoutDestroyedFirstLeavesTheOthersWorking)
{
    Page narrowAlone(shortText);
    const int narrowX = narrowAlone.fieldX();
    Page wideAlone(longText);
    const int wideX = wideAlone.fieldX();

    Page first(shortText);
    Page third(shortText);
    auto second = std::make_unique<Page>(longText);
    join({&first, second.get(), &third});
    ASSERT_EQ(first.fieldX(), wideX);
    ASSERT_EQ(third.fieldX(), wideX);

    second.reset();
    EXPECT_EQ(
        first.layout->synchronizedLayouts(), QList<KDSynchronizedFormLayout *> {third.layout});
    EXPECT_EQ(first.fieldX(), narrowX);
    EXPECT_EQ(third.fieldX(), narrowX);

    // The remaining joins still work.
    third.label->setText(longText);
    EXPECT_EQ(first.fieldX(), wideX);
}

TEST(SynchronizedFormLayout, FullWidthRowsAndItemsTakeNoLabel)
{
    Page page(longText);
    auto *banner = new QLabel(QStringLiteral("banner"));
    page.layout->insertRow(0, banner);
    auto *extra = new QLineEdit(page.widget.get());
    page.layout->addItem(new QWidgetItem(extra));
    EXPECT_EQ(page.layout->rowCount(), 3);
    page.layout->activate();
    // The spanning row starts at the left margin; the label row comes after it.
    EXPECT_EQ(banner->geometry().x(), 4);
    EXPECT_EQ(page.layout->itemAt(1, QFormLayout::LabelRole)->widget(), page.label);
    EXPECT_EQ(page.layout->itemAt(2, QFormLayout::FieldRole)->widget(), extra);
}

} // namespace
