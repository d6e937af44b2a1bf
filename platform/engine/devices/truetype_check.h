// A check of a TrueType (or OpenType) font file's structure that needs no font
// library: the table directory, every table inside the file, and each table's
// checksum, as well as the whole file's. A font with a flipped byte still opens
// in a font library and draws garbage; this finds it first. Any decoder that
// renders text from font bytes calls it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// True if the bytes are an intact font file; false with a short reason
// ("table 'glyf' checksum does not match") otherwise.
bool checkTrueTypeTables(const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

}  // namespace eng
