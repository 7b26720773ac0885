#pragma once

#include <QColor>

namespace tavrolin {

// The contrast between two colours as WCAG 2 defines it, from their
// relative luminance: 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &first, const QColor &second);

// The contrast that text needs to read well (WCAG 2, level AA).
inline constexpr double readableContrast = 4.5;

// `wanted` when it reads well on `background`; otherwise the same hue made
// lighter (on a dark background) or darker (on a light one), just as far
// as it takes to read well. A link keeps looking like a link on any
// palette.
QColor readableColor(const QColor &wanted, const QColor &background);

} // namespace tavrolin
