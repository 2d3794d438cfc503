#pragma once

// NOT THERE YET: the client of the maker's web service. This stand-in keeps its base address and
// the names of the requests handed to it, in order, but sends nothing: no request ever finishes.

#include <QObject>
#include <QString>
#include <QStringList>

class AbstractApiMethod;

// The web client bound to one base address. It borrows the requests it is given. Interface
// thread only.
class ApiInteractor : public QObject
{
    Q_OBJECT

public:
    // A "/" is appended to a non-empty base address that lacks one; the flag is kept, unused.
    ApiInteractor(const QString &baseAddress, bool flag, QObject *parent = nullptr);

    QString baseAddress() const { return m_baseAddress; }
    // Would post the request to the base address plus its method name; sends nothing here.
    void executeMethod(AbstractApiMethod *method);
    // Method names of the requests handed to executeMethod, in order.
    const QStringList &executedMethods() const { return m_executedMethods; }

private:
    QString m_baseAddress;
    bool m_flag;
    QStringList m_executedMethods;
};
