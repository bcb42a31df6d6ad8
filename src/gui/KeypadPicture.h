// The keypad picture of the main window: the embedded JPEG asset and its decoding. DecodeJpeg is
// toolkit-free and trusts no byte; it yields either a whole RGB image or nothing at all.
// The Qt layer only wraps its result in a deep-copied QImage.
#pragma once

#include <QImage>

#include <cstddef>
#include <vector>

// The bytes of assets/keypad.jpg, embedded at build time.
extern const unsigned char KeypadJpeg[];
extern const std::size_t KeypadJpeg_Size;

// Either empty (all zero, no pixels) or Width * Height * 3 bytes of RGB, rows packed top down.
struct TRgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Pixels;
};

// Largest width or height accepted, checked before any pixel memory is allocated.
inline constexpr int MaxJpegSide = 8192;

// Decodes a JPEG of any colour space libjpeg converts to RGB. Returns false and leaves image empty
// for damaged, truncated or oversized input, including data libjpeg would only warn about.
// Never prints and never exits.
bool DecodeJpeg(const unsigned char* data, std::size_t size, TRgbImage& image);

// DecodeJpeg as a Format_RGB888 QImage owning its pixels; a null QImage on failure.
QImage DecodeJpegImage(const unsigned char* data, std::size_t size);

// The embedded keypad picture, or a null QImage if the asset does not decode.
QImage KeypadPicture();
