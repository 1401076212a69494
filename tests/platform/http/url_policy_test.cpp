/*
 * Checks which URLs the policy lets through, where an empty refusal reason means allowed.
 */
#include <gtest/gtest.h>

#include "platform/http/UrlPolicy.h"

namespace tiltaro {
namespace {

TEST(UrlPolicy, HttpsAnywhereButPlainHttpOnlyToLoopback) {
    // The refused hosts include near misses: names that merely begin with a loopback name or
    // address, and the neighbouring 128 block. The allowed ones show that the whole 127 block
    // counts, that letter case doesn't matter and that a port may follow.
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://api.example.com/backend2/getuser.php", true},
        {"https://10.0.0.5:8443/x", true},
        {"http://127.0.0.1:8080/backend2/", true},
        {"http://127.200.3.4/x", true},
        {"http://localhost/x", true},
        {"http://LocalHost:9/x", true},
        {"http://[::1]:8080/x", true},
        {"http://example.com/x", false},
        {"http://128.0.0.1/x", false},
        {"http://localhost.example.com/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://[::2]/x", false},
        {"http://0.0.0.0/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(refusalReason(c.url).empty(), c.allowed) << c.url;
}

}  // namespace
}  // namespace tiltaro
