// SCAFFOLD: replaced by the browser implementation before landing.
#include "ovlanguageeditor.h"

void OVLanguageEditor::setupBrowser() {}
void OVLanguageEditor::addNLPExamples() {}
void OVLanguageEditor::initializeAvailableLanguageList() {}
QString OVLanguageEditor::browserFilePath() const { return QString(); }
QString OVLanguageEditor::examplesFolder() { return QString(); }
bool OVLanguageEditor::eventFilter(QObject *, QEvent *) { return false; }
void OVLanguageEditor::saveBrowserToXML() {}
void OVLanguageEditor::addToBrowser() {}
void OVLanguageEditor::uploadToWordstage() {}
void OVLanguageEditor::replaceInBrowser() {}
void OVLanguageEditor::on_languageTreeWidget_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {}
void OVLanguageEditor::browserTreeWidget_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {}
void OVLanguageEditor::reloadImagesButton_clicked() {}
void OVLanguageEditor::languageEditorButton_clicked() {}
void OVLanguageEditor::availableLanguageButton_clicked() {}
void OVLanguageEditor::addCategoryToBrowser() {}
void OVLanguageEditor::removeItemFromBrowser() {}
void OVLanguageEditor::activateHelpTag(const QString &) {}
