#pragma once

#include <QImage>

namespace vr::test {

// Measures of what a widget or painter drew, for tests that check a drawing without
// comparing it to a stored picture.

// The sum of the alpha of every pixel: how much was painted, soft edges included.
qint64 alphaSum(const QImage &image);
// How many pixels are not fully transparent.
int opaquePixels(const QImage &image);
// The most any channel of any pixel differs between two images of one size, in
// levels of 255.
int largestChange(const QImage &a, const QImage &b);
// The most a colour channel (red, green or blue) of a pixel differs between a and b
// within area, in levels of 255.
int largestColourChange(const QImage &a, const QImage &b, const QRect &area);

} // namespace vr::test
