/*
 * Makes a grey copy of the picture and resamples it only when its size differs, with a box filter
 * when it shrinks both ways and bilinear otherwise. It then dithers the copy and moves it into the
 * picture only if every step succeeds.
 */
#include "ImageDots.h"

#include "platform/image/Image.h"

bool MakeHalftoneDots(vl::Image& picture, int cols, int rows) {
    if (!picture.IsValid() || cols < 1 || rows < 1 || static_cast<long long>(cols) * rows > kMaxDots)
        return false;
    vl::Image work(picture);
    if (!work.GrayScale()) return false;
    if ((work.GetWidth() != cols || work.GetHeight() != rows) &&
        !work.Resample(cols, rows,
                       cols < work.GetWidth() && rows < work.GetHeight() ? vl::ResampleMode::Box
                                                                         : vl::ResampleMode::Bilinear))
        return false;
    if (!work.Dither()) return false;
    picture = std::move(work);
    return true;
}
