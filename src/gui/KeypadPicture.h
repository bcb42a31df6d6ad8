// The keypad picture of the main window: the embedded JPEG asset and its decoding. DecodeJpeg is
// toolkit-free and trusts no byte; it yields either a whole RGB image or nothing at all.
// The Qt layer wraps its result in a deep-copied QImage, decoded once for the program, and scales
// it once for the device pixels of the control that shows it.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <cstddef>
#include <vector>

// The bytes of assets/keypad.jpg, embedded at build time.
extern const unsigned char KeypadJpeg[];
extern const std::size_t KeypadJpeg_Size;

// The bytes of one pixel of a TRgbImage: red, green and blue.
inline constexpr int RgbBytesPerPixel = 3;

// Either empty (all zero, no pixels) or Width * Height * RgbBytesPerPixel bytes of RGB, rows
// packed top down.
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

// The keypad picture, decoded from the embedded JPEG by the first call (the program makes it at
// start) and shared by every later call; a null image when the asset does not decode.
const QImage& KeypadImage();

// The keypad picture for a control of logicalSize on a screen of devicePixelRatio: scaled once,
// from its own pixels straight to the device pixels the control covers (none when they are the
// same), and marked with the ratio so it is drawn pixel for pixel. Null when the picture is.
QPixmap KeypadPixmap(QSize logicalSize, qreal devicePixelRatio);
