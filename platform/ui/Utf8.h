// Small helpers on UTF-8 text for text fields: counting, cleaning and cutting by code point.
#pragma once

#include <cstddef>
#include <string>

namespace tiltaro::utf8 {

// Number of code points of well-formed text.
size_t length(const std::string& s);
// Keeps well-formed, printable code points only: drops control characters and broken sequences.
std::string sanitize(const std::string& s);
// Removes the last code point.
void popBack(std::string& s);
// The first n code points.
std::string prefix(const std::string& s, size_t n);

}  // namespace tiltaro::utf8
