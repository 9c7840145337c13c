// SPDX-License-Identifier: GPL-3.0-or-later
// file: URIs and the paths they name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The absolute path of a file: URI, percent escapes decoded; false for any
// other URI or a path holding a NUL.
bool uri_to_path(std::string_view uri, std::string& path);
std::string path_to_uri(std::string_view path);
// An absolute path without ".", ".." or repeated slashes; a relative one is
// taken from base.
std::string normal_path(std::string_view path, std::string_view base = "/");
// The folder of a normal path ("/" for "/x").
std::string folder_of(std::string_view path);
// Whether a normal path is the normal folder or lies under it.
bool within(std::string_view path, std::string_view folder);
// Whether a normal path lies under one of the folders, also once its
// symbolic links are followed; true when no folders are given.
bool within_any(const std::string& path, const std::vector<std::string>& folders);
