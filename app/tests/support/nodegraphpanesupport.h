#pragma once

// A main-window fixture for the cases that work in Node Graph panes: the window opens without its
// OpenGL view panes (Node Graph panes draw without OpenGL), so the cases need no display and keep
// the leak checker; they add objects with a material and open panes as the workspace does.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ltngnodegraphview.h"
#include "ovcore.h"
#include "ovdocument.h"

#include "ltui_document.h"

#include <gtest/gtest.h>

class NodeGraphPaneWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        workspacePanes = 0;
    }

    // Builds the window, large enough for a pane to show a whole small graph, and shows it.
    void buildShownWindow()
    {
        ASSERT_NE(buildWindow(), nullptr);
        window->resize(1200, 800);
        window->show();
        runPendingEvents();
        core = window->core;
    }

    // A sphere with a plain material; the core makes its scene object and selects it.
    CoreTest::SceneObjectGraph addMaterialObject(const QString &name, float x)
    {
        CoreTest::SceneObjectGraph made = CoreTest::addSphereGraph(*core, name, x);
        CoreTest::addPlainMaterial(made);
        core->updateAfterChangingGraph(nullptr);
        runPendingEvents();
        return made;
    }

    // A new Node Graph pane as the workspace opens it; the pane's view.
    LTNGNodeGraphView *openNodeGraphPane()
    {
        window->openNewDocument(OVDocument::NodeGraph, true);
        runPendingEvents();
        auto *document = qobject_cast<OVDocument *>(window->documentEditors().last()->document());
        return document ? qobject_cast<LTNGNodeGraphView *>(document->widget()) : nullptr;
    }

    OVCore *core = nullptr;
};
