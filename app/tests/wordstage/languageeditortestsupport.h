#pragma once

// The language editor over a core with a fake main window, in temporary settings and a temporary
// storage folder, with its tools form in a widget of its own, as its window builds it. Cases
// write extension files with CoreTest::writeExtensionFile before calling makeEditor (the core
// loads the store when it is made); every prompt is recorded and answered (RecordingPrompts).

#include "coretestsupport.h"
#include "greyskin.h"
#include "recordingprompts.h"
#include "ovlanguageeditor.h"
#include "ui_ovlanguagetools.h"

#include "ovcore.h"
#include "ovwordstage.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace LanguageEditorTest {


class Fixture : public ::testing::Test
{
protected:
    void TearDown() override { destroyEditor(); }

    // Makes the core (which loads the storage folder's extensions) over coreHost (null: the
    // fixture's host), the tools form, the web dock and the editor.
    void makeEditor(CoreTest::FakeCoreHost *coreHost = nullptr)
    {
        // The editor's buttons and list items take their pictures from the skin.
        static const bool skinLoaded = useGreySkin();
        EXPECT_TRUE(skinLoaded) << "the grey skin of the resources folder did not load";
        host.preview = &preview;
        core = std::make_unique<OVCore>(coreHost ? coreHost : &host);
        toolsWidget = std::make_unique<QWidget>();
        tools = std::make_unique<Ui::OVLanguageTools>();
        tools->setupUi(toolsWidget.get());
        wordstage = std::make_unique<OVWordstage>(nullptr, core.get());
        editor = std::make_unique<OVLanguageEditor>(
            nullptr, core.get(), tools.get(), wordstage.get());
    }
    // The editor goes before the tools form and the core, as in its window.
    void destroyEditor()
    {
        editor.reset();
        wordstage.reset();
        toolsWidget.reset();
        tools.reset();
        core.reset();
    }
    QString storagePath() const { return storage.path(); }

    CoreTest::SettingsSandbox settings;
    CoreTest::StorageSandbox storage;
    CoreTest::FakeMaterialPreview preview;
    CoreTest::FakeCoreHost host;
    RecordingPrompts prompts;
    std::unique_ptr<OVCore> core;
    std::unique_ptr<QWidget> toolsWidget;
    std::unique_ptr<Ui::OVLanguageTools> tools;
    std::unique_ptr<OVWordstage> wordstage;
    std::unique_ptr<OVLanguageEditor> editor;
};

} // namespace LanguageEditorTest
