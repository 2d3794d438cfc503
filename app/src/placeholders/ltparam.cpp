/*
 * Saves and restores a parameter container's state as XML in a memory buffer, so a caller can take
 * a snapshot before an edit and hand it back later. storeParamState wraps whatever the container
 * writes in a root element, and loadParamState steps inside that root again, so the two must
 * change together.
 */
#include "ltparam.h"

#include "ltu_params.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QLabel>
#include <QVBoxLayout>

LTParam::LTParam(VAZevir::IParameterContainer *container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Parameter panels are not available yet."), this));
}

LTParam::LTParam(
    VAZevir::IParameterContainer *container, int first, int end, bool flag, QWidget *parent)
    : LTParam(container, parent)
{
    (void)flag;
    m_first = first;
    m_end = end;
}

// Both bounds are checked because first comes unchecked from the constructor: with 2 lists, first
// 1 gives the second list's name, while 2 or -1 gives an empty string.
QString LTParam::name() const
{
    if (!m_container || m_first < 0 || m_first >= m_container->paramLists().size())
        return QString();
    return m_container->paramLists().at(m_first).name;
}

QBuffer *LTParam::storeParamState()
{
    if (!m_container)
        return nullptr;
    QDomDocument document(QStringLiteral("LathmereGraphNode"));
    QDomElement root = document.createElement(QStringLiteral("paramState"));
    document.appendChild(root);
    m_container->storeState(document, root, false, false);

    // The buffer has no parent, so nothing deletes it but the caller. If it can't be opened it is
    // returned empty, and loading it then changes nothing.
    auto *buffer = new QBuffer;
    if (buffer->open(QIODevice::WriteOnly)) {
        buffer->write(document.toByteArray(4));
        buffer->close();
    }
    return buffer;
}

void LTParam::loadParamState(QBuffer *buffer)
{
    if (!m_container || !buffer)
        return;
    QDomDocument document;
    // data() reads the bytes without opening the buffer, so the closed one from storeParamState
    // works as it is.
    if (!document.setContent(buffer->data()))
        return;
    // The container gets the first element inside the root, not the root, which is only the
    // wrapper.
    const QDomElement section = document.documentElement().firstChildElement();
    if (!section.isNull())
        m_container->loadState(section);
}
