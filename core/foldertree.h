#pragma once

#include <QString>

// Removes the folder with everything in it, however deep: each level is
// reached from the one above, so no path grows past the system's limit, and
// links are removed, never followed. False when something stayed.
bool removeFolderTree(const QString &folder);

// The longest path, in bytes of its file-system name, that the system opens.
qsizetype longestPathBytes();
