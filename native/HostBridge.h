// HostBridge: where the game's requests to the host go (JNI, a desktop host or nowhere).
#pragma once

#include <string>

namespace game {

/// The one argument a host request carries, if any.
struct HostArgument {
    enum class Kind { None, Integer, Text };
    Kind kind = Kind::None;
    int integer = 0;
    const char* text = nullptr;

    static HostArgument none() { return {}; }
    static HostArgument number(int value) { return {Kind::Integer, value, nullptr}; }
    static HostArgument string(const char* value) { return {Kind::Text, 0, value}; }
};

/// Where host requests go: the host activity's static methods through JNI, or a desktop host.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// Delivers one request: the host method's name, its JNI signature and the argument. A request
    /// that cannot be delivered is logged and dropped.
    virtual void request(const char* method, const char* signature, const HostArgument& argument) = 0;
};

/// Installs the bridge used when no JVM hosts the library (the desktop player's). Not owned.
void setDesktopHostBridge(HostBridge* bridge);

/// The bridge that serves now: JNI when a JVM loaded the library, else the desktop bridge, else one
/// that logs and drops every request.
HostBridge& currentHostBridge();

} // namespace game
