#include "native/HostBridge.h"

#include "engine/base/Log.h"
#include "engine/platform/jni/JavaVM.h"
#include "native/JniHostBridge.h"

namespace game {

namespace {

HostBridge* gDesktopBridge = nullptr;

// With neither a JVM nor a desktop host there is nobody to ask: say so and drop the request.
class NoHostBridge : public HostBridge {
public:
    void request(const char* method, const char*, const HostArgument&) override {
        engine::log(engine::LogPriority::Debug, "NativeInterface", "no host to receive %s; dropped", method);
    }
};

} // namespace

void setDesktopHostBridge(HostBridge* bridge) { gDesktopBridge = bridge; }

HostBridge& currentHostBridge() {
    static JniHostBridge jniBridge;
    static NoHostBridge noBridge;
    if (engine::jni::getJavaVM()) {
        return jniBridge;
    }
    return gDesktopBridge ? *gDesktopBridge : static_cast<HostBridge&>(noBridge);
}

} // namespace game
