#pragma once

#include "native/HostBridge.h"

/// The host of the game in a browser page: web pages open in a new tab, a share text goes to the
/// browser's share sheet where there is one (else it is logged), and the advertisement and
/// leaderboard requests, which a page has no network for, are logged on the browser's console.
class WebHostBridge : public game::HostBridge {
public:
    void request(const char* method, const char* signature, const game::HostArgument& argument) override;
};
