#pragma once

#include "native/HostBridge.h"

/// The host of the desktop player: opens web pages in the browser, puts share texts on the
/// clipboard, logs the advertisement and leaderboard requests, and writes every request to the host
/// log when one is open.
class DesktopHostBridge : public game::HostBridge {
public:
    void request(const char* method, const char* signature, const game::HostArgument& argument) override;
};
