/*
 * Measures how strongly two colours contrast and shifts a colour's lightness until it can be read
 * on a given background. Each colour is reduced to a single luminance, contrastRatio compares two
 * of these, and readableColor repeats that comparison after every small lightness step. Nothing is
 * stored between calls.
 */
#include "ui/common/ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace tavrolin {
namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
        + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableColor(const QColor &wanted, const QColor &background)
{
    if (contrastRatio(wanted, background) >= readableContrast)
        return wanted;
    // Towards white or black, whichever stands out more from the
    // background; one of the two always reads well.
    const bool lighter
        = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const QColor start = wanted.toHsl();
    const float hue = start.hslHueF();
    const float saturation = start.hslSaturationF();
    float lightness = start.lightnessF();
    QColor candidate = wanted;
    // A hundred steps of 0.01 span the whole lightness range, so a start at 0.5 reaches its end
    // after about 50 and the clamp holds it there.
    for (int step = 0; step < 100; ++step) {
        lightness = std::clamp(lightness + (lighter ? 0.01f : -0.01f), 0.0f, 1.0f);
        candidate = QColor::fromHslF(hue, saturation, lightness, start.alphaF()).toRgb();
        if (contrastRatio(candidate, background) >= readableContrast)
            return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace tavrolin
