#pragma once

#include <QString>

#include <optional>

namespace vr {

// The text rules that turn what a browser shows as its address into a site.
// Addresses come from web pages, so every text is bounded before it is parsed.
class BrowserAddress final
{
public:
    // Longest address looked at; anything beyond is ignored.
    static constexpr int kMaxAddressLength = 4096;
    // Longest host name there can be; a longer "domain" is refused.
    static constexpr int kMaxDomainLength = 253;

    // The host of an address: lower case, trimmed, without scheme, one leading
    // "www.", path, query, fragment and port. None for an empty result (or one
    // longer than any host name, or holding white space or control characters), and
    // none for the browser's own pages (about:…, chrome://…, an extension's page). A
    // text without a dot still gives a "domain".
    static std::optional<QString> extractDomain(const QString &text);

    // Whether a text shown in an address field is an address rather than a search.
    static bool looksLikeURL(const QString &text);
};

} // namespace vr
