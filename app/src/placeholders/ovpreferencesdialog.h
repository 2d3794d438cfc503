#pragma once

// NOT THERE YET: the preferences dialog. Only its network-proxy step exists here, and it leaves
// Qt's proxy as it is: without the web client there is nothing to send through a proxy.

// The preferences of the program. Interface thread only.
class OVPreferencesDialog
{
public:
    // Would apply the proxy settings to Qt's application-wide network proxy; does nothing here.
    static void setProxy() { }
};
