// Icons of the window's pictures, each drawn at several sizes (NAME-SIZE.png in the resources),
// read only when a size is first asked for: a window shows one or two sizes of each picture, and
// reading every size of every picture up front made the start slower.
#pragma once

#include <QIcon>

#include <vector>

// The picture name at each of sizes; with onName, the pictures shown when the icon is on (a
// latched button) are onName's at the same sizes.
QIcon pictureIcon(const char* name, std::vector<int> sizes, const char* onName = nullptr);
