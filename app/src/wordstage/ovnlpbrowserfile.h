#pragma once

// The language editor's local text browser file, "nlpbrowser.xml" of the storage folder: the
// user's categories of titled scene texts. Every rule of the format lives here; the editor maps
// the records to and from its browser tree and never touches the XML itself.
//
//   <!DOCTYPE NLPBrowser>
//   <NLPBrowser>
//       <category name="...">
//           <item name="..." text="..."/>
//       </category>
//   </NLPBrowser>
//
// Every attribute value is the text as UTF-16 in Base64 (LTTemplate::toBase64); a missing
// attribute reads as empty. The file is written in UTF-8 with an indentation of 4.

#include <QByteArray>
#include <QList>
#include <QString>

// Reads and writes the browser file. Widget-free and stateless; any thread.
class OVNLPBrowserFile
{
public:
    // One titled scene text.
    struct Item
    {
        QString title;
        QString text;

        bool operator==(const Item &other) const
        {
            return title == other.title && text == other.text;
        }
    };

    // One category with its texts in order.
    struct Category
    {
        QString name;
        QList<Item> items;

        bool operator==(const Category &other) const
        {
            return name == other.name && items == other.items;
        }
    };

    // Files above this size are not parsed: the browser starts as for a missing file.
    static constexpr qint64 maximumFileSize = 16 * 1024 * 1024;
    // Documents with elements nested deeper than this, or that the streaming reader cannot read
    // whole, are not parsed either (the file's own elements lie three deep).
    static constexpr int maximumDepth = 64;

    // The file's name in the storage folder.
    static QString fileName();

    // Reads a document: every "category" element anywhere below the document element, in
    // document order, each with every "item" element anywhere below it. Answers false, with
    // categories empty, for bytes that are not XML, larger than maximumFileSize or nested deeper
    // than maximumDepth (see VAZevir::xmlNestingWithin).
    static bool read(const QByteArray &bytes, QList<Category> &categories);
    // Reads the file at path under the size bound; false, with categories empty, when it is
    // missing, unreadable, too large or not XML.
    static bool readFile(const QString &path, QList<Category> &categories);

    // The document of categories, in order; a category without items is left out.
    static QByteArray write(const QList<Category> &categories);
    // Moves the file at path aside, to path + ".unreadable" (or ".unreadable.1", ".2", ... when
    // that is taken), so that a file that could not be read is not overwritten; true when it was
    // moved or there was none. The name it was given (or would have been) goes to aside.
    static bool keepAside(const QString &path, QString *aside = nullptr);
    // Writes the document to path through a temporary file that replaces the old one only once
    // it is complete, so a failed write keeps the old file. False on failure, with the reason in
    // errorText (when given).
    static bool writeFile(
        const QString &path, const QList<Category> &categories, QString *errorText = nullptr);
};
