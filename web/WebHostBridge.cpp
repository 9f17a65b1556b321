/*
 * Carries out the game's named host requests with what a browser page offers. The argument is
 * first flattened to text, then the method name picks the action: an address to open, a text to
 * share, or just a log line. Names without a branch of their own fall through to the final log
 * call, so an unknown request does no harm to the caller.
 */
#include "web/WebHostBridge.h"

#include <emscripten.h>

#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace {

constexpr const char* kTag = "NativeInterface";

// Only http and https addresses are opened; a new tab gets no handle on this page.
EM_JS(int, pim_open_url, (const char* address), {
    var url = UTF8ToString(address);
    if (!/^https?:[/][/]/i.test(url)) return 0;
    var tab = window.open(url, '_blank', 'noopener,noreferrer');
    return tab === null ? 1 : 2;
});

// The 1 says that sharing was asked for, not that it was done: the promise settles later, and a
// refusal or a cancelled sheet shows up only in the console.
EM_JS(int, pim_share_text, (const char* text), {
    if (!navigator.share) return 0;
    navigator.share({text : UTF8ToString(text)}).catch(function(error) {
        console.log('NativeInterface: share: ' + error);
    });
    return 1;
});

} // namespace

void WebHostBridge::request(const char* method, const char*, const game::HostArgument& argument) {
    // A null text, or an argument of another kind, becomes an empty string, which launchUrl then
    // rejects as no web address.
    std::string args = argument.kind == game::HostArgument::Kind::Integer ? std::to_string(argument.integer)
                       : argument.kind == game::HostArgument::Kind::Text && argument.text ? argument.text
                                                                                    : "";
    if (std::strcmp(method, "launchUrl") == 0) {
        switch (pim_open_url(args.c_str())) {
        case 0:
            engine::log(engine::LogPriority::Warn, kTag, "launchUrl: %s is not a web address; not opened", args.c_str());
            break;
        case 1:
            engine::log(engine::LogPriority::Info, kTag, "launchUrl: the browser did not open %s", args.c_str());
            break;
        default:
            engine::log(engine::LogPriority::Debug, kTag, "launchUrl: opened %s", args.c_str());
        }
        return;
    }
    // Without a share sheet the call gives 0 and the request drops to the general log line below.
    if (std::strcmp(method, "launchTwitter") == 0 && pim_share_text(args.c_str())) {
        engine::log(engine::LogPriority::Debug, kTag, "launchTwitter: shared %s", args.c_str());
        return;
    }
    engine::log(engine::LogPriority::Debug, kTag, "%s%s%s", method, args.empty() ? "" : " ", args.c_str());
}
