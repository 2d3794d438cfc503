#pragma once

// NOT THERE YET: the online template database client. The core's pointer to it stays null until
// the client exists; this declaration only lets guarded calls compile. It uploads nothing.

class LTNGObject;
class OVCore;

class OVWebUtilities
{
public:
    explicit OVWebUtilities(OVCore *core) { (void)core; }

    // Would log in with the stored account and upload the object's template.
    void uploadTemplateToDatabase(LTNGObject *object, bool isObject)
    {
        (void)object;
        (void)isObject;
    }
};
