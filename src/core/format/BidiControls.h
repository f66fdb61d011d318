#pragma once
// Direction control characters in names from outside: dropped so that nothing shows or prints
// reordered. Apart from the formats so that the file readers link it alone.

#include <QString>

namespace zborn {

// The text without bidirectional control characters (embeddings, overrides, isolates and the
// marks), which could make a name show or print reordered: names from files are stored without
// them, and grids and prints show none.
QString withoutBidiControls(const QString& text);

}  // namespace zborn
