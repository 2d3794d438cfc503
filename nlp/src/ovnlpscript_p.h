#pragma once

// The process-wide pointers of the parse script hosts, for the host's own sources: the parse
// whose script host was made (or made current) last, which "Instance @g_ctx" reads, and the host
// that the object model's template requests reach. Interface thread only, no locks.

class OVNLPInstance;
class OVNLPScript;

namespace OVNLPScriptHost {

// The address "Instance @g_ctx" is registered with.
OVNLPInstance **globalContextAddress();
// The parse "g_ctx" reads now; null when no host lives.
OVNLPInstance *currentInstance();
// The host the template requests reach now; null when no host lives.
OVNLPScript *currentScript();
// Makes host the one the template requests reach (an instance script does so before it runs).
void setCurrentScript(OVNLPScript *host);

} // namespace OVNLPScriptHost
