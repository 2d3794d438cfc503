/*
 * Hands tests the browser's own members through static functions that take the browser as an
 * argument, so no instance is needed and nothing is stored here. The getters return what a member
 * holds at the moment of the call, so a test that makes the browser replace an item or panel has
 * to ask again. One function writes instead of reading, which lets a test set up a pressed row
 * without a mouse event.
 */
#pragma once

// What the tests read of the project browser's inner state: its form, its root rows, the objects
// it keeps and its panels.

#include "ovprojectbrowser.h"
#include "ovprojectbrowsertreewidget.h"
#include "ui_ovprojectbrowser.h"

#include <QButtonGroup>
#include <QScrollArea>

struct OVProjectBrowserTestAccess
{
    // The browser's smart pointer keeps ownership of the form: callers must not delete it or use
    // it after the browser is gone.
    static Ui::OVProjectBrowser *form(OVProjectBrowser &browser) { return browser.ui.get(); }
    static OVCore *core(const OVProjectBrowser &browser) { return browser.core; }
    static OVProjectBrowser::Modes mode(const OVProjectBrowser &browser) { return browser.mode; }
    static QTreeWidgetItem *projectRoot(OVProjectBrowser &browser)
    {
        return browser.projectRootItem;
    }
    static QTreeWidgetItem *objectRoot(OVProjectBrowser &browser) { return browser.objectRootItem; }
    static QTreeWidgetItem *materialRoot(OVProjectBrowser &browser)
    {
        return browser.materialRootItem;
    }
    static QTreeWidgetItem *lightRoot(OVProjectBrowser &browser) { return browser.lightRootItem; }
    static QTreeWidgetItem *cameraRoot(OVProjectBrowser &browser) { return browser.cameraRootItem; }
    static QTreeWidgetItem *templateRoot(OVProjectBrowser &browser)
    {
        return browser.templateRootItem;
    }
    static LTNGObject *settingsObject(OVProjectBrowser &browser) { return browser.settingsObject; }
    static LTNGObject *editableObject(OVProjectBrowser &browser) { return browser.editableObject; }
    static LTNGObject *previewMaterialObject(OVProjectBrowser &browser)
    {
        return browser.previewMaterialObject;
    }
    // Sets the field alone; no handler runs, so whatever should follow from the press must be
    // triggered by the test.
    static void setMaterialRowPressed(OVProjectBrowser &browser, int pressed)
    {
        browser.materialRowPressed = pressed;
    }
    // The group is dereferenced here, so it must already exist; the returned list is a copy, and
    // changing it leaves the group as it was.
    static QList<QAbstractButton *> propertyButtons(OVProjectBrowser &browser)
    {
        return browser.propertyButtonGroup->buttons();
    }
    static LTParamCrucial *crucialPanel(OVProjectBrowser &browser) { return browser.crucialPanel; }
    static LTParam *nodePanel(OVProjectBrowser &browser) { return browser.nodePanel; }
    static QScrollArea *settingsScrollArea(OVProjectBrowser &browser)
    {
        return browser.settingsScrollArea;
    }
    static OVTemplateEdit *templateEdit(OVProjectBrowser &browser) { return browser.templateEdit; }
};
