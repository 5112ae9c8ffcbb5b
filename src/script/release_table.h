// The release table behind the picture strip: kReleaseCount rows, oldest
// release first. Row i is releasePictures[i], the bare file name of a
// screenshot under "Data/pictures/" (lower case, ".jpg", at most 48
// characters), and releaseCaptions[i], two lines split by one "*": the title,
// then the placing, party and year.
//
// Both arrays are read-only after start-up. The picture names are wide
// strings built during static initialisation and released at exit; the
// captions are constant data. Any thread may read them.
#pragma once

#include <string>

constexpr int kReleaseCount = 89;

extern const std::wstring releasePictures[kReleaseCount];
extern const char* const releaseCaptions[kReleaseCount];
