/*
 * Decides whether a URL may be posted to: https goes anywhere, http only to this machine, and the
 * rest is refused. An empty reason means allowed. The URL is split by the parser of libcurl, the
 * library that also sends, so check and transfer read the host alike.
 */
#include "platform/http/UrlPolicy.h"

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>
#include <curl/curl.h>

namespace tiltaro {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

struct UrlParts {
    std::string scheme, host;
    bool ok = false;
};

UrlParts parse(const std::string& url) {
    UrlParts parts;
    CURLU* h = curl_url();
    if (!h) return parts;
    // Flags 0 make a URL without a scheme fail instead of having one guessed.
    if (curl_url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            parts.scheme = lower(scheme);
            parts.host = lower(host);
            parts.ok = true;
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(h);
    return parts;
}

}  // namespace

bool isLoopbackHost(const std::string& hostIn) {
    std::string host = lower(hostIn);
    // IPv6 hosts come in brackets, which inet_pton does not accept.
    if (host.size() > 1 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host == "localhost") return true;
    in_addr v4{};
    // The address is in network byte order; once swapped, its top byte is the first number, and
    // the whole 127 block is loopback.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string refusalReason(const std::string& url) {
    UrlParts parts = parse(url);
    if (!parts.ok) return "Malformed URL: " + url;
    if (parts.scheme == "https") return {};
    if (parts.scheme == "http") {
        if (isLoopbackHost(parts.host)) return {};
        return "Refused to send over plain http:// to " + parts.host +
               "; only https:// is allowed off this machine";
    }
    return "Unsupported URL scheme \"" + parts.scheme + "\"; only https:// is allowed";
}

}  // namespace tiltaro
