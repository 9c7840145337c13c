// SPDX-License-Identifier: GPL-3.0-or-later
#include "lsp/uri.h"

#include <cstdlib>
#include <vector>

#include "core/spellings.h"

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

bool uri_to_path(std::string_view uri, std::string& path)
{
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || uri.substr(0, scheme.size()) != scheme)
        return false;
    uri.remove_prefix(scheme.size());
    // An authority of "localhost" names this machine; any other, another one.
    if (uri.substr(0, 9) == "localhost")
        uri.remove_prefix(9);
    if (uri.empty() || uri[0] != '/')
        return false;
    path.clear();
    for (std::size_t i = 0; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == '?' || c == '#')
            break;
        if (c == '%') {
            const int hi = i + 2 < uri.size() ? hex_value(uri[i + 1]) : -1;
            const int lo = hi >= 0 ? hex_value(uri[i + 2]) : -1;
            if (lo < 0)
                return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        if (c == '\0')
            return false;
        path += c;
    }
    path = normal_path(path);
    return true;
}

std::string path_to_uri(std::string_view path)
{
    std::string uri = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += ch;
        } else {
            uri += '%';
            uri += HEX_UPPER[c >> 4];
            uri += HEX_UPPER[c & 15];
        }
    }
    return uri;
}

std::string normal_path(std::string_view path, std::string_view base)
{
    std::string whole;
    if (path.empty() || path[0] != '/') {
        whole = base;
        whole += '/';
    }
    whole += path;
    std::vector<std::string_view> parts;
    const std::string_view all(whole);
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = all.find('/', i);
        if (j == std::string_view::npos)
            j = all.size();
        const std::string_view part = all.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

std::string folder_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string_view::npos ? "/" : std::string(path.substr(0, slash));
}

bool within(std::string_view path, std::string_view folder)
{
    return folder == "/" || path == folder ||
           (path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/');
}

namespace {

// The path with its links followed, or itself when it does not exist (yet).
std::string resolved(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string out(real);
    std::free(real);
    return out;
}

}  // namespace

bool within_any(const std::string& path, const std::vector<std::string>& folders)
{
    if (folders.empty())
        return true;
    const std::string real = resolved(path);
    for (const std::string& folder : folders)
        if (within(path, folder) && within(real, resolved(folder)))
            return true;
    return false;
}
