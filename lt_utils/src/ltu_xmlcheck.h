#ifndef LTU_XMLCHECK_H
#define LTU_XMLCHECK_H

#include <QByteArray>
#include <QString>

namespace VAZevir {

// Whether bytes are an XML text the document reader (QDomDocument) may be given without running
// out of stack: well-formed as far as the streaming reader sees, and no element nested deeper
// than maximumDepth (the document element counts 1). The document reader recurses per level, and
// a short text can nest hundreds of thousands of levels; the streaming reader builds nothing, so
// this look costs no memory. A document type that declares entities is refused before any is
// expanded. Text the streaming reader stops at (malformed, or an encoding it does
// not know, which the document reader may still read) is refused too, since its depth was not
// seen whole. False with the reason in reason (when given).
bool xmlNestingWithin(const QByteArray &bytes, int maximumDepth, QString *reason = nullptr);

} // namespace VAZevir

#endif // LTU_XMLCHECK_H
