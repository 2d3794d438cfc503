/*
 * Builds the widget trees of the two description panels and gives them a common finish. Each form
 * class fills its public pointers in setupUi, parents its widgets to the given form directly or
 * through a child, so that the form deletes them, and sets the window title through retranslateUi.
 * One form stacks the title line over the text view; the other also puts a label column beside the
 * text. prepare works on the title line and text view that either form has made, so it must run
 * after setupUi.
 */
#pragma once

// The forms of the description panels, written as a form compiler would write them, and the
// setup both panels share.

#include "ltnodedescriptionedit.h"
#include "ltnodedescriptiontitle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWidget>

class Ui_LTNodeDescription
{
public:
    QVBoxLayout *verticalLayout;
    LTNodeDescriptionTitle *titleBar;
    LTNodeDescriptionEdit *textEdit;

    void setupUi(QWidget *form)
    {
        // A name the caller has already given is kept, so style sheets and lookups by object name
        // go on matching it.
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("LTNodeDescription"));
        form->resize(434, 314);
        verticalLayout = new QVBoxLayout(form);
        verticalLayout->setSpacing(0);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        titleBar = new LTNodeDescriptionTitle(form);
        titleBar->setObjectName(QStringLiteral("titleBar"));
        verticalLayout->addWidget(titleBar);
        textEdit = new LTNodeDescriptionEdit(form);
        textEdit->setObjectName(QStringLiteral("textEdit"));
        textEdit->setReadOnly(true);
        verticalLayout->addWidget(textEdit);
        retranslateUi(form);
    }

    void retranslateUi(QWidget *form)
    {
        form->setWindowTitle(QCoreApplication::translate("LTNodeDescription", "Form"));
    }
};

class Ui_LTDescriptionLabel
{
public:
    QVBoxLayout *verticalLayout_2;
    LTNodeDescriptionTitle *titleBar;
    QHBoxLayout *horizontalLayout;
    QWidget *widget;
    QVBoxLayout *verticalLayout;
    QLabel *label;
    QSpacerItem *verticalSpacer;
    LTNodeDescriptionEdit *textEdit;

    void setupUi(QWidget *form)
    {
        if (form->objectName().isEmpty())
            form->setObjectName(QStringLiteral("LTDescriptionLabel"));
        form->resize(434, 314);
        // Only the height is limited here: a width of zero counts as no minimum set.
        form->setMinimumSize(QSize(0, 200));
        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        titleBar = new LTNodeDescriptionTitle(form);
        titleBar->setObjectName(QStringLiteral("titleBar"));
        verticalLayout_2->addWidget(titleBar);
        // Made without a parent because the form already has its layout; addLayout below hands it
        // to verticalLayout_2, which then owns it.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        widget = new QWidget(form);
        widget->setObjectName(QStringLiteral("widget"));
        verticalLayout = new QVBoxLayout(widget);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // -1: the style's default margin.
        verticalLayout->setContentsMargins(12, -1, -1, -1);
        label = new QLabel(widget);
        label->setObjectName(QStringLiteral("label"));
        label->setMaximumSize(QSize(120, 80));
        label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        verticalLayout->addWidget(label);
        // The expanding spacer takes the height left under the label, so the label stays at the
        // top of its column.
        verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
        verticalLayout->addItem(verticalSpacer);
        horizontalLayout->addWidget(widget);
        textEdit = new LTNodeDescriptionEdit(form);
        textEdit->setObjectName(QStringLiteral("textEdit"));
        textEdit->setReadOnly(true);
        horizontalLayout->addWidget(textEdit);
        verticalLayout_2->addLayout(horizontalLayout);
        retranslateUi(form);
    }

    void retranslateUi(QWidget *form)
    {
        form->setWindowTitle(QCoreApplication::translate("LTDescriptionLabel", "Form"));
    }
};

namespace LTNodeDescriptionSetup {

// What both panels do after building their form: the title "Description" at 19 pixels, link
// colours in the text view and the pointer following links.
inline void prepare(
    const QString &title, LTNodeDescriptionTitle *titleBar, LTNodeDescriptionEdit *textEdit)
{
    titleBar->setTitle(title);
    titleBar->setFixedHeight(19);
    // QTextDocument applies a default style sheet to HTML set afterwards, not to text it already
    // holds, so this must come before the first help text is shown.
    textEdit->document()->setDefaultStyleSheet(
        QStringLiteral("a:link { text-decoration: underline; color: rgb(150,150,150); }"));
    // Without tracking, the view gets move events only while a button is held, and the pointer
    // would not change over a link.
    textEdit->enableMouseTracking();
}

} // namespace LTNodeDescriptionSetup
