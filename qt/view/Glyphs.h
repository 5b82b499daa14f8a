#pragma once

#include <QIcon>

namespace orv {

// The two 18 x 18 button glyphs: a red cross (abort) and a green check mark.
QIcon abortGlyph();
QIcon checkGlyph();

} // namespace orv
