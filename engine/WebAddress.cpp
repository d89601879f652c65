/*
 * Turns a raw address into one fit for a browser, or into an empty string when it must be refused.
 * Checked matches the scheme, requires a host, then copies the rest byte by byte, escaping what
 * may not stand bare. Printable serves messages and does no escaping.
 */
#include "engine/WebAddress.h"

#include <cctype>

namespace Engine
{

namespace
{

// The cast matters: the character tests are undefined for negative values other than EOF, which a
// signed char can hold.
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// RFC 3986's unreserved and reserved characters, less the apostrophe, which some desktop
// handlers still mishandle.
bool MayStandBare(char c)
{
    // isalnum depends on the locale, so the 0x80 limit keeps accented letters from passing as
    // bare.
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80)
    {
        return true;
    }
    switch (c)
    {
    case '-':
    case '.':
    case '_':
    case '~':
    case ':':
    case '/':
    case '?':
    case '#':
    case '[':
    case ']':
    case '@':
    case '!':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string WebAddress::Checked(const std::string& url)
{
    std::string scheme;
    std::size_t rest = 0;
    for (const char* candidate : {"https://", "http://"})
    {
        const std::string prefix = candidate;
        if (url.size() >= prefix.size())
        {
            bool same = true;
            for (std::size_t i = 0; i < prefix.size(); ++i)
            {
                same = same && std::tolower(static_cast<unsigned char>(url[i])) == prefix[i];
            }
            if (same)
            {
                scheme = prefix;
                rest = prefix.size();
                break;
            }
        }
    }
    if (scheme.empty())
    {
        return std::string();
    }
    const std::size_t hostEnd = url.find_first_of("/?#", rest);
    if ((hostEnd == std::string::npos ? url.size() : hostEnd) == rest)
    {
        return std::string(); // no host
    }

    std::string address = scheme;
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = rest; i < url.size(); ++i)
    {
        const char c = url[i];
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
        {
            return std::string();
        }
        // An escape already present is kept, so "%20" does not become "%2520". A lone percent sign
        // is encoded as "%25".
        const bool escapeSequence = c == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
        if (MayStandBare(c) || escapeSequence)
        {
            address += c;
        }
        else
        {
            address += '%';
            // High half first: a blank, 0x20, gives "%20".
            address += digits[u >> 4];
            address += digits[u & 0x0f];
        }
    }
    return address;
}

std::string WebAddress::Printable(const std::string& text)
{
    std::string out;
    // Only the first 200 bytes are used, which bounds the length of the message.
    for (char c : text.substr(0, 200))
    {
        const unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    return out;
}

} // namespace Engine
