#include "ovwordstageedit.h"

#include "coretestsupport.h"
#include "ui_ovwordstageedit.h"

#include "ovcore.h"
#include "ovnlpinstancegraph.h"
#include "ovnlpprocessing.h"

#include "ltui_colorfield.h"
#include "ltui_scripteditor.h"
#include "ltui_titlebar.h"
#include "ltui_userprompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the titles of message boxes and answers OK.
class MessageRecorder : public OVPromptResponder
{
public:
    MessageRecorder() { m_previous = OVUserPrompts::setResponder(this); }
    ~MessageRecorder() override { OVUserPrompts::setResponder(m_previous); }
    OVPromptAnswer answer(const OVPrompt &prompt) override
    {
        if (prompt.kind == OVPrompt::Message)
            titles.append(prompt.title);
        OVPromptAnswer reply;
        reply.button = QMessageBox::Ok;
        return reply;
    }
    QStringList titles;

private:
    OVPromptResponder *m_previous = nullptr;
};

class WordstageEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.preview = &preview;
        core = std::make_unique<OVCore>(&host);
        tab = std::make_unique<OVWordstageEdit>();
        tab->setCore(core.get(), nullptr);
    }
    void TearDown() override
    {
        tab.reset();
        core.reset();
    }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeMaterialPreview preview;
    CoreTest::FakeCoreHost host;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<OVWordstageEdit> tab;
    MessageRecorder messages;
};

TEST_F(WordstageEditTest, TheFormShowsTheLegendTheTitleBarAndTheTextRow)
{
    Ui_OVWordstageEdit *form = tab->form();
    EXPECT_EQ(tab->objectName(), QStringLiteral("OVWordstageEdit"));
    EXPECT_EQ(form->availableLanguageStackedWidget->currentIndex(), 0);
    EXPECT_EQ(form->languageEditorSplitter->count(), 2);
    EXPECT_TRUE(form->itemInfoEdit->isReadOnly());
    const struct
    {
        LTColorField *field;
        QLabel *label;
        const char *colour;
        const char *text;
    } legend[] = {{form->nounColorField, form->label, "#61402e", "Noun"},
        {form->adjectiveColorField, form->label_2, "#7f6500", "Adjective"},
        {form->materialColorField, form->label_3, "#2b6d22", "Material"},
        {form->extensionColorField, form->label_4, "#48226e", "Extension"}};
    for (const auto &entry : legend) {
        SCOPED_TRACE(entry.text);
        EXPECT_FALSE(entry.field->isEnabled());
        EXPECT_EQ(entry.field->color(), QColor(QLatin1String(entry.colour)));
        EXPECT_EQ(entry.label->text(), QLatin1String(entry.text));
    }
    EXPECT_EQ(form->languageOutput->minimumWidth(), 200);
    EXPECT_EQ(form->languageOutput->maximumWidth(), 200);
    EXPECT_EQ(tab->processButton()->toolTip(), QStringLiteral("Process Language"));
    EXPECT_EQ(tab->processButton()->iconSize(), QSize(40, 18));
    EXPECT_TRUE(form->titleBar->isAncestorOf(tab->titleEdit()));
    EXPECT_TRUE(form->titleBar->isAncestorOf(tab->processButton()));
}

TEST_F(WordstageEditTest, ProcessWithoutExtensionsShowsOnlyTheMessage)
{
    Ui_OVWordstageEdit *form = tab->form();
    form->languageEdit->setPlainText(QStringLiteral("a chair"));
    form->languageOutput->setPlainText(QStringLiteral("previous report"));
    core->setModified(true);

    tab->processButton()->click();

    EXPECT_EQ(messages.titles, QStringList {QStringLiteral("No Language Extensions Installed")});
    EXPECT_EQ(host.callCount(QStringLiteral("newScene")), 0);
    EXPECT_EQ(form->languageOutput->toPlainText(), QStringLiteral("previous report"));
    EXPECT_TRUE(core->isModified());
    EXPECT_EQ(tab->processing()->currentInstance(), nullptr);
    EXPECT_EQ(preview.stops, 0);
}

TEST_F(WordstageEditTest, AfterDeleteNLPNothingIsProcessed)
{
    tab->deleteNLP();
    EXPECT_EQ(tab->processing()->parser(), nullptr);
    LTTemplate *none = nullptr;
    EXPECT_EQ(tab->createNLPObject(none), nullptr);
}

} // namespace
