// A whole file's FNV-1a hash (64 bits), as 16 hexadecimal digits: what a
// farm part's manifest holds of its video and its sound, so that a part
// changed, swapped or copied after it was drawn is found before a join.
#pragma once

#include <filesystem>
#include <string>

// Empty when the file cannot be read to its end.
std::string FileHash(const std::filesystem::path& file);
