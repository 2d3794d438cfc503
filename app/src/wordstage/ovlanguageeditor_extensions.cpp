// SCAFFOLD: replaced by the extension implementation before landing.
#include "ovlanguageeditor.h"

void OVLanguageEditor::setupExtensions() {}
void OVLanguageEditor::setCurrentExtension(OVNLPExtension *) {}
void OVLanguageEditor::setCurrentExtensionIsChanged(bool) {}
QTreeWidgetItem *OVLanguageEditor::makeExtensionItem(OVNLPExtension *) { return nullptr; }
bool OVLanguageEditor::hasLocalChanges(const QString &) { return false; }
bool OVLanguageEditor::requestDatabaseVersion(const QString &) { return false; }
void OVLanguageEditor::addExtensionButton_clicked() {}
void OVLanguageEditor::removeExtensionButton_clicked() {}
void OVLanguageEditor::extensionFilterEdit_textChanged(const QString &) {}
void OVLanguageEditor::extensionTreeWidget_currentItemChanged(QTreeWidgetItem *, QTreeWidgetItem *) {}
void OVLanguageEditor::extensionNameEdit_editingFinished() {}
void OVLanguageEditor::extensionAddLanguageButton_clicked() {}
void OVLanguageEditor::extensionRemoveLanguageButton_clicked() {}
void OVLanguageEditor::extensionListWidget_currentItemChanged(QListWidgetItem *, QListWidgetItem *) {}
void OVLanguageEditor::extensionListWidget_itemChanged(QListWidgetItem *) {}
void OVLanguageEditor::extensionDescriptionEdit_textChanged() {}
void OVLanguageEditor::on_extensionEdit_textChanged() {}
void OVLanguageEditor::extensionVersionEdit_editingFinished() {}
void OVLanguageEditor::extensionTypeComboBox_currentIndexChanged(int) {}
void OVLanguageEditor::extensionFilterComboBox_currentIndexChanged(int) {}
void OVLanguageEditor::saveCurrentExtension() {}
void OVLanguageEditor::uploadCurrentExtension() {}
void OVLanguageEditor::createExtensionCode() {}
void OVLanguageEditor::diffCurrentExtension() {}
void OVLanguageEditor::revertCurrentExtension() {}
void OVLanguageEditor::extensionUpdated(OVNLPExtension *) {}
void OVLanguageEditor::templateUploadedSuccessfully(OVNLPExtension *) {}
void OVLanguageEditor::nlpExtensionXMLDownloadReceived() {}
void OVLanguageEditor::on_extensionEdit_cursorPositionChanged(int, int) {}
