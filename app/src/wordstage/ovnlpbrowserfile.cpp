/*
 * Turns the browser's categories into an XML document and back. Loading goes from a bounded file
 * read through a bounded parse to a list of records; saving builds the whole document in memory
 * before the file is replaced. The functions share no state, so a caller that wants to keep an
 * unreadable file must move it aside before it saves.
 */
#include "ovnlpbrowserfile.h"

#include "ltf_template.h"
#include "ltu_fileread.h"
#include "ltu_savefile.h"
#include "ltu_xmlcheck.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const DocumentType = "NLPBrowser";
const char *const CategoryTag = "category";
const char *const ItemTag = "item";
const char *const NameAttribute = "name";
const char *const TextAttribute = "text";

QString decoded(const QDomElement &element, const char *attribute)
{
    return LTTemplate::fromBase64(element.attribute(QLatin1String(attribute)));
}

// Base64 also carries line breaks through: an XML parser would turn raw ones in an attribute into
// spaces.
void setEncoded(QDomElement &element, const char *attribute, const QString &text)
{
    element.setAttribute(QLatin1String(attribute), LTTemplate::toBase64(text));
}

} // namespace

QString OVNLPBrowserFile::fileName()
{
    return QStringLiteral("nlpbrowser.xml");
}

bool OVNLPBrowserFile::read(const QByteArray &bytes, QList<Category> &categories)
{
    categories.clear();
    // Checked before any parsing; a document of exactly maximumFileSize bytes still passes.
    if (bytes.size() > maximumFileSize)
        return false;
    QDomDocument document;
    if (!VAZevir::readOutsideXml(document, bytes, fileName(), nullptr, maximumDepth))
        return false;
    // The root's own name is not checked, so well-formed XML without categories gives true and an
    // empty list.
    const QDomNodeList categoryElements
        = document.documentElement().elementsByTagName(QLatin1String(CategoryTag));
    for (int i = 0; i < categoryElements.count(); ++i) {
        const QDomElement categoryElement = categoryElements.at(i).toElement();
        Category category;
        category.name = decoded(categoryElement, NameAttribute);
        const QDomNodeList itemElements = categoryElement.elementsByTagName(QLatin1String(ItemTag));
        for (int j = 0; j < itemElements.count(); ++j) {
            const QDomElement itemElement = itemElements.at(j).toElement();
            category.items.append(
                {decoded(itemElement, NameAttribute), decoded(itemElement, TextAttribute)});
        }
        categories.append(category);
    }
    return true;
}

bool OVNLPBrowserFile::readFile(const QString &path, QList<Category> &categories)
{
    categories.clear();
    QByteArray bytes;
    // A failed file read skips the parse, and the list stays empty from the clear above.
    return VAZevir::readFileBounded(path, maximumFileSize, &bytes) && read(bytes, categories);
}

QByteArray OVNLPBrowserFile::write(const QList<Category> &categories)
{
    QDomDocument document {QString::fromLatin1(DocumentType)};
    QDomElement root = document.createElement(QLatin1String(DocumentType));
    document.appendChild(root);
    for (const Category &category : categories) {
        // Such a category is therefore gone after the next read.
        if (category.items.isEmpty())
            continue;
        QDomElement categoryElement = document.createElement(QLatin1String(CategoryTag));
        setEncoded(categoryElement, NameAttribute, category.name);
        for (const Item &item : category.items) {
            QDomElement itemElement = document.createElement(QLatin1String(ItemTag));
            setEncoded(itemElement, NameAttribute, item.title);
            setEncoded(itemElement, TextAttribute, item.text);
            categoryElement.appendChild(itemElement);
        }
        root.appendChild(categoryElement);
    }
    // toByteArray gives UTF-8.
    return document.toByteArray(4);
}

bool OVNLPBrowserFile::keepAside(const QString &path, QString *aside)
{
    QString target = path + QStringLiteral(".unreadable");
    // With ".unreadable" and ".unreadable.1" both taken, n goes from 1 to 2 and the target becomes
    // ".unreadable.2".
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable.%1").arg(n);
    if (aside)
        *aside = target;
    // QFile::rename does not overwrite, so if the target appears after the loop's check, this
    // answers false and both files stay.
    return !QFileInfo::exists(path) || QFile::rename(path, target);
}

bool OVNLPBrowserFile::writeFile(
    const QString &path, const QList<Category> &categories, QString *errorText)
{
    return VAZevir::writeFileAtomically(path, write(categories), errorText);
}
