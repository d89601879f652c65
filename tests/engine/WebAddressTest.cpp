/*
 * Runs WebAddress::Checked over two tables: addresses that pass, each with the exact text expected
 * back, and texts it turns down, for which it must return an empty string.
 */
#include "engine/WebAddress.h"

#include <gtest/gtest.h>
#include <string>

using Engine::WebAddress;

TEST(WebAddress, WebAddressesGoOutWithOnlyCharactersAnAddressMayHold)
{
    struct Case
    {
        std::string given;
        std::string opened;
    };
    // A percent sign before two hex digits stays, so "%20" is not escaped twice, while a stray one
    // becomes "%25": "%zz%4" gives "%25zz%254". Non-ASCII text is escaped byte by byte, and the
    // scheme is lowercased while host and path keep their case.
    const Case cases[] = {
        {"https://example.com/intent/tweet?text=Hey%20Guys&lang=en",
         "https://example.com/intent/tweet?text=Hey%20Guys&lang=en"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/Path", "https://Example.com/Path"},
        {"https://example.com/dialog/feed?caption=Check out My Score: ",
         "https://example.com/dialog/feed?caption=Check%20out%20My%20Score:%20"},
        {"https://example.com/a\"b'c`d<e>{f}|g\\h^", "https://example.com/a%22b%27c%60d%3Ce%3E%7Bf%7D%7Cg%5Ch%5E"},
        {"https://example.com/100%", "https://example.com/100%25"},
        {"https://example.com/%zz%4", "https://example.com/%25zz%254"},
        {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
        {"https://example.com?q=1", "https://example.com?q=1"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(WebAddress::Checked(c.given), c.opened) << c.given;
    }
}

TEST(WebAddress, AnythingButAWebAddressWithAHostIsRefused)
{
    // Control characters refuse the whole address instead of being escaped, and so does anything
    // ahead of the scheme, even one space.
    for (const char* url :
         {"", "file:///etc/passwd", "ftp://example.com", "javascript:alert(1)", "mailto:a@example.com", "example.com",
          " https://example.com", "-https://example.com", "https://", "http:///path", "https://?q", "http:/example.com",
          "https://example.com/\nsecond line", "https://example.com/\x1b[31m", "https://example.com/\x7f"})
    {
        EXPECT_EQ(WebAddress::Checked(url), "") << url;
    }
}
