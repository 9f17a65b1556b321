package org.example.Pim;

import java.net.URI;
import java.net.URISyntaxException;
import java.util.Locale;

/** Which addresses the game may have opened: web pages only, never other apps' schemes or files. */
final class WebAddress {
    private WebAddress() {}

    static boolean isWebPage(String address) {
        if (address == null) {
            return false;
        }
        try {
            URI uri = new URI(address);
            String scheme = uri.getScheme();
            if (scheme == null || uri.getHost() == null) {
                return false;
            }
            scheme = scheme.toLowerCase(Locale.ROOT);
            return scheme.equals("http") || scheme.equals("https");
        } catch (URISyntaxException e) {
            return false;
        }
    }
}
