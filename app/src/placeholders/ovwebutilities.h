#pragma once

// NOT THERE YET: the online template database client. The core's pointer to it stays null until
// the client exists; this declaration only lets guarded calls and connections compile. It uploads
// nothing and never announces an upload.

#include <QObject>

class LTNGObject;
class OVCore;
class OVNLPExtension;
class OVNLPExtensionEngine;

class OVWebUtilities : public QObject
{
    Q_OBJECT

public:
    explicit OVWebUtilities(OVCore *core) { (void)core; }

    // Would log in with the stored account and upload the object's template.
    void uploadTemplateToDatabase(LTNGObject *object, bool isObject)
    {
        (void)object;
        (void)isObject;
    }
    // Would log in and upload the extension's saved file, then emit templateUploadedSuccessfully.
    void uploadNLPExtensionToDatabase(OVNLPExtensionEngine *engine, OVNLPExtension *extension)
    {
        (void)engine;
        (void)extension;
    }

signals:
    // An extension reached the online database.
    void templateUploadedSuccessfully(OVNLPExtension *extension);
};
